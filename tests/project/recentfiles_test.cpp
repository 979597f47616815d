// The recent project files: five, the most recent first, only files that exist.

#include "project/recentfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace ormolan;
using namespace Qt::Literals::StringLiterals;

TEST(RecentProjects, FiveMostRecentExistingFilesFirstWithoutRepeats) {
    QTemporaryDir dir;
    // The settings live in the temporary folder, so the list starts empty whatever earlier runs
    // stored.
    QSettings settings(dir.filePath(u"settings.ini"_s), QSettings::IniFormat);
    EXPECT_TRUE(RecentProjects(settings).isEmpty());
    QStringList paths;
    // Two more files than the list holds: paths[0] and paths[1] must drop out.
    for (int i = 1; i <= 7; ++i) {
        paths << dir.filePath(u"工程"_s + QString::number(i) + u".ormolan"_s);
        QFile file(paths.last());
        // Opening for writing creates the file; without it the list would leave the path out as
        // missing.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        AddRecentProject(settings, paths.last());
    }
    EXPECT_EQ(RecentProjects(settings), (QStringList{paths[6], paths[5], paths[4], paths[3], paths[2]}));

    // Already third in the list, so it moves to the front and the others keep their order.
    AddRecentProject(settings, paths[4]);
    EXPECT_EQ(RecentProjects(settings), (QStringList{paths[4], paths[6], paths[5], paths[3], paths[2]}));

    // Four remain: paths[1], pushed out earlier, does not come back to fill the gap.
    ASSERT_TRUE(QFile::remove(paths[6]));
    EXPECT_EQ(RecentProjects(settings), (QStringList{paths[4], paths[5], paths[3], paths[2]}));

    // A relative name is kept as the absolute path of the file.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // Resolved against the folder set above, this is paths[0], which makes five again.
    AddRecentProject(settings, u"工程1.ormolan"_s);
    EXPECT_EQ(RecentProjects(settings).constFirst(), paths[0]);
    EXPECT_EQ(RecentProjects(settings).size(), 5);
}
