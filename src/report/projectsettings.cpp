/*
 * Keeps the project texts in QSettings under one group and brings recognised dates to yyyy-MM-dd.
 * A single table of members and keys drives both loading and saving, so the two cannot drift
 * apart. Saving also stores whether the date was that day's, and loading uses this flag to choose
 * between the stored date and today.
 */
#include "projectsettings.h"

#include <QRegularExpression>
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

QString ProjectDateText(const QString& typed, const QLocale& locale) {
    const QString text = typed.trimmed();
    // The separators may differ from each other and the closing 日 may be missing, but the year
    // needs four digits.
    static const QRegularExpression numeric(
        u"^([0-9]{4})\\s*[-/.年]\\s*([0-9]{1,2})\\s*[-/.月]\\s*([0-9]{1,2})\\s*日?$"_s);
    if (const QRegularExpressionMatch m = numeric.match(text); m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // An impossible day such as 2026-02-30 matches the pattern yet stays as typed, without
        // trying the locale forms.
        return date.isValid() ? ProjectDateText(date) : text;
    }
    for (const QLocale& l : {locale, QLocale::c()})
        for (const QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat})
            // Only with the year written whole: a two-digit year ("12/25/26") is no day to guess.
            if (const QDate date = l.toDate(text, format);
                date.isValid() && text.contains(QString::number(date.year())))
                return ProjectDateText(date);
    return text;
}

ProjectInfo LoadProjectInfo(const QSettings& settings, const QDate& today) {
    ProjectInfo info;
    for (const Field& f : kFields) info.*f.member = settings.value(Key(f.key)).toString();
    info.date = ProjectDateText(info.date);
    // A date saved as empty still has its key, so it stays empty instead of becoming today.
    if (!settings.contains(Key("date"_L1)) || settings.value(kDateIsEntryDay).toBool())
        info.date = ProjectDateText(today);
    return info;
}

void SaveProjectInfo(QSettings& settings, const ProjectInfo& info, const QDate& today) {
    for (const Field& f : kFields) settings.setValue(Key(f.key), info.*f.member);
    // Compared as text: only a date already written as yyyy-MM-dd can match.
    settings.setValue(kDateIsEntryDay, info.date == ProjectDateText(today));
    settings.sync();
}

}  // namespace ormolan
