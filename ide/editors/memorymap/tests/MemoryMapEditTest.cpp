/*
 * Drives a real map editor through loading, editing, undo, saving and closing, and checks rows,
 * saved files and what reaches the windows around it. The fixture installs one recording object as
 * both editor host and Properties window, and replaces message prompts with a handler that notes
 * the text. Each test works on a copy of its source in a temporary directory, so saving never
 * touches the test data. Host, prompts, clipboard and menu runner are shared by the whole program,
 * so the fixture resets them after each test.
 */
#include "ide/editors/memorymap/MemoryMapEdit.h"
#include "ide/editors/memorymap/MemoryMapEditHost.h"

#include "buildsystem/MemoryMapProperties.h"
#include "core/PropertyClass.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/PropertiesWindowInterface.h"
#include "testsupport/Oracles.h"

#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// GoogleTest finds this through argument-dependent lookup, so it has to stay in QString's own
// namespace and not move into the unnamed one below. Failed comparisons then print readable text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The Properties, watch and memory windows, recording what the editor hands them.
class RecordingHost : public MemoryMapEditHost, public PropertiesWindowInterface {
public:
    // The recorder owns the list last handed to it and frees it here or when the next one arrives.
    ~RecordingHost() override { delete list; }
    QWidget* widget() override { return nullptr; }
    void addPropertySet(
        const QString& key, QObject*, const QString& name, PropertyValueList* values, bool) override
    {
        // A new selection replaces the sheet, so pointers got from value() before it are dead
        // afterwards. Fetch them again after each change of the current row.
        delete list;
        list = values;
        setKey = key;
        setName = name;
    }
    void removePropertySet(const QString& key) override { removed << key; }
    void showPropertySet(const QString& key) override { shown << key; }
    void redrawProperties() override { }
    void redrawPropertyListProperties(PropertyValueList*) override { }
    QMetaObject::Connection connectValueChanged(
        QObject*, std::function<void(PropertyValue*)>) override
    {
        // An empty connection: the callback is dropped, so no test here can rely on being told of
        // a changed value.
        return {};
    }
    void addWatch(const QString& name, const QString& expression) override
    {
        watches << name + QLatin1Char('=') + expression;
    }
    void showMemory(std::uint32_t start, std::uint32_t size) override
    {
        // Both numbers are written in hexadecimal without a prefix: start 0x120 and size 2 become
        // "120+2".
        memory << QStringLiteral("%1+%2").arg(start, 0, 16).arg(size, 0, 16);
    }
    // Looks a property up by its definition's name and gives null when the sheet lacks it. The
    // list itself must exist, so a row has to be selected first.
    PropertyValue* value(const char* key) const
    {
        for (PropertyValue* v : *list) {
            if (v->propertyClass()->name() == QLatin1String(key))
                return v;
        }
        return nullptr;
    }
    PropertyValueList* list = nullptr;
    QString setKey, setName;
    QStringList removed, shown, watches, memory;
};

// Brings a file to a form in which attribute order and blank nodes between elements no longer
// count, so two files compare equal when their content does. It runs xmllint, hence the
// ORV_REQUIRE_PROGRAM at the start of the tests that call it.
QString canonical(const QString& name)
{
    QProcess process;
    process.start(QStringLiteral("xmllint"),
        { QStringLiteral("--noblanks"), QStringLiteral("--c14n"), name });
    process.waitForFinished(30000);
    // The document model keeps no comment outside the root element; everything else must
    // come back as it was.
    return QString::fromUtf8(process.readAllStandardOutput())
        .remove(QRegularExpression(
            QStringLiteral("<!--.*?-->\\n?"), QRegularExpression::DotMatchesEverythingOption));
}

class MemoryMapEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setMemoryMapEditHost(&host);
        setPropertiesWindow(&host);
        CodeEditPromptHandlers handlers;
        // Stands in for the message box, which would otherwise wait for a user. Every message is
        // answered with 0; tests that need another button install their own handler.
        handlers.message = [this](const CodeEditMessage& message) {
            messages << message.text;
            return 0;
        };
        setCodeEditPromptHandlers(handlers);
    }
    void TearDown() override
    {
        // The editor goes first, while the host is still installed, because its destruction takes
        // its property set out of the Properties window.
        editor.reset();
        setMemoryMapEditHost(nullptr);
        setPropertiesWindow(nullptr);
        setCodeEditPromptHandlers({});
        MemoryMapEdit::clearClipboard();
        MemoryMapEdit::setMenuRunner({});
    }
    QString copyOf(const QString& source)
    {
        const QString name = dir.filePath(QFileInfo(source).fileName());
        // QFile::copy refuses to overwrite, and a test may copy the same source twice. The second
        // copy then replaces the first, along with whatever was saved into it.
        QFile::remove(name);
        EXPECT_TRUE(QFile::copy(source, name));
        // QFile::copy carries the permissions over, so a copy of a read-only source could not be
        // saved without this.
        QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner);
        return name;
    }
    MemoryMapEdit& open(const QString& name, bool definition)
    {
        // The new editor is built before the assignment destroys the previous one, so for a moment
        // both exist. Row pointers from the earlier editor are invalid once this returns.
        editor = std::make_unique<MemoryMapEdit>(nullptr, "map", Qt::WindowFlags(), definition);
        EXPECT_TRUE(editor->load(Path(name)));
        editor->resize(400, 500);
        editor->show();
        return *editor;
    }
    // The names of the direct children in the order shown, which for siblings is the order the
    // tests are about.
    static QStringList names(QTreeWidgetItem* item)
    {
        QStringList list;
        for (int i = 0; i < item->childCount(); ++i)
            list << item->child(i)->text(0);
        return list;
    }
    // Searches all levels and returns the first exact match, or null. With duplicate names, such
    // as a register pasted twice, it can't tell which one is meant.
    QTreeWidgetItem* row(const QString& name) const
    {
        const auto found = editor->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    QTemporaryDir dir;
    RecordingHost host;
    QStringList messages;
    std::unique_ptr<MemoryMapEdit> editor;
};

TEST_F(MemoryMapEditTest, ExampleDefinitionSavedUnchangedIsTheSameDocument)
{
    ORV_REQUIRE_PROGRAM("xmllint");
    const QString source = QStringLiteral(ORV_SOURCE_DIR "/cli/data/targets/MSP430F449.xml");
    const QString name = copyOf(source);
    open(name, true);
    EXPECT_EQ(names(editor->topLevelItem(0)).front(), QStringLiteral("INTVEC"));
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(canonical(name), canonical(source));
    EXPECT_FALSE(editor->isModified());
}

TEST_F(MemoryMapEditTest, PlacementListsSiblingsInReverseFileOrderAndSavesThemInFileOrder)
{
    ORV_REQUIRE_PROGRAM("xmllint");
    for (const QString& source : { QStringLiteral(ORV_TEST_DATA "/placement.xml"),
             QStringLiteral(ORV_SOURCE_DIR "/cli/data/targets/section_placement.xml") }) {
        // Saving without an edit must give back the same order, although the rows show siblings
        // reversed. Were the rows written from top to bottom, this comparison would fail.
        const QString name = copyOf(source);
        open(name, false);
        ASSERT_TRUE(editor->save());
        EXPECT_EQ(canonical(name), canonical(source)) << source.toStdString();
    }
    open(copyOf(QStringLiteral(ORV_TEST_DATA "/placement.xml")), false);
    QTreeWidgetItem* top = editor->topLevelItem(0);
    // The file has FLASH before RAM and, inside FLASH, CODE, CONST, INIT; the rows show both
    // levels the other way round.
    EXPECT_EQ(names(top), QStringList({ "RAM", "FLASH" }));
    EXPECT_EQ(names(row(QStringLiteral("FLASH"))), QStringList({ "INIT", "CONST", "CODE" }));
    // A new section goes to the top of its segment.
    editor->setContextItem(static_cast<MemoryMapViewItem*>(row(QStringLiteral("FLASH"))));
    editor->newSection();
    EXPECT_EQ(names(row(QStringLiteral("FLASH"))).front(), QStringLiteral("New"));
}

TEST_F(MemoryMapEditTest, RegistersFromTheHighestAddressDownWithoutAddressFirstAndStrayFieldDropped)
{
    const QString name = copyOf(QStringLiteral(ORV_TEST_DATA "/registers.xml"));
    open(name, true);
    // FLOATING has no address and so leads; the others follow from the highest address down.
    EXPECT_EQ(names(row(QStringLiteral("Peripherals"))),
        QStringList({ "FLOATING", "HIGH", "MID", "LOW" }));
    EXPECT_EQ(row(QStringLiteral("STRAY")), nullptr);
    ASSERT_TRUE(editor->save());
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_FALSE(saved.contains("STRAY"));
    // Shows that a bit field inside a register survives the save that drops the stray one.
    EXPECT_TRUE(saved.contains("MODE"));
    // The file runs opposite to the rows: LOW, shown last, is written before MID.
    EXPECT_LT(saved.indexOf("\"LOW\""), saved.indexOf("\"MID\""));
}

TEST_F(MemoryMapEditTest, RegisterGroupShowsItsEndAddressReadOnly)
{
    open(copyOf(QStringLiteral(ORV_TEST_DATA "/registers.xml")), true);
    // Selecting the row is what fills the Properties window; no separate call is needed.
    editor->setCurrentItem(row(QStringLiteral("Timer")));
    ASSERT_NE(host.list, nullptr);
    EXPECT_EQ(host.setKey, QStringLiteral("focused-editor-properties"));
    EXPECT_EQ(host.setName, QStringLiteral("Timer Properties"));
    PropertyValue* end = host.value("end address");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->stringValue(), QStringLiteral("0x21f"));
    EXPECT_TRUE(end->isReadOnly());
    EXPECT_FALSE(host.value("name")->isReadOnly());
    EXPECT_TRUE(host.value("type")->isReadOnly());
    // The edit goes through the property value into the node, and the row has to take the new name
    // at once, since row() searches the displayed text.
    host.value("name")->setStringValue(QStringLiteral("Timer_A"));
    EXPECT_EQ(row(QStringLiteral("Timer_A")) != nullptr, true);
    EXPECT_TRUE(editor->isModified());
    editor->properties();
    // Exactly one entry: selecting the row handed over the sheet without asking for it to be
    // shown, and properties() asked once.
    EXPECT_EQ(host.shown, QStringList { QStringLiteral("focused-editor-properties") });
    // Destroyed inside the test so that the removal can be checked; the reset in TearDown then
    // finds nothing to do.
    editor.reset();
    EXPECT_EQ(host.removed, QStringList { QStringLiteral("focused-editor-properties") });
}

TEST_F(MemoryMapEditTest, UndoAndRedoOfDeletingARegisterWithFieldsAndNoneAfterSave)
{
    const QString name = copyOf(QStringLiteral(ORV_TEST_DATA "/registers.xml"));
    open(name, true);
    editor->setCurrentItem(row(QStringLiteral("HIGH")));
    editor->del();
    EXPECT_EQ(row(QStringLiteral("HIGH")), nullptr);
    // One, although HIGH has two fields: the deleted row is kept whole, with its fields below it,
    // and counts once. That is how undo can bring MODE and EN back.
    EXPECT_EQ(editor->detachedCount(), 1);
    EXPECT_TRUE(editor->isCommandEnabled(38));
    editor->undo();
    ASSERT_NE(row(QStringLiteral("HIGH")), nullptr);
    EXPECT_EQ(names(row(QStringLiteral("HIGH"))), QStringList({ "MODE", "EN" }));
    editor->redo();
    EXPECT_EQ(row(QStringLiteral("HIGH")), nullptr);
    EXPECT_EQ(row(QStringLiteral("MODE")), nullptr);
    ASSERT_TRUE(editor->save());
    EXPECT_FALSE(editor->isCommandEnabled(38));
    EXPECT_FALSE(editor->isCommandEnabled(39));
    // A save ends the history, so the rows kept for undo are freed with it and pointers to them
    // must not be used again.
    EXPECT_EQ(editor->detachedCount(), 0);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("HIGH"));
}

TEST_F(MemoryMapEditTest, RegisterPastedUnderASectionAddsNothingAndTwiceUnderAGroupAddsTwo)
{
    open(copyOf(QStringLiteral(ORV_TEST_DATA "/registers.xml")), true);
    editor->setCurrentItem(row(QStringLiteral("HIGH")));
    editor->copy();
    ASSERT_NE(MemoryMapEdit::clipboard(), nullptr);
    // Built directly under RAM, giving the test a section row to paste into; the parent row owns
    // it.
    auto* section = new MemoryMapViewItem(
        row(QStringLiteral("RAM")), new MemoryMapElement(MemoryMapElement::ProgramSection));
    editor->setCurrentItem(section);
    editor->paste();
    EXPECT_EQ(section->childCount(), 0);
    // A paste that adds no row still marks the document changed.
    EXPECT_TRUE(editor->isModified());
    editor->setCurrentItem(row(QStringLiteral("Timer")));
    editor->paste();
    editor->paste();
    // The clipboard keeps its tree after a paste, so it can be used again, and the copies keep the
    // same name.
    EXPECT_EQ(names(row(QStringLiteral("Timer"))), QStringList({ "HIGH", "HIGH" }));
}

TEST_F(MemoryMapEditTest, PositionTextFollowsTheState)
{
    const QString name = copyOf(QStringLiteral(ORV_TEST_DATA "/registers.xml"));
    open(name, true);
    const QString native = QDir::toNativeSeparators(name);
    EXPECT_EQ(
        editor->positionText(), QStringLiteral("Ready to edit ( ") + native + QStringLiteral(" )"));
    editor->setCurrentItem(row(QStringLiteral("LOW")));
    editor->del();
    EXPECT_EQ(editor->positionText(), QStringLiteral("Editing ( ") + native + QStringLiteral(" )"));
}

TEST_F(MemoryMapEditTest, RegisterCommandsReachTheWatchAndMemoryWindows)
{
    open(copyOf(QStringLiteral(ORV_TEST_DATA "/registers.xml")), true);
    auto* high = static_cast<MemoryMapViewItem*>(row(QStringLiteral("HIGH")));
    QStringList entries;
    // Replaces running the menu, which would block, and reads the entries while the menu exists.
    // Separators are noted as "-".
    MemoryMapEdit::setMenuRunner([&](QMenu* menu, const QPoint&) {
        for (QAction* action : menu->actions())
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    });
    editor->contextMenuRequested(high, QPoint(), 0);
    // Just the first four entries are compared, so commands further down can change without
    // breaking this test.
    EXPECT_EQ(
        entries.mid(0, 4), QStringList({ "New &Bit Field", "-", "Add To &Watch Window", "-" }));
    EXPECT_EQ(editor->contextItem(), high);
    // Both commands act on the context row, which stays set after the menu is done; HIGH is never
    // made the current row here.
    editor->addToWatch();
    editor->locateMemory();
    EXPECT_EQ(host.watches,
        QStringList { QStringLiteral("HIGH=") + high->element->registerExpression() });
    EXPECT_EQ(host.memory, QStringList { QStringLiteral("120+2") });
}

TEST_F(MemoryMapEditTest, OpenAsksForAFileAndOpensEveryRow)
{
    const QString name = copyOf(QStringLiteral(ORV_TEST_DATA "/registers.xml"));
    FileChooserRequest asked;
    setFileChooser([&](const FileChooserRequest& request) {
        asked = request;
        return name;
    });
    editor = std::make_unique<MemoryMapEdit>(nullptr, "map", Qt::WindowFlags(), true);
    EXPECT_TRUE(editor->load());
    // Reset here because TearDown leaves the file chooser alone. The checks before it are EXPECT,
    // not ASSERT, so this line is reached even when one fails.
    setFileChooser({});
    EXPECT_EQ(asked.caption, QStringLiteral("Open"));
    EXPECT_EQ(asked.filter, QStringLiteral("*.xml"));
    EXPECT_TRUE(row(QStringLiteral("HIGH"))->isExpanded());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("registers.xml"));
}

// Mends.

TEST_F(MemoryMapEditTest, FailedSaveWarnsAndKeepsEverything)
{
    const QString name = copyOf(QStringLiteral(ORV_TEST_DATA "/registers.xml"));
    open(name, true);
    editor->setCurrentItem(row(QStringLiteral("HIGH")));
    editor->del();
    // The parent folders don't exist, so opening for writing fails whatever rights the test runs
    // with.
    const QString unwritable = dir.filePath(QStringLiteral("missing/folder/map.xml"));
    EXPECT_FALSE(editor->saveTo(unwritable));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front(), QStringLiteral("Can't open %1 for writing").arg(unwritable));
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(editor->undoList().size(), 1);
    EXPECT_EQ(editor->detachedCount(), 1);
    EXPECT_EQ(editor->path().toString(), name);
    // Undo after the failed save proves that the detached row was not freed: the undo record
    // points straight at it.
    editor->undo();
    EXPECT_EQ(names(row(QStringLiteral("HIGH"))), QStringList({ "MODE", "EN" }));
}

TEST_F(MemoryMapEditTest, FailedLoadLeavesDocumentRowsAndHistory)
{
    const QString name = copyOf(QStringLiteral(ORV_TEST_DATA "/registers.xml"));
    open(name, true);
    editor->setCurrentItem(row(QStringLiteral("LOW")));
    editor->del();
    messages.clear();
    const QString broken = dir.filePath(QStringLiteral("broken.xml"));
    {
        // The inner block closes the file at its end, so the truncated text is on disk before the
        // editor reads it.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Root name=\"x\"><MemorySegment");
    }
    CodeEditPromptHandlers handlers;
    handlers.message = [](const CodeEditMessage&) { return 1; };
    setCodeEditPromptHandlers(handlers);
    // Two ways to fail: a file that exists but breaks off inside a tag, and one that isn't there.
    EXPECT_FALSE(editor->load(Path(broken)));
    EXPECT_FALSE(editor->load(Path(dir.filePath(QStringLiteral("absent.xml")))));
    EXPECT_EQ(editor->path().toString(), name);
    EXPECT_EQ(editor->undoList().size(), 1);
    EXPECT_NE(row(QStringLiteral("HIGH")), nullptr);
    // The undo record points at rows, so this works only if neither failed load replaced them.
    editor->undo();
    EXPECT_NE(row(QStringLiteral("LOW")), nullptr);
    ASSERT_TRUE(editor->save());
}

TEST_F(MemoryMapEditTest, AWidgetCloseAsksAboutUnsavedChanges)
{
    // A tab group's close button closes its page as a plain widget: Cancel keeps the edited
    // map open, No closes it, and each close asks once.
    open(copyOf(QStringLiteral(ORV_TEST_DATA "/registers.xml")), true);
    editor->show();
    editor->setCurrentItem(row(QStringLiteral("LOW")));
    editor->del();
    // Cancel (2) comes first because No (1) leaves the window closed, with nothing left to ask
    // about.
    for (int button : { 2, 1 }) {
        int asked = 0;
        CodeEditPromptHandlers handlers;
        handlers.message = [&](const CodeEditMessage&) {
            ++asked;
            return button;
        };
        setCodeEditPromptHandlers(handlers);
        // Qualified because the editor's own close() hides the widget's; this one reaches the
        // editor just through its close event.
        EXPECT_EQ(editor->QWidget::close(), button == 1) << button;
        EXPECT_EQ(editor->isVisible(), button != 1) << button;
        EXPECT_EQ(asked, 1) << button;
    }
}

TEST_F(MemoryMapEditTest, ContextRowFreedBySaveIsForgotten)
{
    open(copyOf(QStringLiteral(ORV_TEST_DATA "/registers.xml")), true);
    // The context row is the field MODE, while the row deleted below is its parent HIGH. The save
    // frees both, so the editor has to forget a context row anywhere inside a freed tree, not just
    // at its top.
    auto* high = static_cast<MemoryMapViewItem*>(row(QStringLiteral("MODE")));
    MemoryMapEdit::setMenuRunner([](QMenu*, const QPoint&) {});
    editor->contextMenuRequested(high, QPoint(), 0);
    editor->setCurrentItem(row(QStringLiteral("HIGH")));
    editor->del();
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(editor->contextItem(), nullptr);
    // With no context row both commands do nothing, even if another row is current.
    editor->locateMemory();
    editor->addToWatch();
    EXPECT_TRUE(host.memory.isEmpty());
    EXPECT_TRUE(host.watches.isEmpty());
}

} // namespace
