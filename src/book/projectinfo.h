#pragma once
// The project information: printed on the reports' title page and kept in the project file.
// Every field may stay empty; an empty field prints as a blank line to sign on.

#include <QString>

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

    bool operator==(const ProjectInfo&) const = default;
};

}  // namespace ormolan
