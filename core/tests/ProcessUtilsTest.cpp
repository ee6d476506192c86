/*
 * Exercises the process helpers with real child processes, mail links, library calls and
 * replaceable handlers. Children report through files in a temporary directory, read at once when
 * the run was waited for and polled for when it was not. Handlers and PATH outlive a single test,
 * so the tests that change them put nullptr or the old value back.
 */
#include "core/ProcessUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QByteArray readAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Polls up to 500 times with a 10 ms pause, about five seconds in all. The closing newline marks
// the text as complete; after the last try whatever is there is returned, so a failed comparison
// shows it.
QByteArray waitForFile(const QString& name)
{
    for (int i = 0; i < 500; ++i) {
        QByteArray text = readAll(name);
        if (text.endsWith('\n'))
            return text;
        sleepMs(10);
    }
    return readAll(name);
}

} // namespace

TEST(ProcessUtils, ArgumentWithSpacesAndQuotesArrivesWholeAndExitCodeReturns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("args.txt");
    const QString tricky = QStringLiteral("/home/user/My \"Quoted\" Project's dir/a b.c");
    // The second "sh" fills $0, so the tricky path is $1, the output file $2 and the count 2.
    // Splitting the path at a space would raise the count.
    const int code = runProcess(
        { "sh", "-c", "printf '%s\\n' \"$#\" \"$1\" > \"$2\"; exit 3", "sh", tricky, out }, true);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(QString::fromUtf8(readAll(out)), "2\n" + tricky + "\n");
}

TEST(ProcessUtils, ExitCodesAndStartFailures)
{
    EXPECT_EQ(runProcess({ "true" }, true), 0);
    // A normal exit status lies between 0 and 255, which leaves -1 free to mean that no program
    // was started. The highest status must therefore not turn into -1.
    EXPECT_EQ(runProcess({ "sh", "-c", "exit 255" }, true), 255);
    EXPECT_EQ(runProcess({ "orvane-no-such-program-anywhere" }, true), -1);
    EXPECT_EQ(runProcess({}, true), -1);
}

TEST(ProcessUtils, WorkingDirectoryAndNoWait)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Without waiting there is no exit code to compare, so only a non-negative result is required.
    // "pwd -P" prints the path with links resolved, hence the canonical path below.
    EXPECT_GE(runProcess({ "sh", "-c", "pwd -P > here.txt" }, false, dir.path(), true), 0);
    EXPECT_EQ(QString::fromUtf8(waitForFile(dir.filePath("here.txt"))).trimmed(),
        QFileInfo(dir.path()).canonicalFilePath());
}

TEST(ProcessUtils, MailLinkEncodesEveryField)
{
    const QUrl link
        = mailLink("support@example.com", "Build & run? #1", "line 1\nline 2&bcc=x@y.z");
    EXPECT_EQ(link.toEncoded(),
        "mailto:support@example.com?subject=Build%20%26%20run%3F%20%231"
        "&body=line%201%0Aline%202%26bcc%3Dx%40y.z");
    QUrlQuery query(link);
    // An "&" left bare in the body would make "bcc" a third item.
    EXPECT_EQ(query.queryItems().size(), 2);
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), "line 1\nline 2&bcc=x@y.z");
    // An address cannot smuggle in fields either.
    const QUrl sneaky = mailLink("a@b.c?cc=evil@x.y", "s", "b");
    EXPECT_EQ(QUrlQuery(sneaky).queryItems().size(), 2);
    EXPECT_EQ(sneaky.path(QUrl::FullyDecoded), "a@b.c?cc=evil@x.y");
}

TEST(ProcessUtils, SendMailWithoutGuiHandsTheLinkToXdgOpen)
{
    if (QCoreApplication::instance())
        GTEST_SKIP() << "an application object exists; the desktop services would be asked";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath("xdg-open");
    {
        // The inner block closes the script before it is run; Linux refuses to execute a file that
        // is still open for writing.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s %s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/link.txt\"\n");
    }
    QFile::setPermissions(
        script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // The folder goes in front so that this xdg-open is found first, and the old entries stay
    // because the script itself needs dirname.
    qputenv("PATH", QFile::encodeName(dir.path()) + ":" + oldPath);
    const bool started = sendMail("me@example.com", "Hi there", "a&b");
    qputenv("PATH", oldPath);
    EXPECT_TRUE(started);
    // The leading 1 is the argument count, which shows that the link arrived as a single argument.
    EXPECT_EQ(waitForFile(dir.filePath("link.txt")),
        "1 mailto:me@example.com?subject=Hi%20there&body=a%26b\n");
}

TEST(ProcessUtils, SendMailHandsTheLinkToTheInstalledHandler)
{
    // Statics can be used in a lambda that captures nothing.
    static QUrl opened;
    static bool answer = false;
    setOpenUrlHandler([](const QUrl& url) {
        opened = url;
        return answer;
    });
    // The handler's answer becomes the result of sendMail, so the same call is tried with false
    // and then with true.
    EXPECT_FALSE(sendMail("me@example.com", "Hi", "x=1&y"));
    answer = true;
    EXPECT_TRUE(sendMail("me@example.com", "Hi", "x=1&y"));
    setOpenUrlHandler(nullptr);
    EXPECT_EQ(opened, mailLink("me@example.com", "Hi", "x=1&y"));
}

TEST(ProcessUtils, LibraryCallsRefuseBadInput)
{
    // A bare file name is refused even where such a library is installed.
    EXPECT_EQ(loadLibrary("libz.so.1"), nullptr);
    EXPECT_EQ(loadLibrary("/nonexistent/libnone.so"), nullptr);
    EXPECT_EQ(resolveSymbol(nullptr, "anything"), nullptr);
    EXPECT_EQ(freeLibrary(nullptr), 0);
}

TEST(ProcessUtils, BeepCallsTheInstalledHandler)
{
    static int calls = 0;
    setBeepHandler([] { ++calls; });
    beep();
    setBeepHandler(nullptr);
    EXPECT_EQ(calls, 1);
}
