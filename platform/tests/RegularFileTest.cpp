#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <sys/stat.h>

namespace {

// A regular file opens, through a link too; a FIFO without a writer, a device, a folder
// and a missing name give their causes at once, and errno tells a missing file from one
// that is there but is no regular file.
TEST(RegularFile, OpensOnlyARegularFileAndRefusesTheRestAtOnce)
{
    QTemporaryDir dir;
    const std::string root = QFile::encodeName(dir.path()).toStdString();
    const std::string file = root + "/data.txt";
    {
        QFile out(QString::fromStdString(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("bytes");
    }
    ASSERT_TRUE(QFile::link(QString::fromStdString(file), dir.filePath("link.txt")));
    ASSERT_EQ(::mkfifo((root + "/fifo").c_str(), 0600), 0);

    const struct {
        std::string path;
        int error;
        std::string why;
    } cases[] = {
        { file, 0, "" },
        { root + "/link.txt", 0, "" },
        { root + "/fifo", EINVAL, "it is not a regular file" },
        { "/dev/null", EINVAL, "it is not a regular file" },
        { root, EISDIR, "Is a directory" },
        { root + "/missing", ENOENT, "No such file or directory" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why;
        errno = 0;
        std::FILE* opened = platform::openRegularFile(c.path, &why);
        if (c.error == 0) {
            ASSERT_NE(opened, nullptr) << why;
            char bytes[8] = {};
            EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, opened), 5u);
            EXPECT_EQ(std::string(bytes), "bytes");
            std::fclose(opened);
            continue;
        }
        EXPECT_EQ(opened, nullptr);
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(why, c.why);
    }
}

} // namespace
