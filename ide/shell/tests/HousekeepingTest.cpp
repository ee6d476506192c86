// The main window's recent lists losing the files that have gone.

#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "ide/shell/VindleWindow.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Both settings get the same stored list in each round, so one expected list serves for both.
TEST(Housekeeping, RecentListsKeepOnlyExistingFilesInTheirOrder)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    QTemporaryDir dir;
    const QString a = dir.filePath("a.s");
    const QString b = dir.filePath("b.hzp");
    for (const QString& path : { a, b }) {
        QFile f(path);
        // Empty files are enough, as only their existence matters.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString gone = dir.filePath("gone.s");
    struct Case {
        QStringList stored;
        QStringList kept;
    };
    // In the first case the missing file and the directory, which does exist, both drop out. The
    // second has its files in reverse order, so a sorted result would fail.
    const Case cases[] = {
        { { gone, a, dir.path(), b }, { a, b } },
        { { b, a }, { b, a } },
        { {}, {} },
    };
    for (const Case& c : cases) {
        // Names the failing case by its stored paths.
        SCOPED_TRACE(c.stored.join(u',').toStdString());
        fixture.settings().recentFiles->setValue(c.stored);
        fixture.settings().recentProjects->setValue(c.stored);
        window->pruneRecentLists();
        EXPECT_EQ(fixture.settings().recentFiles->toStringList(), c.kept);
        EXPECT_EQ(fixture.settings().recentProjects->toStringList(), c.kept);
    }
}

} // namespace
