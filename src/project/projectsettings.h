#pragma once
// The project information as the program remembers it between runs (QSettings), and the
// program's settings file itself.

#include <QDate>
#include <QLocale>
#include <QString>
#include <memory>

#include "book/projectinfo.h"

class QSettings;

namespace ormolan {

// The program's settings: an INI file of the user's configuration folder
// (~/.config/Ormolan/Ormolan.ini). It holds the project information, which only the user may
// read: the file is created readable and writable by the user alone (0600), and a file an
// earlier version left readable by others is made so.
std::unique_ptr<QSettings> ProgramSettings();
// The same for the settings file at `path` (tests).
std::unique_ptr<QSettings> ProgramSettingsAt(const QString& path);

// The remembered values; a date left at the day it was entered comes back as `today`, a date
// the user typed otherwise comes back as typed. Without remembered values every field is
// empty but the date, which is `today` ("yyyy-MM-dd").
ProjectInfo LoadProjectInfo(const QSettings& settings, const QDate& today = QDate::currentDate());
// Remembers `info`; `today` tells whether its date is simply the day it was entered.
void SaveProjectInfo(QSettings& settings, const ProjectInfo& info, const QDate& today = QDate::currentDate());

// The date text of a new project information: "yyyy-MM-dd", whatever the locale.
QString ProjectDateText(const QDate& date);
// A typed date in that one form: a day written as year, month and day with "-", "/", "." or
// "年月日" ("2026/12/25", "2026年12月25日"), or in the short or long form of `locale` or of the C
// locale ("25 Dec 2026"), becomes "2026-12-25"; any other text (no day, or not a date) is kept
// as typed, blanks around it removed.
QString ProjectDateText(const QString& typed, const QLocale& locale = QLocale());

}  // namespace ormolan
