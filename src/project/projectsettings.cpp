#include "projectsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

constexpr QLatin1StringView kGroup = "ProjectInfo"_L1;
constexpr QLatin1StringView kDateIsEntryDay = "ProjectInfo/dateIsEntryDay"_L1;

QString Key(QLatin1StringView name) {
    return kGroup + u'/' + name;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The settings file exists, readable and writable by the user alone, before QSettings writes
// it: QSettings replaces the file by a new one with the permissions of the one it replaces.
void KeepPrivate(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        QDir().mkpath(info.absolutePath());
        QFile file(path);
        // Created 0600 at once, never readable by others for a moment.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) file.close();
        return;
    }
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (info.isFile() && !info.isSymLink() && (info.permissions() & others))
        QFile::setPermissions(path, kOwnerOnly);
}

}  // namespace

std::unique_ptr<QSettings> ProgramSettingsAt(const QString& path) {
    KeepPrivate(path);
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

std::unique_ptr<QSettings> ProgramSettings() {
    // The file name as QSettings gives it for the user's scope.
    const QSettings where(QSettings::IniFormat, QSettings::UserScope, u"Ormolan"_s, u"Ormolan"_s);
    return ProgramSettingsAt(where.fileName());
}

QString ProjectDateText(const QDate& date) {
    return date.toString(u"yyyy-MM-dd"_s);
}

QString ProjectDateText(const QString& typed, const QLocale& locale) {
    QString text = typed.trimmed();
    static const QRegularExpression numeric(
        u"^([0-9]{4})\\s*[-/.年]\\s*([0-9]{1,2})\\s*[-/.月]\\s*([0-9]{1,2})\\s*日?$"_s);
    if (const QRegularExpressionMatch m = numeric.match(text); m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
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
    for (const ProjectInfoField& f : ProjectInfoFields())
        info.*f.member = settings.value(Key(f.key)).toString();
    info.date = ProjectDateText(info.date);
    if (!settings.contains(Key("date"_L1)) || settings.value(kDateIsEntryDay).toBool())
        info.date = ProjectDateText(today);
    return info;
}

void SaveProjectInfo(QSettings& settings, const ProjectInfo& info, const QDate& today) {
    for (const ProjectInfoField& f : ProjectInfoFields()) {
        // A field added later is remembered only once it holds something.
        if (f.optional && (info.*f.member).isEmpty())
            settings.remove(Key(f.key));
        else
            settings.setValue(Key(f.key), info.*f.member);
    }
    settings.setValue(kDateIsEntryDay, info.date == ProjectDateText(today));
    settings.sync();
}

}  // namespace ormolan
