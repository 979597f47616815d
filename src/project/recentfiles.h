#pragma once
// The five most recent project files, kept in the program's settings.

#include <QSettings>
#include <QString>
#include <QStringList>

namespace ormolan {

inline constexpr int kMaxRecentProjects = 5;

// The recent project files, the most recent first: only those that still exist.
QStringList RecentProjects(const QSettings& settings);
// Puts `path` (made absolute) first, drops it from further down and keeps five; files that
// no longer exist are dropped too.
void AddRecentProject(QSettings& settings, const QString& path);

}  // namespace ormolan
