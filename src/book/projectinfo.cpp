/*
 * Holds the one table that ties each ProjectInfo member to its key, labels, control and group.
 * Callers walk the span and reach a value through the member pointer, so a new field needs a row
 * here to be seen by them. The order of the rows is the order they get.
 */
#include "projectinfo.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;

std::span<const ProjectInfoField> ProjectInfoFields() {
    using G = ProjectInfoGroup;
    using I = ProjectInfo;
    // Static because the returned span only points at the array and must outlive the call. The
    // printed labels are spaced to about four characters' width: 图号 takes four half-width spaces,
    // 设计人 two.
    static const ProjectInfoField fields[] = {
        {&I::projectName, "projectName"_L1, u"项目名称", u"项目名称", "edt_ProjectName", G::Project, false},
        {&I::projectNumber, "projectNumber"_L1, u"项目编号", u"项目编号", "edt_ProjectNumber", G::Project,
         false},
        {&I::subitemName, "subitemName"_L1, u"子项名称", u"子项名称", "edt_SubitemName", G::Project, false},
        {&I::drawingNumber, "drawingNumber"_L1, u"图号", u"图    号", "edt_DrawingNumber", G::Project, true},
        {&I::designUnit, "designUnit"_L1, u"设计单位", u"设计单位", "edt_DesignUnit", G::Project, false},
        {&I::surveyReport, "surveyReport"_L1, u"勘察报告", u"勘察报告", "edt_SurveyReport", G::Project, true},
        {&I::surveyReportNumber, "surveyReportNumber"_L1, u"勘察报告编号", u"报告编号",
         "edt_SurveyReportNumber", G::Project, true},
        {&I::designer, "designer"_L1, u"设计人", u"设 计 人", "edt_Designer", G::Sign, false},
        {&I::checker, "checker"_L1, u"校对人", u"校 对 人", "edt_Checker", G::Sign, false},
        {&I::reviewer, "reviewer"_L1, u"审核人", u"审 核 人", "edt_Reviewer", G::Sign, false},
        {&I::approver, "approver"_L1, u"审定人", u"审 定 人", "edt_Approver", G::Sign, true},
        {&I::disciplineLead, "disciplineLead"_L1, u"专业负责人", u"专业负责人", "edt_DisciplineLead", G::Sign,
         true},
        {&I::date, "date"_L1, u"日期", u"日    期", "edt_Date", G::Sign, false},
        {&I::overview, "overview"_L1, u"工程概况", u"工程概况", "edt_Overview", G::Overview, true},
    };
    return fields;
}

}  // namespace ormolan
