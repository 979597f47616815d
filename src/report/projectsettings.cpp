#include "projectsettings.h"

#include <QSettings>

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

struct Field {
    QString ProjectInfo::*member;
    QLatin1StringView key;
};

constexpr QLatin1StringView kGroup = "ProjectInfo"_L1;
constexpr QLatin1StringView kDateIsEntryDay = "ProjectInfo/dateIsEntryDay"_L1;

const Field kFields[] = {
    {&ProjectInfo::projectName, "projectName"_L1}, {&ProjectInfo::projectNumber, "projectNumber"_L1},
    {&ProjectInfo::subitemName, "subitemName"_L1}, {&ProjectInfo::designUnit, "designUnit"_L1},
    {&ProjectInfo::designer, "designer"_L1},       {&ProjectInfo::checker, "checker"_L1},
    {&ProjectInfo::reviewer, "reviewer"_L1},       {&ProjectInfo::date, "date"_L1},
};

QString Key(QLatin1StringView name) {
    return kGroup + u'/' + name;
}

}  // namespace

QString ProjectDateText(const QDate& date) {
    return date.toString(u"yyyy-MM-dd"_s);
}

ProjectInfo LoadProjectInfo(const QSettings& settings, const QDate& today) {
    ProjectInfo info;
    for (const Field& f : kFields) info.*f.member = settings.value(Key(f.key)).toString();
    if (!settings.contains(Key("date"_L1)) || settings.value(kDateIsEntryDay).toBool())
        info.date = ProjectDateText(today);
    return info;
}

void SaveProjectInfo(QSettings& settings, const ProjectInfo& info, const QDate& today) {
    for (const Field& f : kFields) settings.setValue(Key(f.key), info.*f.member);
    settings.setValue(kDateIsEntryDay, info.date == ProjectDateText(today));
    settings.sync();
}

}  // namespace ormolan
