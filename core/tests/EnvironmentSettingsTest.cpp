/*
 * Exercises EnvironmentSettings against a real INI file in a temporary folder. A change to a value
 * goes to the store and comes out again as signals, and the tests watch each of these places: the
 * value itself, the signals, and the file read back separately. Some tests drop the fixture's
 * settings object first, so that they can prepare the store by hand or point to another folder.
 * Others cover what is built on top of the values: history lists, find options, dock sites,
 * toolbar visibilities and macros.
 */
#include "core/EnvironmentSettings.h"
#include "core/GlobalMacros.h"

#include "MessageCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace {

// Each test gets its own configuration folder. Qt resolves the user folder once per
// process, so besides XDG_CONFIG_HOME the INI path is set explicitly.
class EnvironmentSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        // Must come before the settings object is made, or it would work on the user's own
        // configuration folder.
        useConfigFolder(config.path());
        settings = std::make_unique<EnvironmentSettings>();
        settings->defineProperties("/opt/orvane");
        QObject::connect(settings.get(), &EnvironmentSettings::settingChanged,
            [this](const QString& key) { changedKeys.append(key); });
    }
    void TearDown() override
    {
        // Ends the settings while the configuration folder and changedKeys, which the connected
        // function writes to, still exist. Left to the destructor, changedKeys would go first,
        // being declared later.
        settings.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    static void useConfigFolder(const QString& folder)
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    }

    QString storeFile() const
    {
        return config.path() + "/Tavolen Associates Limited/Orvane for MSP430.ini";
    }
    // The stored entry as another program would read it: an invalid variant when absent.
    QVariant storedEntry(const QString& key) const
    {
        QSettings file(storeFile(), QSettings::IniFormat);
        return file.value(key);
    }
    // Each call adds one more connection, so calling it twice for the same value would count every
    // change double.
    void countChanges(EnvironmentPropertyValue* value)
    {
        QObject::connect(
            value, &EnvironmentPropertyValue::changed, [this, value](EnvironmentPropertyValue* v) {
                EXPECT_EQ(v, value);
                ++valueChanges;
            });
    }

    QTemporaryDir config;
    std::unique_ptr<EnvironmentSettings> settings;
    QStringList changedKeys;
    int valueChanges = 0;
};

// Supplies the caption as a dynamic property of a plain QObject, so the dock tests need no widgets
// or display.
class Window : public QObject {
public:
    explicit Window(const QString& caption) { setProperty("windowTitle", caption); }
};

} // namespace

TEST_F(EnvironmentSettingsTest, DefaultTextWritesNothingAndSignalsNothing)
{
    EnvironmentPropertyValue* flag = settings->findMatchCase;
    countChanges(flag);
    EXPECT_EQ(flag->stringValue(), "No");
    EXPECT_FALSE(flag->toBool());
    // Both calls produce the text "No", which is already the value, so neither signals and the INI
    // file is not even created.
    flag->setValue(false);
    flag->setStringValue("No");
    EXPECT_TRUE(changedKeys.isEmpty());
    EXPECT_EQ(valueChanges, 0);
    EXPECT_FALSE(storedEntry("Text Editor/Find/Match Case").isValid());
    EXPECT_FALSE(QFile::exists(storeFile()));
}

TEST_F(EnvironmentSettingsTest, ChangedValueIsWrittenThroughAndSignalledOnce)
{
    EnvironmentPropertyValue* macros = settings->globalMacros;
    countChanges(macros);
    macros->setValue(QStringList { "VindleDir=/tools", "Board=launchpad;2" });
    macros->setValue(QStringList { "VindleDir=/tools", "Board=launchpad;2" });
    EXPECT_EQ(changedKeys, QStringList { "Environment/Macros/Global Macros" });
    EXPECT_EQ(valueChanges, 1);
    EXPECT_EQ(storedEntry("Environment/Macros/Global Macros").toString(), macros->stringValue());
    EXPECT_EQ(macros->toStringList(), QStringList({ "VindleDir=/tools", "Board=launchpad;2" }));

    // Back to the default text: the entry stays, holding that text.
    macros->setValue(QStringList());
    EXPECT_EQ(changedKeys.size(), 2);
    const QVariant entry = storedEntry("Environment/Macros/Global Macros");
    // An entry holding an empty text is still valid; only a missing one gives an invalid variant.
    // That is the difference from remove(), which takes the entry out.
    ASSERT_TRUE(entry.isValid());
    EXPECT_EQ(entry.toString(), "");
}

TEST_F(EnvironmentSettingsTest, StoredValuesAreSharedWithTheNextProgram)
{
    settings->findSearchUp->setValue(true);
    settings.reset();

    EnvironmentSettings other;
    other.defineProperties("/elsewhere");
    // Shared by both objects below. The trailing underscore keeps the name apart from the signals
    // macro that Qt defines.
    int signals_ = 0;
    QObject::connect(
        &other, &EnvironmentSettings::settingChanged, [&](const QString&) { ++signals_; });
    EXPECT_TRUE(other.findSearchUp->toBool());
    // A setting not yet read is read first, so writing the stored text changes nothing.
    EnvironmentSettings third;
    third.defineProperties("/elsewhere");
    QObject::connect(
        &third, &EnvironmentSettings::settingChanged, [&](const QString&) { ++signals_; });
    third.findSearchUp->setStringValue("Yes");
    EXPECT_EQ(signals_, 0);
}

// A store that is a link (to a file of the user's, say) or a second hard link is read but
// never written: what the program changes lasts until it ends, and the file stays as it
// was.
TEST_F(EnvironmentSettingsTest, AStoreThatIsALinkIsReadButNeverWritten)
{
    settings.reset();
    const QString victim = config.path() + "/victim.ini";
    for (const bool symbolic : { true, false }) {
        // Clears the link left by the previous round; removing a link leaves victim.ini itself in
        // place.
        QFile::remove(storeFile());
        QDir().mkpath(QFileInfo(storeFile()).path());
        {
            QFile file(victim);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // In INI form the first part of the key is the section, spaces become %20 and further
            // slashes become backslashes, so this is "Text Editor/Find/Search Up" set to Yes.
            file.write("[Text%20Editor]\nFind\\Search%20Up=Yes\n");
        }
        const QByteArray before = [&] {
            QFile file(victim);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        if (symbolic)
            ASSERT_TRUE(QFile::link(victim, storeFile()));
        else
            ASSERT_EQ(::link(QFile::encodeName(victim).constData(),
                          QFile::encodeName(storeFile()).constData()),
                0);
        {
            EnvironmentSettings linked;
            linked.defineProperties("/opt/orvane");
            EXPECT_EQ(linked.storeRefusal(),
                symbolic ? "it is a symbolic link, which is left alone"
                         : "it has another hard link, which is left alone");
            EXPECT_TRUE(linked.findSearchUp->toBool());
            linked.findSearchUp->setValue(false);
            linked.findMatchCase->setValue(true);
            EXPECT_FALSE(linked.findSearchUp->toBool());
            EXPECT_TRUE(linked.findMatchCase->toBool());
        }
        // Read only after linked is destroyed, so a write delayed until its destruction would show
        // up too.
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before) << symbolic;
        // Saving by renaming a new file over the old one would turn the symbolic link into a plain
        // file and leave the victim unchanged, which the byte comparison alone would miss.
        EXPECT_EQ(QFileInfo(storeFile()).isSymLink(), symbolic);
    }
}

// A store far larger than any the program writes is neither read nor replaced: the session
// starts from the defaults, keeps its changes and says why the store is not written.
TEST_F(EnvironmentSettingsTest, AStoreBeyondTheBoundOfTheProgramsOwnFilesIsNeitherReadNorReplaced)
{
    settings.reset();
    QDir().mkpath(QFileInfo(storeFile()).path());
    {
        QFile file(storeFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Text%20Editor]\nFind\\Search%20Up=Yes\n");
        // 65 << 20 is 68157440 bytes, one MiB above the limit of 67108864 (64 << 20) named in the
        // refusal.
        ASSERT_TRUE(file.resize(qint64(65) << 20)); // sparse: no disk is used
    }
    const qint64 size = QFileInfo(storeFile()).size();
    {
        EnvironmentSettings big;
        big.defineProperties("/opt/orvane");
        EXPECT_EQ(big.storeRefusal(), "it is larger than 67108864 bytes");
        // The file begins with Search Up set to Yes, so false shows that it was not read and the
        // default applies.
        EXPECT_FALSE(big.findSearchUp->toBool());
        big.findMatchCase->setValue(true);
        EXPECT_TRUE(big.findMatchCase->toBool());
    }
    EXPECT_EQ(QFileInfo(storeFile()).size(), size);
    EXPECT_FALSE(storedEntry("Text Editor/Find/Match Case").isValid());
}

TEST_F(EnvironmentSettingsTest, RemoveReturnsToTheDefaultWithoutSignal)
{
    EnvironmentPropertyValue* flag = settings->findUseRegExp;
    flag->setValue(true);
    ASSERT_TRUE(storedEntry("Text Editor/Find/Use RegExp").isValid());
    // Drops the key recorded by setValue(true) above. The counter is connected only now for the
    // same reason, so whatever is recorded from here on comes from remove().
    changedKeys.clear();
    countChanges(flag);
    flag->remove();
    EXPECT_EQ(flag->stringValue(), "No");
    EXPECT_FALSE(storedEntry("Text Editor/Find/Use RegExp").isValid());
    EXPECT_TRUE(changedKeys.isEmpty());
    EXPECT_EQ(valueChanges, 0);
}

TEST_F(EnvironmentSettingsTest, HistoryKeepsTenEntriesMostRecentFirst)
{
    EnvironmentPropertyValue* history = settings->findHistory;
    // Eleven additions to a list of ten push out the oldest, text 1, leaving text 11 down to text
    // 2.
    for (int i = 1; i <= 11; ++i)
        EnvironmentSettings::addToHistory(history, QString("text %1").arg(i));
    QStringList list = history->toStringList();
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list.first(), "text 11");
    EXPECT_EQ(list.last(), "text 2");

    EnvironmentSettings::addToHistory(history, "text 5");
    list = history->toStringList();
    EXPECT_EQ(list.size(), 10);
    EXPECT_EQ(list.first(), "text 5");
    EXPECT_EQ(list.count("text 5"), 1);

    changedKeys.clear();
    // Neither the text that is already first nor an empty one changes the list, so neither
    // signals.
    EnvironmentSettings::addToHistory(history, "text 5");
    EnvironmentSettings::addToHistory(history, "");
    EXPECT_TRUE(changedKeys.isEmpty());

    // The stored list is the same ten entries.
    EnvironmentSettings other;
    other.defineProperties("/opt/orvane");
    EXPECT_EQ(other.findHistory->toStringList(), list);
}

TEST_F(EnvironmentSettingsTest, FindOptionsComeFromTheSettings)
{
    // Each starts as something other than the expected default, so an output left unset would be
    // noticed.
    QString find = "x", replace = "y";
    bool wholeWord = true, matchCase = true, regExp = true, up = true;
    settings->findOptions(find, replace, wholeWord, matchCase, regExp, up);
    EXPECT_TRUE(find.isEmpty());
    EXPECT_TRUE(replace.isEmpty());
    EXPECT_FALSE(wholeWord || matchCase || regExp || up);

    // The most recent history entry becomes the text to find. This one holds a semicolon and a
    // backslash, which must survive being stored as part of an escaped list.
    EnvironmentSettings::addToHistory(settings->findHistory, "needle; with \\ escapes");
    EnvironmentSettings::addToHistory(settings->replaceHistory, "pin");
    settings->findMatchWholeWord->setValue(true);
    settings->findSearchUp->setValue(true);
    settings->findOptions(find, replace, wholeWord, matchCase, regExp, up);
    EXPECT_EQ(find, "needle; with \\ escapes");
    EXPECT_EQ(replace, "pin");
    EXPECT_TRUE(wholeWord);
    EXPECT_FALSE(matchCase);
    EXPECT_FALSE(regExp);
    EXPECT_TRUE(up);
}

TEST_F(EnvironmentSettingsTest, PropertiesListHoldsOnlyTheShownSettings)
{
    PropertyValueList* list = settings->values();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->isEmpty());
    EXPECT_EQ(list->first(), settings->globalMacros);
    EXPECT_EQ(list->find(settings->findHistory->propertyClass()), nullptr);
    EXPECT_EQ(list->find(settings->findMatchCase->propertyClass()), nullptr);
    EXPECT_EQ(settings->globalMacros->propertyClass()->group(), "Build Options");
    EXPECT_EQ(settings->globalMacros->propertyClass()->shortName(), "Build Macros");
    EXPECT_EQ(EnvironmentSettings::keyPrefix(), "/Tavolen Associates Limited/Orvane for MSP430/");
}

TEST_F(EnvironmentSettingsTest, RefusedWriteIsWarnedWithTheKeyAndStillSignalled)
{
    settings.reset();
    QTemporaryDir blocked;
    // A plain file where the configuration folder should be makes creating anything below it fail,
    // even for root, whom missing write permission would not stop.
    const QString notAFolder = blocked.filePath("plain-file");
    {
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    useConfigFolder(notAFolder);
    EnvironmentSettings refusing;
    refusing.defineProperties("/opt/orvane");
    int signals_ = 0, valueSignals = 0;
    QObject::connect(
        &refusing, &EnvironmentSettings::settingChanged, [&](const QString&) { ++signals_; });
    QObject::connect(refusing.findMatchCase, &EnvironmentPropertyValue::changed,
        [&](EnvironmentPropertyValue*) { ++valueSignals; });
    MessageCapture capture;
    // The store cannot take the value, but the object keeps it and both signals still go out once;
    // the warning is what tells of the failed write.
    refusing.findMatchCase->setValue(true);
    const QStringList messages = capture.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("\"Text Editor/Find/Match Case\""))
        << messages.first().toStdString();
    EXPECT_TRUE(refusing.findMatchCase->toBool());
    EXPECT_EQ(signals_, 1);
    EXPECT_EQ(valueSignals, 1);
}

TEST_F(EnvironmentSettingsTest, DockSitesAndVisibilities)
{
    Window explorer("Project Explorer");
    Window output("Output");
    // The three flags give the initial visibility in the Editing, Debug and Full Screen
    // workspaces, in that order: the explorer starts hidden in Debug and shown in the other two.
    settings->defineDockSites(&explorer, 4, true, false, true);
    settings->defineDockSites(&output, 3, true, true, false);

    EXPECT_EQ(settings->dockSite(&explorer), 4);
    EXPECT_EQ(settings->dockSite(&output), 3);
    Window stranger("Stranger");
    // A window that was never defined has dock site 0, and setting one for it changes nothing.
    EXPECT_EQ(settings->dockSite(&stranger), 0);
    settings->setDockSite(&stranger, 5);
    EXPECT_TRUE(changedKeys.isEmpty());

    settings->setDockSite(&explorer, 6);
    EXPECT_EQ(changedKeys, QStringList { "Environment/Workspace/DockSites/Project Explorer" });
    // The site is stored as a name, 6 as "BottomRight", not as the number.
    EXPECT_EQ(
        storedEntry("Environment/Workspace/DockSites/Project Explorer").toString(), "BottomRight");

    // Compares addresses: codes 0, 1 and 3 share the Editing map, while 2 and 4 have maps of their
    // own.
    for (int code : { 0, 1, 3 })
        EXPECT_EQ(&settings->dockVisibilities(code), &settings->dockVisibilities(1));
    EXPECT_NE(&settings->dockVisibilities(2), &settings->dockVisibilities(1));
    EXPECT_NE(&settings->dockVisibilities(4), &settings->dockVisibilities(1));

    PropertyValue* debugExplorer = settings->dockVisibilities(2).value(&explorer);
    ASSERT_NE(debugExplorer, nullptr);
    EXPECT_EQ(debugExplorer->propertyClass()->name(),
        "Environment/Workspace/Debug/DockVisibilities/Project Explorer");
    EXPECT_EQ(debugExplorer->stringValue(), "Hide");
    EXPECT_FALSE(debugExplorer->toBool());
    EXPECT_EQ(settings->dockVisibilities(4).value(&explorer)->stringValue(), "Show");
    EXPECT_EQ(debugExplorer->propertyClass()->description(),
        "Show or hide the Project Explorer window when the Debug workspace is active.");
    EXPECT_EQ(settings->dockSiteWindows().size(), 2);
    EXPECT_EQ(settings->values()->find(debugExplorer->propertyClass()), nullptr);

    // A second window of the same caption shares the stored position.
    Window twin("Project Explorer");
    // The key is built from the caption, so twin finds the 6 stored for explorer and its own
    // default of 0 is not used.
    settings->defineDockSites(&twin, 0, true, true, true);
    EXPECT_EQ(settings->dockSite(&twin), 6);
}

TEST_F(EnvironmentSettingsTest, ToolBarVisibilitiesPerWorkspace)
{
    Window debugBar("Debug");
    settings->defineToolBarVisibilities(&debugBar, false, true, false);
    const std::pair<int, const char*> workspaces[]
        = { { 1, "Editing" }, { 2, "Debug" }, { 4, "Full Screen" } };
    for (const auto& [code, name] : workspaces) {
        PropertyValue* value = settings->dockVisibilities(code).value(&debugBar);
        ASSERT_NE(value, nullptr) << name;
        const PropertyClass* definition = value->propertyClass();
        EXPECT_EQ(definition->name(),
            QStringLiteral("Environment/Workspace/%1/Toolbars/Debug").arg(QLatin1String(name)));
        EXPECT_EQ(definition->group(), "Edit Workspace Settings");
        EXPECT_EQ(definition->shortName(), "Debug Toolbar");
        EXPECT_EQ(definition->description(),
            QStringLiteral("Show or hide the Debug toolbar when the %1 workspace is active.")
                .arg(QLatin1String(name)));
        EXPECT_EQ(definition->enumerates(), QStringList({ "Hide", "Show" }));
        // Only the second flag was true, and it belongs to the Debug workspace, code 2.
        EXPECT_EQ(value->toBool(), code == 2) << name;
    }
    settings->dockVisibilities(1).value(&debugBar)->setValue(true);
    EXPECT_EQ(storedEntry("Environment/Workspace/Editing/Toolbars/Debug").toString(), "Show");
    EXPECT_TRUE(settings->dockSiteWindows().isEmpty());
}

TEST_F(EnvironmentSettingsTest, GlobalMacrosOverrideTheTable)
{
    MacroTable table;
    table.setMacro("VindleDir", "/opt/orvane");
    table.setMacro("Platform", "msp430");
    EXPECT_EQ(table.macroValue("VindleDir"), "/opt/orvane");

    // An item splits at its first equals sign, so Extra gets "a=b". Without one the whole item is
    // the name, and Flag gets an empty value.
    settings->globalMacros->setValue(QStringList { "VindleDir=/tools/kit", "Flag", "Extra=a=b" });
    // The table's own VindleDir is /opt/orvane, but the global one wins; Platform has no global
    // and keeps the value from the table.
    EXPECT_EQ(table.macroValue("VindleDir"), "/tools/kit");
    EXPECT_EQ(table.macroValue("Platform"), "msp430");
    // A missing macro gives a null string, which differs from the empty value of Flag.
    EXPECT_TRUE(table.macroValue("Missing").isNull());

    // With false the map holds just the three global macros, without the table's own Platform or
    // the predefined Date.
    const MacroMap onlyGlobals = table.macroMapWithGlobals(false);
    EXPECT_EQ(onlyGlobals.size(), 3);
    EXPECT_FALSE(onlyGlobals.contains("Date"));
    EXPECT_FALSE(onlyGlobals.contains("Platform"));
    EXPECT_TRUE(onlyGlobals.contains("Flag"));
    EXPECT_EQ(onlyGlobals.value("Flag"), "");
    EXPECT_EQ(onlyGlobals.value("Extra"), "a=b");

    const MacroMap all = table.macroMapWithGlobals(true);
    EXPECT_TRUE(all.contains("Date"));
    EXPECT_TRUE(all.contains("Time"));
    EXPECT_EQ(MacroTable::expandMacros(all, "$(VindleDir)/bin"), "/tools/kit/bin");

    EXPECT_TRUE(globalMacroTable.macroMapWithGlobals(true).contains("Date"));
}
