/*
 * Fixes how $(Name) references are expanded: nested values, unknown or unclosed references,
 * trailing separators of path values, and the bounds that end a recursion. The macro table is one
 * object for the whole process, so every test first calls setDestination(), which defines the set
 * anew over what an earlier test assigned.
 */
#include "installer/InstallMacros.h"

#include <gtest/gtest.h>

namespace {

// The last three arguments are templates that refer to other macros, so a change of destination
// also moves $(InstallerDir).
void setDestination(const QString& destination)
{
    defineMacros(QStringLiteral("Tavolen Associates Limited"), QStringLiteral("Halvex for MSP430"),
        QStringLiteral("1.4"), QStringLiteral("/media/cd"), destination,
        QStringLiteral("$(Company)/$(Product) $(Version)"), QStringLiteral("$(DestDir)/bin"),
        QStringLiteral("$(Company)/$(Product)"));
}

std::string expand(const char* text)
{
    return InstallMacroTable::instance().expand(QString::fromUtf8(text)).toStdString();
}

TEST(InstallMacros, NestedPathMacroResolvesInOneExpansion)
{
    setDestination(
        QStringLiteral("/home/u/.local/share/Tavolen Associates Limited/Halvex for MSP430 1.4"));
    // $(InstallerDir) first gives $(DestDir)/bin, and a further pass replaces the inner reference.
    EXPECT_EQ(expand("$(InstallerDir)"),
        "/home/u/.local/share/Tavolen Associates Limited/Halvex for MSP430 1.4/bin");
    EXPECT_EQ(expand("$(ProductRegKey)/Installer/$(Version)"),
        "Tavolen Associates Limited/Halvex for MSP430/Installer/1.4");
}

TEST(InstallMacros, Substitutions)
{
    setDestination(QStringLiteral("/opt/tools/"));
    InstallMacroTable::instance().value(QStringLiteral("Company")) = QStringLiteral("A/B/");
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        // A path value loses one trailing separator; the text around it keeps its own.
        { "$(DestDir)", "/opt/tools" },
        { "$(DestDir)/bin/", "/opt/tools/bin/" },
        { "$(destdir)", "$(destdir)" },
        { "$(NoSuch)", "$(NoSuch)" },
        { "$(DestDir", "$(DestDir" },
        // Not a path: substituted as it is.
        { "$(Company)", "A/B/" },
        { "no references", "no references" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(expand(c.text), c.expanded) << c.text;
}

TEST(InstallMacros, RootStaysRoot)
{
    setDestination(QStringLiteral("/"));
    EXPECT_EQ(expand("$(DestDir)"), "/");
    EXPECT_EQ(expand("$(OSDir)"), "/");
    EXPECT_EQ(expand("[$(OSRootDir)]"), "[]");
}

TEST(InstallMacros, SelfReferenceEndsWithTheLastPass)
{
    setDestination(QStringLiteral("/x/$(DestDir)"));
    // Each pass puts one more "/x/" in front and leaves the reference behind; after 32 passes the
    // text is returned with the reference still in it.
    EXPECT_EQ(InstallMacroTable::instance().expand(QStringLiteral("$(DestDir)")),
        QStringLiteral("/x/").repeated(32) + QStringLiteral("$(DestDir)"));

    // A value that doubles its references at every pass stops growing at the length bound.
    setDestination(QStringLiteral("$(DestDir)$(DestDir)"));
    const QString doubled = InstallMacroTable::instance().expand(QStringLiteral("$(DestDir)"));
    // "$(DestDir)" has 10 characters and doubles at every pass: 16 passes give 655,360 and 17 give
    // 1,310,720, just above 2^20. Without the bound, 32 passes would ask for 10 * 2^32 characters.
    EXPECT_GT(doubled.size(), qsizetype(1) << 20);
    EXPECT_LT(doubled.size(), qsizetype(1) << 22);
}

TEST(InstallMacros, AssigningKeepsThePathFlag)
{
    setDestination(QStringLiteral("/a"));
    InstallMacroTable::instance().value(QStringLiteral("DestDir")) = QStringLiteral("/b/");
    EXPECT_EQ(expand("$(DestDir)"), "/b");
    // A name looked up for the first time is an empty entry without the flag.
    InstallMacroTable::instance().value(QStringLiteral("Fresh")) = QStringLiteral("/c/");
    EXPECT_EQ(expand("$(Fresh)"), "/c/");
}

} // namespace
