// The whole command table against its rows as written down (tests/data/command-rows.md),
// read here independently of the table's own code, and the default keys pressed for real.

#include "ide/commands/Actions.h"

#include "core/EnvironmentSettings.h"
#include "core/ProductIdentity.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/settings/PropertyAction.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"

#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalMapper>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One row: the cells as written, quotes and backquotes taken off.
struct CommandRow {
    // Counted from 1 in the data file, for failure messages.
    int line = 0;
    // Empty for a command without an object name, written (none) in the table.
    QString name;
    QString menuText;
    // Empty where the short text follows from the menu text; reduced() then gives the expected
    // value.
    QString text;
    // One key sequence, or two parted by " / ", the second being the alternate. This cell is only
    // trimmed.
    QString keys;
    QString icon;
    QString statusTip;
    // Free text that the tests search for set phrases: the kind of command, its group, setting,
    // tool tip and what's-this text. Rewording a note can therefore change what is checked. Its
    // quotes are kept, since spelled() and the patterns need them.
    QString notes;
};

// Takes off one pair of matching marks. Blanks outside the marks go and those inside stay, so a
// text that begins with a blank has to be quoted.
QString unquoted(QString cell)
{
    cell = cell.trimmed();
    // A lone quote both starts and ends with itself; the size check keeps it from being taken for
    // a pair and lost.
    if (cell.size() >= 2
        && ((cell.startsWith('"') && cell.endsWith('"'))
            || (cell.startsWith('`') && cell.endsWith('`'))))
        return cell.mid(1, cell.size() - 2);
    return cell;
}

// Returns the rows from top to bottom, the order in which the commands are compared. A file that
// cannot be opened gives no rows, which the tests notice by the row count or by the clashes they
// expect.
std::vector<CommandRow> readRows()
{
    QFile file(QStringLiteral(ORV_TEST_DATA "/command-rows.md"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    std::vector<CommandRow> rows;
    int line = 0;
    while (!file.atEnd()) {
        // Counted before anything is skipped, so that row.line matches the file.
        ++line;
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        // Other lines are passed over without a failure, so a row whose name loses its backquote
        // drops out and shows only in the row count.
        if (!text.startsWith(QLatin1String("| `")) && !text.startsWith(QLatin1String("| (none)")))
            continue;
        // Cuts the outer bars first, since split() would otherwise add an empty cell at either
        // end: "| a | b |" becomes " a | b " and gives two cells. A bar inside a cell would split
        // it, which the count below reports.
        const QStringList cells = text.mid(1, text.size() - 2).split('|');
        if (cells.size() != 7) {
            // Does not end the test, so later malformed rows are reported in the same run.
            ADD_FAILURE() << "line " << line << " has " << cells.size() << " cells";
            continue;
        }
        CommandRow row;
        row.line = line;
        row.name = cells[0].trimmed() == QLatin1String("(none)") ? QString() : unquoted(cells[0]);
        // A menu text writes its tab, before a key hint, as "\t".
        row.menuText = unquoted(cells[1]).replace(QLatin1String("\\t"), QLatin1String("\t"));
        row.text = unquoted(cells[2]);
        row.keys = cells[3].trimmed();
        row.icon = unquoted(cells[4]);
        row.statusTip = unquoted(cells[5]);
        row.notes = cells[6].trimmed();
        rows.push_back(row);
    }
    return rows;
}

const QString builtAtRunTime = QStringLiteral("built at run time (Notes)");

// A text the notes spell out of quoted pieces and the product's names, such as
// "the product's short name followed by " &Help"": everything up to the next ";" that is
// outside quotes, after the given lead-in.
QString spelled(const QString& notes, const QString& leadIn, const QString& description = {})
{
    // A missing lead-in gives an empty text, which fails against a command that has one.
    const qsizetype start = notes.indexOf(leadIn);
    if (start < 0)
        return {};
    QString result;
    bool quoted = false;
    QString piece;
    QString words;
    // Turns the unquoted words gathered so far into at most one text and starts afresh. Words that
    // name nothing known, such as a lone "and", add nothing.
    auto flushWords = [&] {
        if (words.contains(QLatin1String("the product's short name")))
            result += QString::fromUtf8(productShortName());
        else if (words.contains(QLatin1String("the product name")))
            result += QString::fromUtf8(productName());
        else if (words.contains(QLatin1String("description")))
            result += description;
        words.clear();
    };
    // Walks the notes in two states, inside and outside quotes. For the example above, the words
    // up to "followed by" add the short name, then the quoted piece adds its text with the leading
    // blank, and a semicolon or the end of the notes stops the walk.
    for (qsizetype at = start + leadIn.size(); at < notes.size(); ++at) {
        const QChar c = notes.at(at);
        // In quotes a semicolon is part of the text and ends nothing. The piece is added at its
        // closing quote.
        if (quoted) {
            if (c == '"') {
                result += piece;
                piece.clear();
                quoted = false;
            } else {
                piece += c;
            }
            continue;
        }
        if (c == ';')
            break;
        if (c == '"') {
            // Words before a quote come before it in the result, so they are settled first.
            flushWords();
            quoted = true;
        } else {
            words += c;
            // A flush adds one name at most, so joined names must be flushed apart: "the product
            // name and the product's short name" would otherwise give the short name alone.
            if (words.endsWith(QLatin1String(" and ")) || words.endsWith(QLatin1String(" + "))
                || words.endsWith(QLatin1String(" followed by ")) || words.endsWith(','))
                flushWords();
        }
    }
    // A name may stand last, with no quote or connecting word after it to flush it.
    flushWords();
    return result;
}

// The short text of a row with an empty Text cell.
QString reduced(QString menuText)
{
    // The key hint goes first, since with it in place the text would not end in the dots removed
    // below: "&Open...", a tab and "Ctrl+O" give "Open". Actions::reducedText() is not called, so
    // a mistake there shows up as a mismatch.
    menuText = menuText.section('\t', 0, 0);
    menuText.remove(QStringLiteral("%1"));
    menuText.remove('&');
    if (menuText.endsWith(QLatin1String("...")))
        menuText.chop(3);
    return menuText;
}

QKeySequence keysOf(const QString& cell)
{
    if (cell.isEmpty() || cell == QLatin1String("(none)"))
        return {};
    return QKeySequence::fromString(cell, QKeySequence::PortableText);
}

QString portable(const QKeySequence& keys)
{
    return keys.toString(QKeySequence::PortableText);
}

bool isToggle(const CommandRow& row)
{
    // Matches the word only as a note of its own between semicolons: "x; toggle; y" counts,
    // "toggles the view" does not. A property-bound row is checkable without saying so.
    static const QRegularExpression toggle(QStringLiteral("(^|; )toggle(;|$)"));
    return row.notes.contains(QLatin1String("property-bound"))
        || toggle.match(row.notes).hasMatch();
}

// The main window with its settings and command table, as the program makes them.
struct Table {
    Table()
        : settings(std::make_unique<EnvironmentSettings>())
    {
        // Comes before the Actions are made, whose property commands are bound to these
        // properties.
        settings->defineProperties(QStringLiteral("/opt/orvane"));
        window = std::make_unique<QMainWindow>();
        window->resize(400, 300);
        actions = new Actions(window.get());
    }

    // The commands in the main window's child order, group members where their group stands.
    QList<QAction*> commands() const
    {
        // Child order is construction order, the order of the rows. A group is one child of the
        // window and its members are not, so they are put in at its place; leaving them out would
        // shift every later row against its command.
        QList<QAction*> result;
        for (QObject* child : window->children()) {
            if (auto* action = qobject_cast<QAction*>(child))
                result << action;
            else if (auto* group = qobject_cast<QActionGroup*>(child))
                result << group->actions();
        }
        return result;
    }

    // Declared before the window so that it outlives the commands bound to it.
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<QMainWindow> window;
    Actions* actions;
};

// "<b>", a title without blanks, an optional place, "</b><p>", sentences ending in ".".
const QRegularExpression whatsThisForm(
    QStringLiteral("^<b>[^ <]+?(&nbsp;\\([^ "
                   "<]+&nbsp;(Menu|Toolbar|Window)\\))?</b><p>[^<]*(<b>[^<]*</b>[^<]*)*\\.$"));

} // namespace

TEST(CommandRows, EveryCommandMatchesItsRowInConstructionOrder)
{
    const std::vector<CommandRow> rows = readRows();
    // Fatal, because an unreadable file gives 0 rows and there would be nothing to compare. A new
    // command needs its row and a higher number here.
    ASSERT_EQ(rows.size(), 415u);
    Table table;
    Actions* actions = table.actions;
    const QList<QAction*> commands = table.commands();
    // Rows and commands are paired by position, so with unequal counts the comparisons after the
    // gap would mean nothing and the index could run past the end.
    ASSERT_EQ(qsizetype(rows.size()), commands.size());

    for (size_t i = 0; i < rows.size(); ++i) {
        const CommandRow& row = rows[i];
        QAction* command = commands[qsizetype(i)];
        auto* vindle = qobject_cast<VindleAction*>(command);
        SCOPED_TRACE(QStringLiteral("line %1 %2").arg(row.line).arg(row.name).toStdString());
        ASSERT_NE(vindle, nullptr);
        EXPECT_EQ(command->objectName(), row.name);

        const QString menuText = row.menuText == builtAtRunTime
            ? spelled(row.notes, QStringLiteral("menu text: "))
            : row.menuText;
        EXPECT_EQ(vindle->menuTextTemplate(), menuText);
        // An empty argument takes the place marker out, as before any argument is set.
        EXPECT_EQ(command->text(), VindleAction::expandMenuText(menuText, QString()));
        EXPECT_EQ(command->iconText(), row.text.isEmpty() ? reduced(menuText) : row.text);

        // Splits on a slash with blanks around it, so a slash that is itself a key, as in "Ctrl+R,
        // /", is not cut. An empty cell still gives one empty part, so keys[0] exists.
        const QStringList keys = row.keys.split(QStringLiteral(" / "));
        EXPECT_EQ(portable(command->shortcut()), portable(keysOf(keys[0])));
        EXPECT_EQ(portable(vindle->alternateAccel()),
            keys.size() > 1 ? portable(keysOf(keys[1])) : QString());

        if (row.icon.isEmpty()) {
            EXPECT_TRUE(command->icon().isNull());
        } else {
            const QPixmap* image = embeddedImage(row.icon);
            ASSERT_NE(image, nullptr) << row.icon.toStdString();
            // Asks for the image's own size, so that no scaling alters the pixels compared.
            EXPECT_EQ(command->icon().pixmap(image->size()).toImage(), image->toImage());
        }

        const QString statusTip = row.statusTip == builtAtRunTime
            ? spelled(row.notes, QStringLiteral("status tip "))
            : row.statusTip;
        EXPECT_EQ(command->statusTip(), statusTip);

        // The kind.
        EXPECT_EQ(qobject_cast<DeferredVindleAction*>(command) != nullptr,
            row.notes.contains(QLatin1String("deferred")));
        // The number in the notes is the position in buildCommands, counted from 0.
        static const QRegularExpression buildNumber(QStringLiteral("build number (\\d+)"));
        if (const auto match = buildNumber.match(row.notes); match.hasMatch()) {
            EXPECT_EQ(actions->buildCommands.at(match.captured(1).toUInt()), command);
        }
        static const QRegularExpression boundTo(
            QStringLiteral("property-bound to [`\"]([^`\"]+)[`\"]"));
        // Also used further down, where a what's-this text may need the setting's description.
        auto* bound = qobject_cast<PropertyAction*>(command);
        if (const auto match = boundTo.match(row.notes); match.hasMatch()) {
            ASSERT_NE(bound, nullptr);
            EXPECT_EQ(bound->setting()->propertyClass()->name(), match.captured(1));
        } else {
            // The other direction: a command bound to a setting must say so in its row.
            EXPECT_EQ(bound, nullptr);
        }
        EXPECT_EQ(command->isCheckable(), isToggle(row));
        const bool member = row.notes.contains(QLatin1String("member of the"));
        auto* group = qobject_cast<QActionGroup*>(command->parent());
        EXPECT_EQ(group != nullptr, member);
        // A member's parent is its group, any other command's parent is the window. The cast gives
        // both arms a common pointer type.
        EXPECT_EQ(command->parent(), member ? static_cast<QObject*>(group) : table.window.get());
        if (group) {
            EXPECT_TRUE(group->isExclusive());
        }

        // The tool tip where the notes give it.
        static const QRegularExpression toolTip(QStringLiteral("tool tip \"([^\"]*)\""));
        // Rows that say nothing of a tool tip are not checked for one.
        if (const auto match = toolTip.match(row.notes); match.hasMatch()) {
            EXPECT_EQ(command->toolTip(), match.captured(1));
        } else if (row.notes.contains(QLatin1String("tool tip its description"))) {
            EXPECT_EQ(command->toolTip(), statusTip);
        }

        // The what's-this text.
        const QString whatsThis = command->whatsThis();
        const QString description
            = bound ? bound->setting()->propertyClass()->description() : QString();
        // Group 1 is the first quoted piece and group 2 the rest of the notes, which tells whether
        // the description follows.
        static const QRegularExpression exact(QStringLiteral("what's-this: \"([^\"]*)\"(.*)$"));
        static const QRegularExpression plainSentence(
            QStringLiteral("plain sentence \"([^\"]*)\""));
        // The first phrase found decides, so the order of the branches counts. A row with none of
        // these phrases reaches the last two: with a status tip it needs a what's-this text in the
        // common form, without one it must have none.
        if (row.notes.contains(QLatin1String("no what's-this"))) {
            EXPECT_TRUE(whatsThis.isEmpty());
        } else if (const auto sentence = plainSentence.match(row.notes); sentence.hasMatch()) {
            EXPECT_EQ(whatsThis, sentence.captured(1));
        } else if (row.notes.contains(QLatin1String("plain what's-this"))) {
            // The status tip as a sentence, with the changes the notes name.
            QString sentence = statusTip;
            // For "beginning with Shows in place of Show all", the first 8 characters of the
            // status tip give way to "Shows". The replacement goes by length, so the tip has to
            // begin with the words named.
            static const QRegularExpression inPlace(
                QStringLiteral("beginning with (\\w+) in place of (\\w+ \\w+)"));
            if (const auto match = inPlace.match(row.notes); match.hasMatch())
                sentence.replace(0, match.captured(2).size(), match.captured(1));
            // The words named are added after a blank, ahead of the stop that closes the sentence:
            // "Saves it" with "to disk" becomes "Saves it to disk."
            static const QRegularExpression before(
                QStringLiteral("with ([\\w ]+) before its full stop"));
            if (const auto match = before.match(row.notes); match.hasMatch())
                sentence += ' ' + match.captured(1);
            EXPECT_EQ(whatsThis, sentence + '.');
        } else if (row.notes.contains(QLatin1String("the what's-this ends with"))) {
            // The notes give only the ending here, so the rest of the text is held to the common
            // form alone.
            EXPECT_TRUE(whatsThisForm.match(whatsThis).hasMatch()) << whatsThis.toStdString();
            EXPECT_TRUE(whatsThis.endsWith(
                spelled(row.notes, QStringLiteral("the what's-this ends with "))));
        } else if (const auto given = exact.match(row.notes); given.hasMatch()) {
            EXPECT_TRUE(whatsThisForm.match(whatsThis).hasMatch()) << whatsThis.toStdString();
            const QString text = given.captured(1);
            // A quoted text without a title is the part after the title, and the title itself is
            // then checked by the form only.
            if (!text.startsWith(QLatin1String("<b>"))) {
                EXPECT_TRUE(whatsThis.endsWith(QStringLiteral("</b><p>") + text));
            } else if (given.captured(2).startsWith(QLatin1String(" followed by"))) {
                // The quoted piece holds the beginning; the description comes from the property,
                // not from the notes.
                EXPECT_EQ(whatsThis, text + description);
            } else {
                // The quoted piece may be one of several, so the whole text is put together by
                // spelled().
                EXPECT_EQ(whatsThis, spelled(row.notes, QStringLiteral("what's-this: ")));
            }
        } else if (!statusTip.isEmpty()) {
            EXPECT_TRUE(whatsThisForm.match(whatsThis).hasMatch()) << whatsThis.toStdString();
        } else {
            EXPECT_TRUE(whatsThis.isEmpty());
        }
    }
}

TEST(CommandRows, NoTwoBoundKeysClashButTheTwoKeptAlternates)
{
    // Every sequence a row binds; a chord that is another's first keys clashes as well,
    // since the toolkit would wait for the longer one.
    QMap<QString, QStringList> owners;
    for (const CommandRow& row : readRows()) {
        for (const QString& cell : row.keys.split(QStringLiteral(" / "))) {
            // Primary and alternate keys count alike. Filing them under their portable text makes
            // two spellings of one sequence meet in the same entry.
            const QKeySequence keys = keysOf(cell.trimmed());
            if (!keys.isEmpty())
                owners[portable(keys)] << row.name;
        }
    }
    QStringList clashes;
    // The map is sorted by key text, so the list comes out in a fixed order and can be compared as
    // a whole.
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        if (it.value().size() > 1)
            clashes << it.key() + QStringLiteral(": ") + it.value().join(' ');
        const QKeySequence keys = QKeySequence::fromString(it.key(), QKeySequence::PortableText);
        for (auto other = owners.cbegin(); other != owners.cend(); ++other) {
            const QKeySequence longer
                = QKeySequence::fromString(other.key(), QKeySequence::PortableText);
            if (longer.count() > keys.count() && longer.matches(keys) == QKeySequence::PartialMatch)
                clashes << it.key() + QStringLiteral(" begins ") + other.key();
        }
    }
    // The comparison is exact: a further shared sequence fails, and so does the disappearance of
    // one of these two pairs, which calls for an update here.
    EXPECT_EQ(clashes,
        QStringList({ "Ctrl+T, A: DebugAssemblyMode DebugAutoStep",
            "Ctrl+T, I: DebugInterleavedMode DebugStepInto" }));
}

namespace {

// The main window shown and active, a plain widget of it holding the focus (an editor
// would take its own cut and paste keys first); every command's activations are recorded
// by name.
struct Pressing : Table {
    // The window has to be shown and active before keys are sent, as the toolkit matches shortcuts
    // for the active window.
    Pressing()
    {
        edit = new QWidget(window.get());
        edit->setFocusPolicy(Qt::StrongFocus);
        window->setCentralWidget(edit);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Not an ASSERT, since those return from the function they stand in and cannot be used in
        // a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        edit->setFocus();
        // Connects every command, so a wrong or a second one fired by a key is seen too. The slots
        // hold this, so the object has to stay where it was made.
        for (QAction* command : commands()) {
            auto* vindle = qobject_cast<VindleAction*>(command);
            QObject::connect(vindle, &VindleAction::activated, vindle,
                [this, vindle] { fired << vindle->objectName(); });
        }
    }

    // Returns what this call fired, in order. The keys of a chord go in as separate clicks, as
    // when typed, so a chord left unfinished is still pending at the next call.
    QStringList press(const QList<QKeyCombination>& keys, QWidget* target = nullptr)
    {
        fired.clear();
        for (const QKeyCombination& key : keys)
            QTest::keyClick(target ? target : edit, key.key(), key.keyboardModifiers());
        return fired;
    }

    // The default target of press(); owned by the window as its central widget.
    QWidget* edit = nullptr;
    QStringList fired;
};

// Flags rather than single enumerators, so they combine with each other and, ORed with a Qt::Key,
// give a QKeyCombination.
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers none = Qt::NoModifier;

} // namespace

TEST(CommandRows, KeyChordsFireTheirCommand)
{
    Pressing window;
    struct Case {
        QList<QKeyCombination> keys;
        QStringList fired;
    };
    const Case cases[] = {
        { { ctrl | Qt::Key_K, none | Qt::Key_A }, { "FileSaveAs" } },
        { { ctrl | Qt::Key_K, ctrl | Qt::Key_R }, { "EditToggleReadOnly" } },
        { { ctrl | Qt::Key_K, none | Qt::Key_R, none | Qt::Key_V }, { "EditPasteAll" } },
        { { ctrl | Qt::Key_K, none | Qt::Key_L }, { "EditTransposeLines" } },
        { { ctrl | Qt::Key_K, ctrl | Qt::Key_J, none | Qt::Key_L }, { "EditAlignLeft" } },
        { { ctrl | Qt::Key_T, none | Qt::Key_F5 }, { "BuildAndDebug" } },
        { { ctrl | Qt::Key_T, none | Qt::Key_M, none | Qt::Key_3 }, { "ShowMemory3Window" } },
        { { ctrl | Qt::Key_T, none | Qt::Key_M }, {} },
        { { none | Qt::Key_Escape }, {} },
        { { ctrl | Qt::Key_Q, none | Qt::Key_5 }, { "BookmarkGoTo5" } },
        { { ctrl | Qt::Key_K, none | Qt::Key_0 }, { "BookmarkClear" } },
        { { Qt::AltModifier | Qt::Key_F1, none | Qt::Key_S }, { "HelpSearch" } },
        { { none | Qt::Key_Search }, { "HelpSearch" } },
        { { ctrl | Qt::Key_R, none | Qt::Key_Slash }, { "SourceControlShowDiffs" } },
        { { ctrl | Qt::Key_T, none | Qt::Key_I }, { "DebugInterleavedMode" } },
        { { ctrl | Qt::Key_T, none | Qt::Key_A }, { "DebugAssemblyMode" } },
        { { shift | Qt::Key_Delete }, { "EditCut" } },
        { { ctrl | shift | Qt::Key_Slash }, { "EditUncomment" } },
        { { ctrl | shift | Qt::Key_Question }, { "EditUncomment" } },
        { { ctrl | shift | Qt::Key_8 }, { "EditToggleVisibleWhitespace" } },
        { { ctrl | shift | Qt::Key_Asterisk }, { "EditToggleVisibleWhitespace" } },
        { { none | Qt::Key_Tab }, { "EditIndent" } },
        { { shift | Qt::Key_Backtab }, { "EditOutdent" } },
        { { none | Qt::Key_F5 }, { "DebugGo" } },
        { { ctrl | Qt::Key_T, none | Qt::Key_Period }, { "DebugSetNextStatement" } },
        { { ctrl | Qt::Key_Q, ctrl | Qt::Key_Q }, { "ToolCheckSyntax" } },
        { { ctrl | Qt::Key_L, none | Qt::Key_B }, { "HTMLBold" } },
        { { ctrl | Qt::Key_L, none | Qt::Key_Z }, {} },
        { { none | Qt::Key_F2 }, { "BookmarkNextInDocument" } },
        { { Qt::AltModifier | Qt::Key_F2 }, { "BookmarkNext" } },
        { { none | Qt::Key_Refresh }, { "ViewRefresh" } },
        { { none | Qt::Key_Favorites }, { "ShowFavoritesWindow" } },
        { { ctrl | Qt::Key_Favorites }, { "AddToFavorites" } },
        { { none | Qt::Key_HomePage }, { "WebBrowserHome" } },
    };
    for (const Case& c : cases) {
        QStringList keys;
        for (const QKeyCombination& key : c.keys)
            keys << portable(QKeySequence(key));
        EXPECT_EQ(window.press(c.keys), c.fired) << keys.join(", ").toStdString();
    }
    // Assembly mode was pressed after interleaved mode, so it is the one left checked. The auto
    // step command bound to the same keys must not have been touched.
    EXPECT_TRUE(window.actions->debugAssemblyMode->isChecked());
    EXPECT_FALSE(window.actions->debugAutoStep->isChecked());

    // Disabling has to silence both keys, the shortcut Ctrl+X and the alternate Shift+Del.
    window.actions->editCut->setEnabled(false);
    EXPECT_EQ(window.press({ shift | Qt::Key_Delete }), QStringList());
    EXPECT_EQ(window.press({ ctrl | Qt::Key_X }), QStringList());
}

TEST(CommandRows, TabIsTheMainWindowsOnlyWhileItHoldsTheFocus)
{
    Pressing window;
    // Lives on the stack although the window is its parent. Being declared after the fixture it is
    // destroyed first and leaves the window's children; in the other order the window would delete
    // it.
    QDialog dialog(window.window.get());
    auto* first = new QLineEdit(&dialog);
    auto* second = new QLineEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(first);
    layout->addWidget(second);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    first->setFocus();
    // In a dialog Tab keeps its usual work of moving the focus, so EditIndent does not fire and
    // the second field is reached. Backtab goes back the same way.
    EXPECT_EQ(window.press({ none | Qt::Key_Tab }, first), QStringList());
    EXPECT_EQ(QApplication::focusWidget(), second);
    EXPECT_EQ(window.press({ shift | Qt::Key_Backtab }, second), QStringList());
    EXPECT_EQ(QApplication::focusWidget(), first);
    dialog.hide();

    auto* dock = new QDockWidget(QStringLiteral("Find"), window.window.get());
    auto* inDock = new QLineEdit(dock);
    dock->setWidget(inDock);
    window.window->addDockWidget(Qt::LeftDockWidgetArea, dock);
    // Floating makes the dock a top-level window of its own.
    dock->setFloating(true);
    dock->show();
    QApplication::setActiveWindow(dock);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dock));
    inDock->setFocus();
    EXPECT_EQ(window.press({ none | Qt::Key_Tab }, inDock), QStringList());
    // Other keys of the main window still reach it from a floating window.
    EXPECT_EQ(window.press({ none | Qt::Key_F5 }, inDock), QStringList({ "DebugGo" }));

    // Docked again, the same field lies in the main window, and Tab goes to the command even
    // though a line edit has the focus.
    dock->setFloating(false);
    QApplication::setActiveWindow(window.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window.get()));
    inDock->setFocus();
    EXPECT_EQ(window.press({ none | Qt::Key_Tab }, inDock), QStringList({ "EditIndent" }));
}

TEST(CommandRows, TheDeferredRunDeliversEachBuildNumber)
{
    Table table;
    // Wired as the main window wires them: one mapper, the position in the run as the number.
    QSignalMapper mapper;
    QList<int> delivered;
    QObject::connect(&mapper, &QSignalMapper::mappedInt, &mapper,
        [&delivered](int number) { delivered << number; });
    for (int number = 0; number < int(table.actions->buildCommands.size()); ++number) {
        DeferredVindleAction* command = table.actions->buildCommands.at(size_t(number));
        ASSERT_NE(command, nullptr) << number;
        // The empty qOverload picks the map() without arguments, which finds the number by the
        // object that sent the signal.
        QObject::connect(command, &DeferredVindleAction::deferredActivated, &mapper,
            qOverload<>(&QSignalMapper::map));
        mapper.setMapping(command, number);
    }
    QList<int> expected;
    // No event loop runs here and no events are processed before the comparison, so each trigger()
    // has to deliver before it returns. The 27 is written out, so the expected list does not
    // follow the table's size.
    for (int number = 0; number < 27; ++number) {
        table.actions->buildCommands.at(size_t(number))->trigger();
        expected << number;
    }
    EXPECT_EQ(delivered, expected);

    delivered.clear();
    table.actions->exportBuildSelection->trigger();
    table.actions->exportBuildSelectionOnly->trigger();
    // The positions of the two export commands in buildCommands; reordering it changes these
    // numbers.
    EXPECT_EQ(delivered, QList<int>({ 18, 26 }));
    EXPECT_EQ(table.actions->exportBuildSelection->text(), "E&xport Build");
    EXPECT_EQ(table.actions->exportBuildSelectionOnly->text(), "E&xport Build (selection only)");

    // Of two commands with one name the registry finds the later, fireByName the earlier.
    EXPECT_EQ(findGuiObject(QStringLiteral("ExportBuildSelectionOnly")),
        table.actions->exportBuildSelectionOnly);
    EXPECT_EQ(findGuiObject(QStringLiteral("BuildRebuildSelectionOnly")),
        table.actions->buildRebuildSelectionOnly);
    delivered.clear();
    table.actions->fireByName(QStringLiteral("ExportBuildSelectionOnly"));
    table.actions->fireByName(QStringLiteral("BuildRebuildSelectionOnly"));
    // Two commands share each name. The registry gave the export command at 26, while firing by
    // name reaches the one at 18, which is exportBuildSelection; the earlier rebuild command is at
    // 16.
    EXPECT_EQ(delivered, QList<int>({ 18, 16 }));
}

TEST(CommandRows, EditSolutionAsTextIsReachedOnlyThroughItsField)
{
    Table table;
    VindleAction* edit = table.actions->editSolutionAsText;
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "Edit Solution As Text");
    EXPECT_TRUE(edit->objectName().isEmpty());
    QSignalSpy activated(edit, &VindleAction::activated);
    // Tries the empty name it really has, its text, and its field's name with a capital.
    for (const char* name : { "", "Edit Solution As Text", "EditSolutionAsText" }) {
        table.actions->fireByName(QString::fromLatin1(name));
        EXPECT_NE(findGuiObject(QString::fromLatin1(name)), edit) << name;
    }
    EXPECT_EQ(activated.count(), 0);
}

TEST(CommandRows, FreshSettingsAndTheTextsBuiltAtRunTime)
{
    Table table;
    Actions* actions = table.actions;
    // No command has been triggered yet, so these states are the defaults of the settings.
    for (PropertyAction* on : { actions->callStackShowParameterNames,
             actions->callStackShowParameterValues, actions->callStackShowParameterTypes,
             actions->callStackShowCallSourceLocation, actions->callStackShowCallAddress })
        EXPECT_TRUE(on->isChecked()) << on->objectName().toStdString();
    for (PropertyAction* off : { actions->editFindToggleMatchCase,
             actions->editFindToggleMatchWholeWord, actions->editFindToggleMatchRegexp,
             actions->buildShowCommandLinesOn, actions->buildAutoBuildBeforeDebug })
        EXPECT_FALSE(off->isChecked()) << off->objectName().toStdString();
    EXPECT_EQ(actions->buildShowCommandLinesOn->text(), "Echo Build Command Lines");
    EXPECT_EQ(actions->buildShowCommandLinesOn->iconText(), "Echo Build Command Lines");
    // These texts are written out in full, whereas the row test spells them from productName() and
    // productShortName(), so a change of the names shows here.
    EXPECT_EQ(actions->viewTabbedWorkspace->statusTip(),
        "Configures Orvane for MSP430 to use a tabbed document interface workspace");
    EXPECT_EQ(actions->helpF1Help->text(), "Orvane &Help");
    EXPECT_EQ(actions->helpAbout->text(), "&About Orvane");
    EXPECT_EQ(actions->helpAbout->whatsThis(),
        "<b>About&nbsp;Orvane&nbsp;(Help&nbsp;Menu)</b><p>Displays the program information, "
        "license, and copyright.");
    // No mode is chosen at construction: an exclusive group has nothing checked until a member is.
    for (QAction* mode :
        { actions->debugSourceMode, actions->debugInterleavedMode, actions->debugAssemblyMode,
            actions->viewTabbedWorkspace, actions->viewSingleWorkspace, actions->viewMDIWorkspace })
        EXPECT_FALSE(mode->isChecked()) << mode->objectName().toStdString();

    // The build option writes its setting when checked.
    actions->buildShowCommandLinesOn->trigger();
    // The command was seen unchecked above, so the first trigger turns it on and the second off,
    // and the setting has to follow both times.
    EXPECT_EQ(table.settings->showCommandLines->stringValue(), "Yes");
    actions->buildShowCommandLinesOn->trigger();
    EXPECT_EQ(table.settings->showCommandLines->stringValue(), "No");
}
