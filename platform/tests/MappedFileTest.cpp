#include "platform/MappedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
