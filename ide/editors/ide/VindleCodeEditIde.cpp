// The IDE code editor's ties to the rest of the IDE: settings, navigation, markers,
// check-out, templates, the context menu and the HTML tag commands.

#include "buildsystem/DiagnosticParser.h"
#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/GlobalMacros.h"
#include "core/ProjectElement.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/commands/Actions.h"
#include "ide/editors/code/CodeEditUndo.h"
#include "ide/editors/ide/BookmarksWindow.h"
#include "ide/editors/ide/EditorNeighbours.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/editors/languages/schemes/CodeEditColorScheme.h"
#include "ide/services/MainWindowServices.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// May be null, so callers test the result before using it.
EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

// Turns the setting's text into a number: 0 for neither shape, 1 for block, 2 for vertical, plus 4
// when blinking. "Blinking Block" gives 1 + 4 = 5. Vertical wins if both words occur.
int caretStyleOf(const QString& text)
{
    int shape = 0;
    if (text.contains(QLatin1String("Vertical")))
        shape = 2;
    else if (text.contains(QLatin1String("Block")))
        shape = 1;
    if (text.contains(QLatin1String("Blinking")))
        shape += 4;
    return shape;
}

// States 2 and 3 count as debugging; without main window services the state is taken as 0, so the
// answer is false.
bool isDebugging()
{
    MainWindowServices* services = mainWindowServices();
    const int state = services ? services->debugState() : 0;
    return state == 2 || state == 3;
}

// Tests the first character of an assembler label; the label scan also uses it, together with
// isDigit, for the characters that follow.
bool isLabelStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('@');
}

// Bits 7 to 10 of a line's flags: 0x80 says that a marker kind is cached, and 0x700 holds the
// kind. The bookmark bit 0x1 and the error bit 0x2 lie outside, so clearing this mask leaves them
// alone.
constexpr std::uint32_t markerBits = 0x780;

// Bookmarks and build errors are recorded outside the buffer and may name lines it no longer has;
// this zero-based test comes before their flags are written.
bool isLine(const QCodeBuffer& buffer, int line)
{
    return line >= 0 && line < buffer.lineCount();
}

// The five commands whose menu texts name the word at the caret.
QList<VindleAction*> wordCommands(Actions* actions)
{
    // Entries may be null, so callers test them. contextMenuEvent walks this same list to set the
    // texts and to reset them, so a command added here gets both.
    return { actions->debugQuickWatch, actions->debugAddToWatch, actions->debugRemoveFromWatch,
        actions->toolFindInFiles, actions->setExpressionBreakpoint };
}

} // namespace

VindleCodeEdit::VindleCodeEdit(QWidget* parent, Qt::WindowFlags flags, int debugMode)
    : CodeEdit(parent, flags)
    , debugMode_(debugMode)
{
    keyMap().bind(0x400027, "preview()");
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    // The connection is made only if the settings object exists at this moment; an editor built
    // earlier does not follow later changes.
    if (EnvironmentSettings* s = settings())
        connect(s, &EnvironmentSettings::settingChanged, this, &VindleCodeEdit::settingChanged);
    // During construction virtual calls, such as setFont inside applySettings, reach this class's
    // versions and not those of a derived editor.
    applySettings();
    // Both menus start empty and are filled each time they are about to show. The editor is their
    // parent and deletes them.
    includeFilesMenu_ = new VindlePopupMenu(this);
    gotoFunctionMenu_ = new VindlePopupMenu(this);
    connect(
        includeFilesMenu_, &QMenu::aboutToShow, this, &VindleCodeEdit::includeFilesMenuAboutToShow);
    connect(
        gotoFunctionMenu_, &QMenu::aboutToShow, this, &VindleCodeEdit::gotoFunctionMenuAboutToShow);
}

VindleCodeEdit::~VindleCodeEdit() = default;

// One map shared by the editors. Each applySettings clears and refills it, so references into it
// must not be kept across a settings change.
QMap<QString, VindleCodeEdit::CodeTemplate>& VindleCodeEdit::codeTemplates()
{
    static QMap<QString, CodeTemplate> templates;
    return templates;
}

// Copies the settings both into the options struct and through the setters. Line numbering, error
// highlighting and undo mode go both ways, so a change to one of them has to keep the two in step.
void VindleCodeEdit::applySettings()
{
    EnvironmentSettings* s = settings();
    if (!s)
        return;
    EditingOptions& o = editingOptions();
    o.insertCaretStyle = caretStyleOf(s->editorInsertCaretStyle->value());
    o.overwriteCaretStyle = caretStyleOf(s->editorOverwriteCaretStyle->value());
    o.lineNumberMode = s->editorLineNumberMode->toInt();
    o.errorHighlightMode = s->editorErrorHighlightMode->toInt();
    o.ibeamCursor = s->editorIbeamCursor->toBool();
    o.hideCursorWhenTyping = s->editorHideCursorWhenTyping->toBool();
    o.showHScrollBar = s->editorHScrollBar->toBool();
    o.showVScrollBar = s->editorVScrollBar->toBool();
    o.autoExpandTemplates = s->editorAutoExpandTemplates->toBool();
    o.virtualSpace = s->editorEnableVirtualSpace->toBool();
    o.editReadOnly = s->editorEditReadOnly->toBool();
    o.undoMode = s->editorUndoMode->toInt();
    o.mateMatchingMode = s->editorMateMatchingMode->toInt();
    CodeEdit::setColorScheme(colorSchemeFromStringList(s->colorScheme->toStringList()));
    // This is the class's own setFont, which returns at once when the font is unchanged; otherwise
    // it compares with the stored font before writing back.
    setFont(s->editorFont->toFont(QFont(QStringLiteral("Courier New,courier"), 10)));
    setGutterWidth(s->editorIconGutter->toBool() ? 30 : 0);
    setHighlightLines(s->editorHighlightLines->toBool());
    setMarginsEnabled(s->editorMarginsEnabled->toBool());
    setLeftMargin(s->editorMarginLeft->toInt());
    setRightMargin(s->editorMarginRight->toInt());
    setTopMargin(s->editorMarginTop->toInt());
    setBottomMargin(s->editorMarginBottom->toInt());
    setLineNumbering(s->editorLineNumberMode->toInt());
    setErrorMarkers(s->editorErrorHighlightMode->toInt());
    setDragDropEditing(s->editorDragDropEditing->toBool());
    setAutoSelect(s->editorAutoSelect->toBool());
    setUndoMode(s->editorUndoMode->toInt());
    setCursor(o.ibeamCursor ? Qt::IBeamCursor : Qt::ArrowCursor);
    // Read again here because the change may have been to an indent or keyword setting of the
    // document's group.
    applyLanguageSettings();
    QMap<QString, CodeTemplate>& templates = codeTemplates();
    templates.clear();
    const QStringList items = s->codeTemplates->toStringList();
    // The list is flat: name, description, expansion, repeated. An incomplete group at the end is
    // dropped, so seven items give two templates. A repeated name keeps its last entry.
    for (qsizetype i = 0; i + 2 < items.size(); i += 3)
        templates.insert(
            items.at(i), CodeTemplate { items.at(i), items.at(i + 1), items.at(i + 2) });
}

// The key is ignored and the whole set is read again, so a new setting needs no case of its own
// here.
void VindleCodeEdit::settingChanged(const QString& key)
{
    (void)key;
    // The caret is taken off before its shape or the font can change and put back afterwards, and
    // only if it was showing.
    const bool shown = caretShown_;
    if (shown)
        hideCaret();
    applySettings();
    if (shown)
        showCaret();
    layoutScrollBars();
    repaintAll();
}

void VindleCodeEdit::setFont(const QFont& font)
{
    if (font == textFont())
        return;
    // Must come before the store below: when the notification returns here, textFont() has to
    // equal the new font so that the test above ends the round. Since the font is stored in the
    // shared settings, other connected editors take it over as well.
    CodeEdit::setFont(font);
    if (EnvironmentSettings* s = settings()) {
        // Storing announces a settings change, which comes back here with the same font.
        if (s->editorFont->toFont(QFont()) != font)
            s->editorFont->setValue(font);
    }
}

bool VindleCodeEdit::load(const Path& path)
{
    const bool result = CodeEdit::load(path);
    // Bookmarks are kept by the bookmarks window and not in the file, so the bits are set once the
    // base class has loaded the text. This runs for a failed load too.
    restoreBookmarkMarks();
    return result;
}

void VindleCodeEdit::restoreBookmarkMarks()
{
    QCodeBuffer& b = buffer();
    // The bits are cleared on the whole buffer first, so a bookmark removed in the window
    // disappears here. With no window, none are set again.
    for (int i = 0; i < b.lineCount(); ++i)
        b.setLineFlags(i, b.lineFlags(i) & ~0x1u);
    if (BookmarksWindow* window = BookmarksWindow::instance())
        for (int line : window->bookmarkedLines(path()))
            if (isLine(b, line))
                b.setLineFlags(line, b.lineFlags(line) | 0x1u);
    repaintAll();
}

bool VindleCodeEdit::isCommandEnabled(int id) const
{
    if (id == 27 || id == 28)
        return true;
    return CodeEdit::isCommandEnabled(id);
}

// Offers a check-out before the first edit of a read-only file under source control. The project's
// current element must be this very file, because checkOutCurrentItem takes no path and acts on
// the project's own choice.
bool VindleCodeEdit::requestWriteAccess()
{
    EditorProject* project = EditorNeighbours::project();
    const QFileInfo file(path().toString());
    if (project && hasFile() && file.exists() && !(file.permissions() & QFile::WriteOwner)
        && project->sourceControlActive() && project->currentElement()
        && project->currentElementFile() == path() && project->currentItemUnderSourceControl()) {
        // With the setting on, the check-out goes ahead without a question; otherwise the user is
        // asked, and a refusal denies write access without consulting the base class.
        bool proceed = settings() && settings()->sourceControlCheckoutOnEdit->toBool();
        if (!proceed) {
            QMessageBox box(QMessageBox::Warning, file.fileName() + QStringLiteral(" read-only"),
                QDir::toNativeSeparators(path().toString())
                    + QStringLiteral("\nThis file is read-only and under source control. Proceed "
                                     "with check out?"),
                QMessageBox::Ok | QMessageBox::Cancel, this);
            box.setDefaultButton(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Cancel);
            proceed = box.exec() == QMessageBox::Ok;
        }
        if (!proceed)
            return false;
        project->checkOutCurrentItem();
        // The check-out may have changed the file on disk, so the buffer is read again before
        // editing starts.
        load(path());
    }
    // The base class has the last word, after a check-out as well.
    return CodeEdit::requestWriteAccess();
}

// Works out the breakpoint marker for a zero-based line and caches it in the line's flags, so
// repainting does not ask the debugger again. clearBreakpointMarks drops the cache, so call it
// when breakpoints or the debug state change.
int VindleCodeEdit::lineMarkerKind(int line, const QCodeLine* record) const
{
    // The cached bit decides whether the kind may be trusted, as 0 is itself a valid kind. Flags
    // of 0x380 hold the cached bit and kind 3.
    if (record && (record->flags & 0x80))
        return static_cast<int>((record->flags >> 8) & 0x7);
    int kind = 1;
    if (!sourceFile_.isEmpty()) {
        EditorBreakpoints* breakpoints = EditorNeighbours::breakpoints();
        auto windowState = [&] {
            // The breakpoint window and the debugger are asked with one-based lines, hence line +
            // 1. Without a window the state is 1.
            return breakpoints ? breakpoints->breakpointState(sourceFile_, line + 1, debugMode_)
                               : 1;
        };
        SymbolicDebuggerInterface* debugger
            = mainWindowServices() ? mainWindowServices()->debugger() : nullptr;
        DebuggerBreakpoint* found = nullptr;
        if (isDebugging() && debugger
            && debugger->findBreakpoint(
                static_cast<SymbolicDebuggerInterface::debugMode>(debugMode_), nullptr,
                sourceFile_.toString(), line + 1, found)) {
            if (found)
                kind = 2;
            else {
                // The debugger returned true but named no breakpoint. The window's state is used,
                // with 1 turned into 0, so the line can be told from one for which the debugger
                // returned false.
                const int state = windowState();
                kind = state == 1 ? 0 : state;
            }
        } else
            kind = windowState();
    }
    if (record) {
        // The cache lives in the line's own flags; painting hands the record over.
        auto* cached = const_cast<QCodeLine*>(record);
        // Kind 2 is stored as 0x80 | 0x200 = 0x280. A kind must fit in three bits: 8 would land on
        // 0x800, outside the mask, and clearing would miss it.
        cached->flags
            = (cached->flags & ~markerBits) | 0x80u | (static_cast<std::uint32_t>(kind) << 8);
        // Widens the range of cached lines that clearBreakpointMarks has to visit; -1 means that
        // nothing is cached yet.
        if (markedFirst_ < 0 || line < markedFirst_)
            markedFirst_ = line;
        if (line > markedLast_)
            markedLast_ = line;
        // The count is kept so that a later clear can tell how far the cached lines may have
        // moved.
        markedLineCount_ = buffer().lineCount();
    }
    return kind;
}

void VindleCodeEdit::setBreakpointAtLine(int line, int kind)
{
    // The path comes from the virtual sourcePath(), so a derived view that overrides it decides
    // which file gets the breakpoint.
    if (EditorBreakpoints* breakpoints = EditorNeighbours::breakpoints())
        breakpoints->setBreakpoint(sourcePath(), line + 1, debugMode_, kind);
}

int VindleCodeEdit::addressOfLine(int line) const
{
    SymbolicDebuggerInterface* debugger
        = mainWindowServices() ? mainWindowServices()->debugger() : nullptr;
    // -1 stands for no address, as there is no debugger to ask.
    if (!debugger)
        return -1;
    return static_cast<int>(
        debugger->addressOfLine(static_cast<SymbolicDebuggerInterface::debugMode>(debugMode_),
            nullptr, sourceFile_.toString(), line + 1));
}

void VindleCodeEdit::linesChanged()
{
    // Cached markers go before the base class reacts, so rows painted afterwards ask for their
    // kind again.
    clearBreakpointMarks();
    CodeEdit::linesChanged();
}

void VindleCodeEdit::clearBreakpointMarks()
{
    QCodeBuffer& b = buffer();
    if (markedFirst_ >= 0) {
        // A line moves by at most the number of lines added or removed before it.
        const int moved = std::abs(b.lineCount() - markedLineCount_);
        const int first = std::max(markedFirst_ - moved, 0);
        const int last = std::min(markedLast_ + moved, b.lineCount() - 1);
        for (int i = first; i <= last; ++i)
            b.setLineFlags(i, b.lineFlags(i) & ~markerBits);
        // Both must be reset, since lineMarkerKind only ever raises markedLast_.
        markedFirst_ = markedLast_ = -1;
    }
    // The margins on screen come from the painted rows: they show the marks as the
    // editor asks for them again only once every row is painted anew.
    repaintAll();
}

// Rebuilds the error bits from scratch, so marks of an earlier build vanish even when there is no
// build log.
void VindleCodeEdit::updateErrorMarks()
{
    QCodeBuffer& b = buffer();
    for (int i = 0; i < b.lineCount(); ++i)
        b.setLineFlags(i, b.lineFlags(i) & ~0x2u);
    if (EditorBuildLog* log = EditorNeighbours::buildLog())
        for (const DiagnosticData& d : log->diagnostics())
            if (d.path == path() && d.line > 0 && d.severity >= DiagnosticData::Error
                && isLine(b, d.line - 1))
                b.setLineFlags(d.line - 1, b.lineFlags(d.line - 1) | 0x2u);
    repaintAll();
}

void VindleCodeEdit::bookmarkToggle()
{
    BookmarksWindow* window = BookmarksWindow::instance();
    if (!window)
        return;
    const QCodeBufferPosition at = caret();
    // The bit on the line decides between adding and removing, so it has to agree with the window.
    // Lines are passed zero-based here, unlike in the breakpoint and watch calls.
    if (buffer().lineFlags(at.line) & 0x1u)
        window->removeBookmark(path(), at.line);
    else
        window->addBookmark(path(), at.line, at.column, 0);
}

// Navigation.

void VindleCodeEdit::includeFilesMenuAboutToShow()
{
    // Built anew from the buffer at each opening, so includes typed but not yet saved are listed.
    includeFilesMenu_->clear();
    // The capture keeps the quotes or angle brackets: the first character sorts the name into its
    // group, and openIncludeFile cuts one character from each end.
    static const QRegularExpression include(QStringLiteral("#include\\s*(<.*>|\".*\")"));
    QStringList quoted;
    QStringList system;
    const QCodeBuffer& b = buffer();
    for (int i = 0; i < b.lineCount(); ++i) {
        const QString line = b.lineText(i);
        // A cheap test before the regular expression; it also means that a directive with leading
        // blanks is not listed.
        if (!line.startsWith(QLatin1String("#include")))
            continue;
        const QRegularExpressionMatch match = include.match(line);
        if (!match.hasMatch())
            continue;
        const QString name = match.captured(1);
        (name.startsWith(QLatin1Char('<')) ? system : quoted).append(name);
    }
    quoted.sort();
    system.sort();
    auto add = [this](const QString& name) {
        QAction* item = includeFilesMenu_->addAction(name);
        // Taken from the menu's size and not from the name's place in its list, so a separator
        // counts too. After two quoted names and the separator, the first system name has index 3,
        // where openIncludeFile finds it.
        const int index = static_cast<int>(includeFilesMenu_->actions().size()) - 1;
        connect(item, &QAction::triggered, this, [this, index] { openIncludeFile(index); });
    };
    for (const QString& name : quoted)
        add(name);
    if (!quoted.isEmpty() && !system.isEmpty())
        includeFilesMenu_->insertSeparator();
    for (const QString& name : system)
        add(name);
    // A disabled entry keeps the menu from opening empty.
    if (includeFilesMenu_->actions().isEmpty())
        includeFilesMenu_->addAction(QStringLiteral("(No Include Files)"))->setEnabled(false);
}

// Finds the file in a fixed order: the build system's search when a solution is open, the name as
// it stands, the document's folder, then the installed include folder. Quoted and bracketed names
// are treated alike.
void VindleCodeEdit::openIncludeFile(int index)
{
    const QList<QAction*> items = includeFilesMenu_->actions();
    if (index < 0 || index >= items.size())
        return;
    const QString text = items.at(index)->text();
    if (text.size() < 2)
        return;
    // Strips the delimiters: "<stdio.h>" becomes "stdio.h".
    const QString name = text.mid(1, text.size() - 2);
    QString found;
    EditorProject* project = EditorNeighbours::project();
    if (project && project->solutionOpen() && theBuildSystem)
        found = theBuildSystem->findIncludeFile(
            name, project->currentElement(), project->currentConfiguration());
    if (found.isEmpty()) {
        const QString local = QFileInfo(path().toString()).absolutePath() + QLatin1Char('/') + name;
        const QString installed
            = MacroTable::expandMacros(globalMacroTable.macroMapWithGlobals(true),
                QStringLiteral("$(VindleDir)/include/") + name);
        // A relative name is resolved here against the process's current directory, before the
        // document's folder is tried.
        if (QFileInfo::exists(name))
            found = name;
        else if (!path().isEmpty() && QFileInfo::exists(local))
            found = local;
        else if (!installed.isEmpty() && QFileInfo::exists(installed))
            found = installed;
    }
    if (found.isEmpty()) {
        QMessageBox::warning(
            this, QStringLiteral("Warning"), QStringLiteral("Can't open %1 for reading").arg(name));
        return;
    }
    if (MainWindowServices* services = mainWindowServices())
        services->goToLocation(Path(found), 1, 0);
}

void VindleCodeEdit::gotoFunctionMenuAboutToShow()
{
    gotoFunctionMenu_->clear();
    // Uses the last suffix in lower case, so "page.min.c" counts as "c", while setPath looks up
    // the complete suffix.
    const QString extension = path().fileInfo().suffix().toLower();
    // The line is captured by value and zero-based; gotoLine counts from one.
    auto addLine = [this](QMenu* menu, const QString& text, int line) {
        QAction* item = menu->addAction(text);
        connect(item, &QAction::triggered, this, [this, line] { gotoLine(line + 1); });
        return item;
    };
    // Qt menus show the text after the tab in the shortcut column, which lines up the line
    // numbers.
    const QString itemFormat = QStringLiteral("%1\t(line %2)");
    if (extension == QLatin1String("c") || extension == QLatin1String("cpp")
        || extension == QLatin1String("cxx")) {
        if (EditorSourceNavigator* navigator = EditorNeighbours::sourceNavigator()) {
            // The map sorts by name and keeps one line for each; a name that occurs again, such as
            // an overload, keeps the line listed last.
            std::map<QString, int> functions;
            for (const EditorFunction& f :
                navigator->functions(text(), path().fileInfo().fileName()))
                functions[f.name] = f.line;
            for (const auto& [name, line] : functions)
                addLine(gotoFunctionMenu_, itemFormat.arg(name).arg(line + 1), line);
        }
    } else if (extension == QLatin1String("asm") || extension == QLatin1String("s")
        || extension == QLatin1String("s43")) {
        std::map<QString, int> labels;
        const QCodeBuffer& b = buffer();
        for (int i = 0; i < b.lineCount(); ++i) {
            const QString line = b.lineText(i);
            // A label must start in the first column. Any word there counts, with or without a
            // colon: "loop1: mov" gives "loop1".
            if (line.isEmpty() || !isLabelStart(line.at(0)))
                continue;
            qsizetype end = 1;
            while (end < line.size() && (isLabelStart(line.at(end)) || line.at(end).isDigit()))
                ++end;
            labels[line.left(end)] = i;
        }
        // Up to 30 labels go straight into the menu; a longer list is split into submenus by first
        // character.
        if (labels.size() <= 30) {
            for (const auto& [label, line] : labels)
                addLine(gotoFunctionMenu_, itemFormat.arg(label).arg(line + 1), line);
        } else {
            auto group = [](const QString& label) {
                const QChar c = label.at(0);
                // Characters above 255 share one group. In the sorted map they stand together at
                // the end, so each group is one unbroken run, which the scan below relies on.
                return c.unicode() > 255 ? QChar(0) : c;
            };
            for (auto it = labels.begin(); it != labels.end();) {
                const QChar first = group(it->first);
                auto end = it;
                while (end != labels.end() && group(end->first) == first)
                    ++end;
                // A group of one gets a plain entry instead of a submenu.
                if (std::next(it) == end) {
                    addLine(gotoFunctionMenu_,
                        QStringLiteral("&%1\t(line %2)").arg(it->first).arg(it->second + 1),
                        it->second);
                    it = end;
                    continue;
                }
                const QString title = QStringLiteral("&") + it->first + QStringLiteral(" \u2014 ")
                    + std::prev(end)->first;
                auto* current = new VindlePopupMenu(gotoFunctionMenu_);
                current->setTitle(title);
                gotoFunctionMenu_->addMenu(current);
                for (; it != end; ++it) {
                    // The test comes before the label is added, so a menu takes 31 labels and the
                    // 32nd opens a "More" submenu, which fills up in the same way.
                    if (current->actions().size() > 30) {
                        auto* more = new VindlePopupMenu(current);
                        more->setTitle(QStringLiteral("More"));
                        QAction* top = current->actions().first();
                        current->insertMenu(top, more);
                        // Named through QMenu because the derived class's own insertSeparator
                        // hides this overload. Both insertions go before the old first entry,
                        // giving "More", a separator and then the labels.
                        current->QMenu::insertSeparator(top);
                        current = more;
                    }
                    addLine(current, itemFormat.arg(it->first).arg(it->second + 1), it->second);
                }
            }
        }
    }
    if (gotoFunctionMenu_->actions().isEmpty())
        gotoFunctionMenu_->addAction(QStringLiteral("(No Functions)"))->setEnabled(false);
}

void VindleCodeEdit::findNextFunction()
{
    EditorSourceNavigator* navigator = EditorNeighbours::sourceNavigator();
    const int here = caret().line;
    int best = -1;
    // The functions are parsed from the current text, not the saved file. The search keeps the
    // nearest line below the caret and does not rely on the order of the list.
    if (navigator)
        for (const EditorFunction& f : navigator->functions(text(), path().fileInfo().fileName()))
            if (f.line > here && (best < 0 || f.line < best))
                best = f.line;
    if (best < 0)
        emit message(QStringLiteral("No next procedure"));
    else
        gotoLine(best + 1);
}

void VindleCodeEdit::findPrevFunction()
{
    EditorSourceNavigator* navigator = EditorNeighbours::sourceNavigator();
    const int here = caret().line;
    int best = -1;
    if (navigator)
        for (const EditorFunction& f : navigator->functions(text(), path().fileInfo().fileName()))
            if (f.line < here && f.line > best)
                best = f.line;
    if (best < 0)
        emit message(QStringLiteral("No previous procedure"));
    else
        gotoLine(best + 1);
}

void VindleCodeEdit::goToSymbol(bool definition)
{
    const QString word = searchTextAtCaret();
    if (word.isEmpty())
        return;
    EditorSymbol symbol;
    EditorSourceNavigator* navigator = EditorNeighbours::sourceNavigator();
    if (navigator && navigator->findSymbol(word, symbol)) {
        const QString file = definition ? symbol.definitionFile : symbol.declarationFile;
        const int line = definition ? symbol.definitionLine : symbol.declarationLine;
        // A symbol that is known but has no file or line for the wanted side falls through to the
        // "not found" message.
        if (!file.isEmpty() && line >= 0) {
            MainWindowServices* services = mainWindowServices();
            QWidget* opened = services ? services->openFile(Path(file)) : nullptr;
            // The caret moves only if the file opened in an editor of this class. Either way the
            // search ends here without a message.
            if (auto* editor = qobject_cast<VindleCodeEdit*>(opened))
                editor->setCaretPosition({ line, 0 });
            return;
        }
    }
    emit message((definition ? QStringLiteral("Definition of '%1' not found")
                             : QStringLiteral("Declaration of '%1' not found"))
                     .arg(word));
}

void VindleCodeEdit::goToDefinition()
{
    goToSymbol(true);
}

void VindleCodeEdit::goToDeclaration()
{
    goToSymbol(false);
}

// The debugger's commands on the word at the caret.

void VindleCodeEdit::addToWatch()
{
    EditorWatches* watches = EditorNeighbours::watches();
    if (!watches)
        return;
    watches->addWatch(path().toString(), caret().line + 1, searchTextAtCaret());
    // Outside debugging the watch is added without bringing up its window.
    if (isDebugging() && mainWindowServices())
        mainWindowServices()->showWindow(watches->window(), true);
}

void VindleCodeEdit::removeFromWatch()
{
    if (EditorWatches* watches = EditorNeighbours::watches())
        watches->removeWatch(path().toString(), caret().line + 1, searchTextAtCaret());
}

void VindleCodeEdit::quickWatch()
{
    if (EditorWatches* watches = EditorNeighbours::watches())
        watches->quickWatch(this, path().toString(), caret().line + 1, searchTextAtCaret());
}

void VindleCodeEdit::locateMemory()
{
    EditorWatches* watches = EditorNeighbours::watches();
    if (!watches)
        return;
    const QString word = searchTextAtCaret();
    // For the word "buf" the memory window is asked for address "&buf" and length "sizeof(buf)".
    watches->locateMemory(
        QStringLiteral("&") + word, QStringLiteral("sizeof(") + word + QStringLiteral(")"));
    if (mainWindowServices())
        mainWindowServices()->showWindow(watches->memoryWindow(), true);
}

void VindleCodeEdit::setExpressionBreakpoint()
{
    if (EditorBreakpoints* breakpoints = EditorNeighbours::breakpoints())
        breakpoints->setExpressionBreakpoint(
            path().toString(), caret().line + 1, searchTextAtCaret());
}

void VindleCodeEdit::runScript()
{
    if (MainWindowServices* services = mainWindowServices())
        services->runScript(text(), 1);
}

void VindleCodeEdit::setLineNumberingMode(int mode)
{
    // Set directly so that the mode also holds without a settings object. Storing it below makes
    // it the shared setting, which the connected editors apply through settingChanged.
    editingOptions().lineNumberMode = mode;
    if (EnvironmentSettings* s = settings())
        s->editorLineNumberMode->setValue(mode);
}

// Templates.

bool VindleCodeEdit::expandTemplateAt(const QString& name, int startColumn, int endColumn)
{
    const auto found = codeTemplates().constFind(name);
    if (found == codeTemplates().constEnd())
        return false;
    // A copy and not a reference, because applySettings clears the shared map.
    const CodeTemplate record = *found;
    beginTransaction(9);
    // The space gets a transaction of its own and the next one begins by deleting it, so undoing
    // only the expansion gives back the name followed by the space.
    insertAtCaret(QStringLiteral(" "));
    endTransaction();
    beginTransaction(19);
    const int line = caret().line;
    // The space is removed first. It lies to the right of the name, so startColumn and endColumn
    // still fit for the second deletion.
    deleteText({ line, caret().column - 1 }, caret(), true);
    deleteText({ line, startColumn }, { line, endColumn }, true);
    setCaretPosition({ line, startColumn });
    QString expansion = record.expansion;
    int markerLine = -1;
    int markerColumn = -1;
    const QStringList lines = expansion.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype at = lines.at(i).indexOf(QLatin1Char('|'));
        if (at >= 0) {
            markerLine = i;
            markerColumn = static_cast<int>(at);
            break;
        }
    }
    // Removes the later bars as well, so an expansion cannot insert a bar.
    expansion.remove(QLatin1Char('|'));
    // The first line continues at the caret; the following ones are indented to the column where
    // the name began.
    expansion.replace(
        QLatin1String("\n"), QLatin1String("\n") + QString(startColumn, QLatin1Char(' ')));
    const QCodeBufferPosition origin = caret();
    insertAtCaret(expansion);
    if (markerLine >= 0)
        setCaretPosition({ origin.line + markerLine, origin.column + markerColumn });
    endTransaction();
    emit message(QStringLiteral("Expanded template '%1'").arg(record.description));
    return true;
}

// The context menu and the middle button.

void VindleCodeEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // Alt opens the include menu and no modifier the function menu. With Shift or Control but no
    // Alt nothing opens, yet the base class still does not see the release.
    if (event->button() == Qt::MiddleButton) {
        const Qt::KeyboardModifiers m = event->modifiers();
        const QPoint at = event->globalPosition().toPoint();
        if (m & Qt::AltModifier)
            includeFilesMenu_->popup(at);
        else if (!(m & (Qt::ShiftModifier | Qt::ControlModifier)))
            gotoFunctionMenu_->popup(at);
        return;
    }
    CodeEdit::mouseReleaseEvent(event);
}

void VindleCodeEdit::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    Actions* a = Actions::instance();
    if (!a)
        return;
    const QString word = searchTextAtCaret();
    const QString argument
        = word.isEmpty() ? QString() : QStringLiteral("\"") + word + QStringLiteral("\"");
    // These commands are shared with the rest of the IDE, so the quoted word put into their texts
    // has to be taken out again once the menu closes.
    for (VindleAction* command : wordCommands(a))
        if (command)
            command->setMenuTextArgument(argument);
    const int state = mainWindowServices() ? mainWindowServices()->debugState() : 0;
    auto* menu = new VindlePopupMenu(this);
    auto add = [menu](QAction* command) {
        if (command)
            menu->addAction(command);
    };
    add(a->editGoToDefinition);
    add(a->editGoToDeclaration);
    menu->insertSeparator();
    menu->addAction(QStringLiteral("Ope&n Include File"))->setMenu(includeFilesMenu_);
    menu->addAction(QStringLiteral("G&o To Function"))->setMenu(gotoFunctionMenu_);
    menu->insertSeparator();
    add(a->toolFindInFiles);
    menu->insertSeparator();
    add(a->breakpointToggle);
    add(a->breakpointToggleEnable);
    // State 3 alone offers the commands that move execution; quick watch and locate memory are
    // offered in state 2 too.
    if (state == 3) {
        menu->insertSeparator();
        add(a->debugRunToCursor);
        add(a->debugSetNextStatement);
        add(a->debugShowNextStatement);
    }
    if (!word.isEmpty()) {
        menu->insertSeparator();
        if (state == 2 || state == 3)
            add(a->debugQuickWatch);
        add(a->debugAddToWatch);
        add(a->debugRemoveFromWatch);
        menu->insertSeparator();
        add(a->setExpressionBreakpoint);
        if (state == 2 || state == 3) {
            menu->insertSeparator();
            add(a->debugLocateMemory);
        }
    }
    // The position in this list becomes the id that setSyntaxHighlight looks up in languages()
    // again.
    const QStringList names = languages();
    if (!names.isEmpty()) {
        menu->insertSeparator();
        add(a->toolCheckSyntax);
        auto* syntax = new VindlePopupMenu(menu);
        syntax->setTitle(QStringLiteral("Syntax &Highlighting"));
        auto addSyntax = [&](const QString& text, int id, bool checked) {
            QAction* item = syntax->addAction(text);
            item->setCheckable(true);
            item->setChecked(checked);
            connect(item, &QAction::triggered, this, [this, id] { setSyntaxHighlight(id); });
        };
        addSyntax(QStringLiteral("&None"), 0x9999, parser() == nullptr);
        // Compares parser objects, so when one parser serves two languages both entries are
        // checked.
        for (int i = 0; i < names.size(); ++i)
            addSyntax(names.at(i), i, parser() && parserForLanguage(names.at(i)) == parser());
        menu->addMenu(syntax);
    }
    auto* numbering = new VindlePopupMenu(menu);
    numbering->setTitle(QStringLiteral("&Line Numbering"));
    const char* modes[] = { "&Off", "&All Lines", "Every &5 Lines", "Every &10 Lines" };
    for (int i = 0; i < 4; ++i) {
        QAction* item = numbering->addAction(QString::fromLatin1(modes[i]));
        item->setCheckable(true);
        // The position in modes is the mode number itself: 0 is off, 1 numbers all lines, 2 every
        // fifth and 3 every tenth.
        item->setChecked(lineNumbering() == i);
        connect(item, &QAction::triggered, this, [this, i] { setLineNumberingMode(i); });
    }
    menu->addMenu(numbering);
    auto* font = new VindlePopupMenu(menu);
    font->setTitle(QStringLiteral("&Font"));
    if (a->editIncreaseTextSize)
        font->addAction(a->editIncreaseTextSize);
    if (a->editDecreaseTextSize)
        font->addAction(a->editDecreaseTextSize);
    menu->addMenu(font);
    addContextMenuItems(menu);
    EditorProject* project = EditorNeighbours::project();
    // The source control commands act on the project's current element, so they are shown only
    // when that is this document.
    if (project && project->sourceControlActive() && project->currentElementFile() == path()) {
        menu->insertSeparator();
        auto* control = new VindlePopupMenu(menu);
        control->setTitle(QStringLiteral("Source Control"));
        const bool checkOut = project->sourceControlSupportsCheckOut();
        // A null entry stands for a command that needs check-out support; the loop below drops it.
        const QList<QAction*> commands { a->sourceControlGetLatest,
            checkOut ? a->sourceControlCheckOut : nullptr, a->sourceControlCheckIn,
            checkOut ? a->sourceControlUndoCheckOut : nullptr };
        for (QAction* command : commands)
            if (command)
                control->addAction(command);
        control->insertSeparator();
        control->addAction(a->sourceControlAddToSourceControl);
        control->addAction(a->sourceControlRemoveFromSourceControl);
        control->insertSeparator();
        control->addAction(a->sourceControlShowDiffs);
        menu->addMenu(control);
    }
    menu->insertSeparator();
    add(a->editCut);
    add(a->editCopy);
    add(a->editPaste);
    menu->insertSeparator();
    add(a->editProperties);
    menu->clearAccels();
    // Blocks until the menu closes, so the clean-up below can follow directly.
    menu->exec(event->globalPos());
    // The navigation menus are the editor's own and outlive this menu.
    for (QAction* item : menu->actions())
        if (item->menu() == includeFilesMenu_ || item->menu() == gotoFunctionMenu_)
            item->setMenu(nullptr);
    delete menu;
    for (VindleAction* command : wordCommands(a))
        if (command)
            command->setMenuTextArgument(QString());
}

// HTML tags.

void VindleCodeEdit::toggleHtmlTag(const QString& tag)
{
    // The command does nothing while a macro is being recorded.
    if (macroRecorderState() == Recording)
        return;
    // The opening tag is n + 2 characters long and the closing one n + 3; for "b" that makes 3 and
    // 4. The column sums below rest on these lengths.
    const int n = static_cast<int>(tag.size());
    const QString opening = QStringLiteral("<") + tag + QStringLiteral(">");
    const QString closing = QStringLiteral("</") + tag + QStringLiteral(">");
    beginTransaction(0, 23);
    const QCodeBufferPosition c0 = caret();
    // The caret was saved before this, since selecting the word may move it. If there is no word
    // either, an empty pair is inserted further down.
    if (!hasSelection())
        selectWordAtCaret(false);
    auto clamped = [this](int line, int column) {
        const int length = static_cast<int>(buffer().lineText(line).size());
        return QCodeBufferPosition { line, std::clamp(column, 0, length) };
    };
    if (hasSelection()) {
        // The anchor lies after the end when the user selected backwards, so the two are put in
        // order.
        QCodeBufferPosition s = std::min(selectionAnchor(), selectionEnd());
        QCodeBufferPosition e = std::max(selectionAnchor(), selectionEnd());
        const QString startLine = buffer().lineText(s.line);
        const QString endLine = buffer().lineText(e.line);
        // In "<b>word</b>" with columns 3 to 7 selected, the three characters before and the four
        // after are compared. Lower-casing the text accepts "<B>" too, so the tag passed in must
        // be lower case. The first test keeps the column from going negative.
        const bool wrapped = s.column - n - 2 >= 0
            && startLine.mid(s.column - n - 2, n + 2).toLower() == opening
            && endLine.mid(e.column, n + 3).toLower() == closing;
        if (wrapped) {
            deleteText({ s.line, s.column - n - 2 }, s, true);
            // Removing the opening tag pulls the rest of its line left: the end moves from 7 to 4,
            // and the closing tag is then deleted from 4 to 8. On a later line the end stays put.
            if (s.line == e.line)
                e.column -= n + 2;
            deleteText(e, { e.line, e.column + n + 3 }, true);
            clearSelection();
            if (c0.line == s.line)
                setCaretPosition(clamped(c0.line, c0.column - n - 2));
        } else {
            insertText(s, opening, true);
            // The mirror case: after "<b>" goes in before "word", its end moves from 4 to 7, where
            // the closing tag belongs.
            if (s.line == e.line)
                e.column += n + 2;
            insertText(e, closing, true);
            setCaretPosition(clamped(c0.line, c0.line == s.line ? c0.column + n + 2 : c0.column));
        }
    } else {
        insertAtCaret(opening);
        // Remembered between the two insertions so that the caret ends up inside the empty pair.
        const QCodeBufferPosition between = caret();
        insertAtCaret(closing);
        setCaretPosition(clamped(between.line, between.column));
    }
    endTransaction(0x12);
}

void VindleCodeEdit::horizontalLine()
{
    // The selection is dropped first so that the rule is added to the text and does not replace
    // it.
    clearSelection();
    insertTextAsPaste(QStringLiteral("<hr/>"));
}

void VindleCodeEdit::preview()
{
    MainWindowServices* services = mainWindowServices();
    // Passes on the editor's text, so unsaved changes show in the preview.
    if (services)
        services->previewText(text());
}
