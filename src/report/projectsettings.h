#pragma once
// The project information as the program remembers it between runs (QSettings).

#include <QDate>

#include "book/projectinfo.h"

class QSettings;

namespace ormolan {

// The remembered values; a date left at the day it was entered comes back as `today`, a date
// the user typed otherwise comes back as typed. Without remembered values every field is
// empty but the date, which is `today` ("yyyy-MM-dd").
ProjectInfo LoadProjectInfo(const QSettings& settings, const QDate& today = QDate::currentDate());
// Remembers `info`; `today` tells whether its date is simply the day it was entered.
void SaveProjectInfo(QSettings& settings, const ProjectInfo& info, const QDate& today = QDate::currentDate());

// The date text of a new project information: "yyyy-MM-dd".
QString ProjectDateText(const QDate& date);

}  // namespace ormolan
