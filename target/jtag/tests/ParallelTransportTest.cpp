#include "platform/FetDriver.h"
#include "target/jtag/Msp430dParallelTransport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A folder standing in for the driver device, with a plain file where a port would be.
class ParallelPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = platform::FetDriver::devicePath();
        ASSERT_TRUE(folder.isValid());
        QFile node(folder.filePath(QStringLiteral("parport0")));
        ASSERT_TRUE(node.open(QIODevice::WriteOnly));
        platform::FetDriver::devicePath() = folder.path().toStdString();
        initParallelPortDriver(&driver);
    }
    void TearDown() override
    {
        driver.close(&driver);
        platform::FetDriver::devicePath() = saved;
    }

    std::string saved;
    QTemporaryDir folder;
    Msp430dDriver driver {};
};

} // namespace

TEST_F(ParallelPort, OpenFailures)
{
    uint32_t base = 0;
    EXPECT_EQ(driver.open(&driver, "LPT1_TOOLONG", 0, &base), 0);
    EXPECT_STREQ(driver.lastError, "open argument too long");
    EXPECT_EQ(driver.link, nullptr);

    // Ten characters are accepted as far as the length goes; the driver refuses the name.
    driver.lastError = nullptr;
    EXPECT_EQ(driver.open(&driver, "LPT1234567", 0, &base), 0);
    EXPECT_STREQ(driver.lastError, "invalid parameter");
    driver.lastError = nullptr;
    EXPECT_EQ(driver.open(&driver, "../parport", 0, &base), 0);
    EXPECT_STREQ(driver.lastError, "invalid parameter");

    // The stand-in node is no port: the claim fails with an error the transport does not name.
    driver.lastError = nullptr;
    EXPECT_EQ(driver.open(&driver, "LPT1", 0, &base), 0);
    EXPECT_EQ(driver.lastError, nullptr);

    platform::FetDriver::devicePath() = folder.filePath(QStringLiteral("missing")).toStdString();
    EXPECT_EQ(driver.open(&driver, "LPT1", 0, &base), 0);
    EXPECT_STREQ(driver.lastError, "cannot open FET device driver");
}

TEST_F(ParallelPort, TableFill)
{
    EXPECT_EQ(driver.readTargetVoltage(&driver), -1);
    EXPECT_NE(driver.enterSpyBiWireJtag, nullptr);
    // Without a port the primitives report nothing and the process goes on.
    driver.setTms(&driver, 1);
    EXPECT_EQ(driver.readTdo(&driver), 0);
    EXPECT_EQ(driver.lastError, nullptr);
}
