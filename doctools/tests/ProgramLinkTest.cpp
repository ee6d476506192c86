#include "DoctoolsTestSupport.h"

// The documentation tools are console programs: they must start where no display libraries
// are installed.
TEST(DoctoolsPrograms, LinkNoGuiOrWidgets)
{
    for (const char* name : { "pagrell", "sorvex" }) {
        const ProgramRun ldd = runProgram("ldd", { programPath(name) });
        ASSERT_EQ(ldd.status, 0) << name << ldd.err.toStdString();
        EXPECT_TRUE(ldd.out.contains("libQt6Core")) << name;
        EXPECT_FALSE(ldd.out.contains("libQt6Gui")) << name << "\n" << ldd.out.toStdString();
        EXPECT_FALSE(ldd.out.contains("libQt6Widgets")) << name;
    }
}
