/*
 * Drives a Loader in the test's own process and checks both the text of the exceptions it raises
 * and the state it reports. The first test takes one loader through selecting, connecting and
 * reselecting a target, each step relying on the state the previous one left. The second gives one
 * loader a raw binary, then the same bytes as Intel hex at another address.
 */
#include "cli/Loader.h"
#include "cli/LoaderFactories.h"
#include "core/HException.h"
#include "target/interfaces/TargetInterface.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Only an HException is turned into text; another exception type passes through and fails the
// test. The text for no exception differs from each message expected here, so a missing refusal
// shows up in the comparison.
std::string failure(const std::function<void()>& f)
{
    try {
        f();
    } catch (const HException& e) {
        return e.message;
    }
    return "(no failure)";
}

} // namespace

TEST(Loader, ConnectionStateIsAskedOfTheTarget)
{
    Loader loader;
    loader.quiet = true;
    EXPECT_EQ(failure([&] { loader.connectTarget(); }), "No target selected");
    loader.setTarget("sim");
    EXPECT_STREQ(loader.target()->metaObject()->className(), "MSP430Monitor");
    EXPECT_EQ(failure([&] { loader.download(); }), "Target is not connected");
    EXPECT_EQ(failure([&] { loader.verify(); }), "Target is not connected");
    loader.connectTarget();
    EXPECT_EQ(failure([&] { loader.connectTarget(); }), "Target already connected");
    // The target is connected by now, so the download gets past that check and stops at the
    // missing file.
    EXPECT_EQ(failure([&] { loader.download(); }), "No load file selected");

    // A second selection drops the connected target and leaves a new, unconnected one.
    loader.setTarget("MSP430Monitor");
    EXPECT_FALSE(loader.target()->isConnected());
    EXPECT_EQ(failure([&] { loader.disconnectTarget(); }), "Target is not connected");
    EXPECT_EQ(loader.property("target").toString(), QString());
}

TEST(Loader, LoadFileTypesAndAddresses)
{
    QTemporaryDir dir;
    const QString bin = dir.path() + "/app.bin";
    QFile f(bin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x01\x02\x03\x04");
    f.close();

    Loader loader;
    EXPECT_EQ(failure([&] { loader.setLoadFile(bin); }),
        "no load address specified (-loadaddress option)");
    // 4352 is 0x1100, unlike the 0x1200 given to the hex file below, so a leftover load address
    // cannot satisfy the last address check.
    loader.setProperty("loadAddress", 4352u);
    EXPECT_EQ(loader.loadAddress(), 4352u);
    loader.setLoadFile(bin);
    EXPECT_EQ(loader.loadFile()->sections().totalSize(), 4u);
    EXPECT_EQ(loader.loadFile()->sections().list().front()->address(), 4352u);

    // A forced type wins over the extension: Intel hex in a .txt file.
    QProcess p;
    p.start("srec_cat",
        { bin, "-binary", "-offset", "0x1200", "-o", dir.path() + "/app.txt", "-intel" });
    ASSERT_TRUE(p.waitForFinished());
    ASSERT_EQ(p.exitCode(), 0);
    loader.setFileType("ihex");
    loader.setLoadFile(dir.path() + "/app.txt");
    EXPECT_EQ(loader.loadFile()->sections().list().front()->address(), 0x1200u);
    EXPECT_EQ(loader.property("loadFile").toString(), dir.path() + "/app.txt");
}
