#pragma once
// The project information: printed on the reports' title page and kept in the project file.
// Every field may stay empty; an empty field prints as a blank line to sign on.
//
// Its fields are one table (ProjectInfoFields): the member, the key in the project file and
// the settings, the label of the dialog, the label on the cover and the title page, and the
// dialog's control. The dialog, the project file, the settings, the calculation report's
// cover and the books' title page all read the fields from it, in its order.

#include <QLatin1StringView>
#include <QString>
#include <span>

namespace ormolan {

struct ProjectInfo {
    QString projectName;    // 项目名称
    QString projectNumber;  // 项目编号
    QString subitemName;    // 子项名称
    QString designUnit;     // 设计单位
    QString designer;       // 设计人
    QString checker;        // 校对人
    QString reviewer;       // 审核人
    QString date;           // 日期, as typed (today's date by default where it is first shown)
    // Added later (older project files lack them): written only when not empty. Their
    // initializers let the older aggregate initializations stand without naming them.
    QString drawingNumber{};       // 图号
    QString surveyReport{};        // 勘察报告: the survey report's name
    QString surveyReportNumber{};  // 勘察报告编号
    QString approver{};            // 审定人
    QString disciplineLead{};      // 专业负责人
    QString overview{};            // 工程概况: paragraphs, one a line

    bool operator==(const ProjectInfo&) const = default;
};

// Where a field is printed.
enum class ProjectInfoGroup : quint8 {
    Project,   // the project's lines of the cover and the title page (项目名称, ...)
    Sign,      // the lines to sign on (设计人, ...) and the date
    Overview,  // a text of its own: the report's 工程概况 (several lines in the dialog)
};

struct ProjectInfoField {
    QString ProjectInfo::*member;
    QLatin1StringView key;    // in the project file's "projectInfo" and the settings' group
    const char16_t* label;    // in the dialog, without the colon ("项目名称")
    const char16_t* printed;  // on the cover and the title page, spaced as signed ("设 计 人")
    const char* objectName;   // the dialog's control ("edt_ProjectName")
    ProjectInfoGroup group;
    bool optional;  // written into the project file only when not empty (added later)
};

// Every field, in the order of the dialog and the file.
std::span<const ProjectInfoField> ProjectInfoFields();

}  // namespace ormolan
