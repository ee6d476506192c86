#include "platform/WritableFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The home is set for the test and put back afterwards.
class WritableFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("HOME");
        hadHome = old != nullptr;
        if (old)
            savedHome = old;
        ::setenv("HOME", home.path().toStdString().c_str(), 1);
    }
    void TearDown() override
    {
        if (hadHome)
            ::setenv("HOME", savedHome.c_str(), 1);
        else
            ::unsetenv("HOME");
    }

    QTemporaryDir installation;
    QTemporaryDir home;
    bool hadHome = false;
    std::string savedHome;
};

TEST_F(WritableFolder, IsInTheInstallationWhereItCanBeWrittenElseInTheHome)
{
    const std::string install = installation.path().toStdString();
    const std::string inHome = home.path().toStdString() + "/Projects";
    // A writable installation: the folder there, whether it is made yet or not.
    EXPECT_EQ(platform::writableFolder(install, "Projects"), install + "/Projects");
    ASSERT_TRUE(QDir().mkpath(installation.filePath("Projects")));
    EXPECT_EQ(platform::writableFolder(install, "Projects"), install + "/Projects");
    // Something in the way that is no folder, or an installation folder that is not
    // there to be written: the home.
    std::ofstream(install + "/Targets") << "a file";
    EXPECT_EQ(platform::writableFolder(install, "Targets"), home.path().toStdString() + "/Targets");
    EXPECT_EQ(platform::writableFolder(install + "/missing/bin", "Projects"), inHome);
    // A system installation the user may not write (root writes everywhere).
    if (::geteuid() != 0) {
        ::chmod(installation.filePath("Projects").toStdString().c_str(), 0555);
        EXPECT_EQ(platform::writableFolder(install, "Projects"), inHome);
        ::chmod(installation.filePath("Projects").toStdString().c_str(), 0755);
    }
}

} // namespace
