/*
 * Keeps the recent project paths as one string list in the settings; adding goes through the
 * reading function, so each add also writes back the list without files that are gone.
 */
#include "recentfiles.h"

#include <QFileInfo>

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace {

const QString kKey = u"recentProjects"_s;

}  // namespace

QStringList RecentProjects(const QSettings& settings) {
    QStringList out;
    for (const QString& path : settings.value(kKey).toStringList()) {
        // The limit counts kept entries, so a missing file takes no place.
        if (out.size() == kMaxRecentProjects) break;
        if (QFileInfo(path).isFile() && !out.contains(path)) out << path;
    }
    return out;
}

void AddRecentProject(QSettings& settings, const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = RecentProjects(settings);
    list.removeAll(absolute);
    list.prepend(absolute);
    while (list.size() > kMaxRecentProjects) list.removeLast();
    settings.setValue(kKey, list);
}

}  // namespace ormolan
