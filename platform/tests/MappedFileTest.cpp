#include "platform/MappedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A file read once from start to end: the pages given back behind the reader still read
// as the file when something looks back at them.
TEST(MappedFile, ReadsTheFileAndStillReadsPagesGivenBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    std::string content;
    for (int i = 0; i < 100000; ++i)
        content += char(i * 7 + 13);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), qint64(content.size()));
    file.close();

    platform::MappedFile mapped;
    ASSERT_TRUE(mapped.open(path.toStdString()));
    ASSERT_EQ(size_t(mapped.end() - mapped.begin()), content.size());
    EXPECT_EQ(std::string(mapped.begin(), mapped.end()), content);
    mapped.releaseBefore(mapped.begin() + 70000);
    mapped.releaseBefore(mapped.begin() + 20000);
    mapped.releaseBefore(mapped.end() + 1);
    EXPECT_EQ(std::string(mapped.begin(), mapped.end()), content);
    EXPECT_FALSE(mapped.open(path.toStdString())) << "one file a mapping";
}

TEST(MappedFile, RefusesWhatIsNoFileWithBytes)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty"));
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString& path : { empty, dir.path(), dir.filePath(QStringLiteral("missing")) }) {
        platform::MappedFile mapped;
        EXPECT_FALSE(mapped.open(path.toStdString())) << path.toStdString();
        EXPECT_EQ(mapped.begin(), mapped.end());
    }
}

// Another process cuts or lengthens the file while it is mapped: the reader is not
// killed by the pages gone from under it, reads zeros there, and learns that the file changed.
TEST(MappedFile, AFileChangedUnderTheMappingIsToldAndNeverKillsTheReader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    const std::string content(5 * 4096, 'x');
    auto write = [&](const std::string& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool zerosAtTheEnd;
    };
    const Case cases[] = {
        { "cut to a page", [&] { ASSERT_TRUE(QFile::resize(path, 4096)); }, true },
        { "lengthened", [&] { ASSERT_TRUE(QFile::resize(path, 6 * 4096)); }, false },
    };
    for (const Case& c : cases) {
        write(content);
        platform::MappedFile mapped;
        ASSERT_TRUE(mapped.open(path.toStdString())) << c.what;
        EXPECT_FALSE(mapped.changed()) << c.what;
        c.change();
        std::string read(mapped.begin(), mapped.end());
        ASSERT_EQ(read.size(), content.size()) << c.what;
        if (c.zerosAtTheEnd) {
            EXPECT_EQ(read.substr(0, 4096), content.substr(0, 4096));
            EXPECT_EQ(read.substr(4096), std::string(4 * 4096, '\0'));
        }
        EXPECT_TRUE(mapped.changed()) << c.what;
    }
    // Once the mapping is gone, the next file is mapped and guarded afresh.
    write(content);
    platform::MappedFile again;
    ASSERT_TRUE(again.open(path.toStdString()));
    EXPECT_FALSE(again.changed());
    EXPECT_EQ(std::string(again.begin(), again.end()), content);
}

} // namespace
