/*
 * Holds the table of environment settings against a tab-separated list of expected rows, then
 * checks what the settings object makes of that table. The first test feeds the table to Recorder,
 * which keeps the definitions in order so that row i can be compared with expected row i. Most
 * later tests call defineProperties on a real EnvironmentSettings, which has to happen before they
 * touch a member, and look at its members, its properties list and the values it stores.
 */
#include "core/EnvironmentPropertyTable.h"
#include "core/EnvironmentSettings.h"
#include "core/EscapedList.h"

#include "MessageCapture.h"

#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One row of the expected table, as tests/data/environment/settings.tsv lists it.
struct ExpectedRow {
    int index;
    QString key, group, shortName, type, defaultText, minimum, maximum, specialValueText;
    QStringList choices;
    bool inProperties;
};

// Reads the list into rows in file order. A file that cannot be opened gives an empty vector, and
// so does a single malformed line, whatever was read before it. Callers have to check the size,
// because a loop over an empty result would pass without comparing anything.
std::vector<ExpectedRow> expectedTable()
{
    std::vector<ExpectedRow> rows;
    QFile file(ORV_TEST_DATA "/environment/settings.tsv");
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList f = line.split('\t');
        // QString::split keeps empty parts, so a row with blank columns still has eleven fields as
        // long as its ten tabs are there.
        if (f.size() != 11)
            return {};
        // Splitting an empty string would give a list holding one empty string, which differs from
        // the empty list of a setting without choices, hence the separate case. A field such as
        // "Hide|Show" becomes the items Hide and Show, in that order.
        rows.push_back({ f[0].toInt(), f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8],
            f[9].isEmpty() ? QStringList() : f[9].split('|'), f[10] == "yes" });
    }
    return rows;
}

// Gives the word used in the type column. There is no default case, so a compiler that checks enum
// switches can point out a type added later.
QString typeName(PropertyClass::Type type)
{
    switch (type) {
    case PropertyClass::Boolean:
        return "Boolean";
    case PropertyClass::Integer:
        return "Integer";
    case PropertyClass::Address:
        return "Address";
    case PropertyClass::RangedInteger:
        return "RangedInteger";
    case PropertyClass::String:
        return "String";
    case PropertyClass::FileName:
        return "FileName";
    case PropertyClass::StringList:
        return "StringList";
    case PropertyClass::DirectoryName:
        return "DirectoryName";
    case PropertyClass::Enumeration:
        return "Enumeration";
    case PropertyClass::Colour:
        return "Colour";
    case PropertyClass::Font:
        return "Font";
    case PropertyClass::FixedPitchFont:
        return "FixedPitchFont";
    }
    return "?";
}

class EnvironmentPropertyTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        // Both the variable and the QSettings path have to point at the temporary folder before a
        // test builds its EnvironmentSettings, or the user's own settings would be used.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    // googletest builds a new fixture for each test, so each one starts with an empty folder, and
    // the destructor removes it with whatever was stored.
    QTemporaryDir config;
};

// Keeps what the table defines, in order, instead of handing it to a settings store.
struct Recorder {
    // Owns the definitions that the entries of values point to. Members are destroyed in reverse
    // order of declaration, so values goes first and does not outlive the definitions; keep this
    // order.
    std::vector<std::unique_ptr<PropertyClass>> definitions;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> values;
    std::vector<bool> inProperties;

    // The returned function captures this, so the Recorder must stay alive and in place for as
    // long as the table may call it.
    EnvironmentPropertyDefiner definer()
    {
        return [this](std::unique_ptr<PropertyClass> definition, bool shown) {
            // The value takes the raw pointer before the definition is moved away; after the move,
            // definition.get() would be null. The object itself keeps its address when its
            // unique_ptr moves into the vector.
            values.push_back(std::make_unique<EnvironmentPropertyValue>(definition.get()));
            definitions.push_back(std::move(definition));
            inProperties.push_back(shown);
            // The pointer handed back stays good while the vector grows, because reallocation
            // moves the unique_ptrs and not the values they own.
            return values.back().get();
        };
    }
};

} // namespace

TEST_F(EnvironmentPropertyTableTest, EveryRowHasItsKeyGroupTypeDefaultAndLimits)
{
    const std::vector<ExpectedRow> expected = expectedTable();
    ASSERT_EQ(expected.size(), 158u);

    EnvironmentSettings settings;
    Recorder recorder;
    MessageCapture messages;
    defineEnvironmentPropertyTable(settings, "/opt/orvane", recorder.definer());
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join('\n').toStdString();
    ASSERT_EQ(recorder.definitions.size(), expected.size());

    // A set drops duplicates, so reaching 158 at the end shows that no two settings share a key.
    QSet<QString> keys;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ExpectedRow& row = expected[i];
        const PropertyClass& d = *recorder.definitions[i];
        SCOPED_TRACE(QString("#%1 %2").arg(row.index).arg(row.key).toStdString());
        keys.insert(d.name());
        EXPECT_EQ(d.name(), row.key);
        EXPECT_EQ(d.group(), row.group);
        EXPECT_EQ(d.shortName(), row.shortName);
        EXPECT_FALSE(d.description().isEmpty());
        EXPECT_EQ(typeName(d.type()), row.type);
        if (row.defaultText == "<code templates>")
            EXPECT_EQ(d.defaultValue(), joinEscapedList(defaultCodeTemplates()));
        else
            EXPECT_EQ(d.defaultValue(), row.defaultText);
        if (d.type() == PropertyClass::RangedInteger) {
            EXPECT_EQ(QString::number(d.minimum()), row.minimum);
            EXPECT_EQ(QString::number(d.maximum()), row.maximum);
            EXPECT_GE(d.defaultValue().toInt(), d.minimum());
            EXPECT_LE(d.defaultValue().toInt(), d.maximum());
        }
        EXPECT_EQ(d.specialValueText(), row.specialValueText);
        // A Boolean has choices too, since it can have its own two texts, such as Hide and Show.
        // Order counts in the comparison, and the default must be one of them.
        if (d.type() == PropertyClass::Boolean || d.type() == PropertyClass::Enumeration) {
            EXPECT_EQ(d.enumerates(), row.choices);
            EXPECT_TRUE(row.choices.contains(d.defaultValue()));
        }
        EXPECT_EQ(recorder.inProperties[i], row.inProperties);
        EXPECT_FALSE(d.isReadOnly());
        EXPECT_TRUE(d.isConfigurable());
    }
    EXPECT_EQ(keys.size(), 158);
}

TEST_F(EnvironmentPropertyTableTest, MembersHoldTheirSettings)
{
    EnvironmentSettings settings;
    MessageCapture messages;
    settings.defineProperties("/opt/orvane");
    EXPECT_TRUE(messages.messages().isEmpty());

    const std::pair<EnvironmentPropertyValue*, const char*> members[] = {
        { settings.mainWindowLeftSplitter, "Environment/Main Window/Left Splitter" },
        { settings.globalMacros, "Environment/Macros/Global Macros" },
        { settings.codeTemplates, "Text Editor/Code Templates" },
        { settings.findHistory, "Text Editor/Find/History" },
        { settings.findSearchUp, "Text Editor/Find/Search Up" },
        { settings.findKeepDialogOpen, "Text Editor/Find/Keep Find Dialog Open" },
        { settings.showCommandLines, "Environment/Build/Show Command Lines" },
        { settings.debuggerDefaultDisplayMode,
            "Environment/Debugger/Default Variable Display Mode" },
        { settings.debuggerMaxArrayElements,
            "Environment/Debugger/Maximum Array Elements Displayed" },
        { settings.sosPort, "Environment/Source Code Control/SOSPort" },
        { settings.fullScreenWorkspaceFrontTabs,
            "Environment/General/Workspace/Full Screen/Front Tabs" },
        { settings.packageDirectory, "Environment/Package/Directory" },
        { settings.packageDownloadAddress, "Environment/Package/Download Address" },
    };
    for (const auto& [value, key] : members) {
        ASSERT_NE(value, nullptr) << key;
        EXPECT_EQ(value->propertyClass()->name(), key);
    }
    for (int i = 0; i < extendedDataTipFormatCount; ++i) {
        ASSERT_NE(settings.extendedDataTips[i], nullptr);
        const PropertyClass* d = settings.extendedDataTips[i]->propertyClass();
        const QString name = extendedDataTipFormats[i].name;
        EXPECT_EQ(d->name(), "Environment/Debugger/Extended Tooltip Display Mode/" + name);
        EXPECT_EQ(d->description(), "Selects " + name + " extended datatips.");
        EXPECT_EQ(settings.extendedDataTips[i]->toBool(), extendedDataTipFormats[i].shownByDefault);
    }
}

TEST_F(EnvironmentPropertyTableTest, PropertiesListFollowsTheTableOrder)
{
    EnvironmentSettings settings;
    settings.defineProperties("/opt/orvane");
    const PropertyValueList* list = settings.values();
    ASSERT_NE(list, nullptr);
    QStringList shown;
    for (const PropertyValue* value : *list)
        shown.append(value->propertyClass()->name());

    QStringList expected;
    for (const ExpectedRow& row : expectedTable()) {
        if (row.inProperties)
            expected.append(row.key);
    }
    // Of the 158 settings 108 are shown and 50 hidden. The fixed count also catches the case where
    // both lists are empty and so equal.
    EXPECT_EQ(shown.size(), 108);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(list->first(), settings.globalMacros);
    EXPECT_EQ(list->last(), settings.packageDownloadAddress);

    const QStringList hiddenGroups
        = { "(Internal Settings)", "(Internal)", "Visual Appearance", "Miscellaneous Options",
              "Text Editor Options", "Find And Replace Options", "Cursor Fence Options" };
    for (const PropertyValue* value : *list)
        EXPECT_FALSE(hiddenGroups.contains(value->propertyClass()->group()))
            << value->propertyClass()->name().toStdString();
    EXPECT_FALSE(shown.contains("Environment/Error Display Timeout"));
    EXPECT_FALSE(shown.contains("Environment/General/Property View Details"));
}

TEST_F(EnvironmentPropertyTableTest, BooleanWithOwnChoicesReadsThemAsFalseAndTrue)
{
    EnvironmentSettings settings;
    settings.defineProperties("/opt/orvane");
    EnvironmentPropertyValue* scrollBar = settings.editorHScrollBar;
    // The choices are ordered false first, so with Hide and Show the value false is written as
    // Hide and true as Show. Setting the text directly must give the same Boolean back.
    EXPECT_EQ(scrollBar->stringValue(), "Show");
    EXPECT_TRUE(scrollBar->toBool());
    scrollBar->setValue(false);
    EXPECT_EQ(scrollBar->stringValue(), "Hide");
    EXPECT_FALSE(scrollBar->toBool());
    scrollBar->setValue(QStringLiteral("Show"));
    EXPECT_TRUE(scrollBar->toBool());
}

TEST_F(EnvironmentPropertyTableTest, ProjectsDirectoryDefaultFollowsTheInstallationUntilStored)
{
    {
        // Reading the default must not store it. Otherwise /opt/orvane/Projects would be found by
        // the next object, which is given another installation folder and expects its own default.
        EnvironmentSettings first;
        first.defineProperties("/opt/orvane");
        EXPECT_EQ(first.solutionDirectory->stringValue(), "/opt/orvane/Projects");
    }
    {
        EnvironmentSettings moved;
        moved.defineProperties("/usr/local/orvane");
        EXPECT_EQ(moved.solutionDirectory->stringValue(), "/usr/local/orvane/Projects");
        // From here on a stored text wins over the default of any installation folder. The block
        // ends first, so the value must outlive the object that set it.
        moved.solutionDirectory->setValue(QStringLiteral("/home/dev/work"));
    }
    EnvironmentSettings again;
    again.defineProperties("/elsewhere");
    EXPECT_EQ(again.solutionDirectory->stringValue(), "/home/dev/work");
    EXPECT_EQ(again.toolChainRootDirectory->stringValue(), "$(VindleDir)");
}

TEST(EnvironmentPropertyTable, CodeTemplatesSplitIntoTheirItems)
{
    const QStringList items = splitEscapedList(joinEscapedList(defaultCodeTemplates()));
    // Each template takes three items in a row: key, description and text. So 72 items are 24
    // templates, and the text of template n, counted from 0, is item 3n + 2.
    ASSERT_EQ(items.size(), 72);
    EXPECT_EQ(items, defaultCodeTemplates());

    QStringList keys;
    // Takes items 0, 3, 6 and so on, the keys. Case matters: "if" and "If" are separate templates.
    for (int i = 0; i < items.size(); i += 3)
        keys.append(items[i]);
    EXPECT_EQ(keys,
        QStringList({ "co", "cb", "dh", "if", "If", "ife", "Ife", "ifd", "ifde", "wh", "while",
            "Wh", "While", "fo", "for", "Fo", "For", "do", "st", "struct", "sw", "switch", "Inc",
            "inc" }));

    const QString rule = "//" + QString(77, '-');
    EXPECT_EQ(items.mid(0, 3), QStringList({ "co", "comment", "/* | */" }));
    EXPECT_EQ(items.mid(3, 3), QStringList({ "cb", "comment block", rule + "\n// |\n" + rule }));
    EXPECT_EQ(items[8], "/*! \\brief |\n*/");
    // Item 17 is 3 * 5 + 2, the text of the sixth key, "ife". Its line breaks must survive joining
    // and splitting.
    EXPECT_EQ(items[17], "if (|)\n  {\n  }\nelse\n  {\n  }");
    EXPECT_EQ(items[53], "do (|)\n  {\n  } while ();");
    EXPECT_EQ(items[56], "struct {\n  |\n};");
    EXPECT_EQ(items[62], "switch (|)\n  {\n  case :\n    break;\n  case :\n    break;\n  }");
    EXPECT_EQ(items[68], "#include <|>");
    EXPECT_EQ(items.mid(69), QStringList({ "inc", "#include", "#include \"|\"" }));
}

TEST_F(EnvironmentPropertyTableTest, SourceControlSettingsDescribeThemselves)
{
    EnvironmentSettings settings;
    settings.defineProperties("/opt/orvane");
    const struct {
        EnvironmentPropertyValue* value;
        const char* group;
        const char* shortName;
        const char* description;
    } rows[] = {
        { settings.sourceControlEnabled, "Source Code Control Options", "Enabled",
            "Source Code Control integration enabled." },
        { settings.sourceControlProvider, "Source Code Control Options", "Provider",
            "The Source Code Control provider to use." },
        { settings.sourceControlCommentOnAdd, "Source Code Control Options", "Add Comment",
            "Show comment dialog when adding a file to a project." },
        { settings.sourceControlCommentOnCheckout, "Source Code Control Options",
            "Check Out Comment", "Show comment dialog when checking out a file." },
        { settings.sourceControlCommentOnCheckin, "Source Code Control Options", "Check In Comment",
            "Show comment dialog when checking in a file." },
        { settings.sourceControlCheckoutOnEdit, "Source Code Control Options",
            "Check Out When Edited", "Silently check out a file when it is edited." },
        { settings.sosHome, "SourceOffSite Options", "Home Directory",
            "The SourceOffSite home directory." },
        { settings.sosServer, "SourceOffSite Options", "Server",
            "The default SourceOffSite server." },
        { settings.sosPort, "SourceOffSite Options", "Port", "The default SourceOffSite port." },
        { settings.cvsExecutable, "CVS Options", "Executable", "The CVS executable." },
        { settings.cvsRoot, "CVS Options", "CVSROOT", "The CVSROOT (-d) value." },
        { settings.cvsEditSupported, "CVS Options", "Edit Supported",
            "Specifies if CVS commands edit/editors/unedit to be used." },
    };
    for (const auto& row : rows) {
        // The description stands in for the key in the message, since a null value has no
        // definition to ask for its name.
        ASSERT_NE(row.value, nullptr) << row.description;
        const PropertyClass* d = row.value->propertyClass();
        EXPECT_EQ(d->group(), row.group) << d->name().toStdString();
        EXPECT_EQ(d->shortName(), row.shortName) << d->name().toStdString();
        EXPECT_EQ(d->description(), row.description) << d->name().toStdString();
    }
}
