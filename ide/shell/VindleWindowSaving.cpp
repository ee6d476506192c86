// What the main window does with open documents: saving them, closing the active one,
// offering to reload files changed on disk, following the editors' notifications, the tab
// menu, page setup, preview and printing.

#include "ide/shell/VindleWindow.h"

#include "core/EnvironmentSettings.h"
#include "core/ProductIdentity.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/editors/binary/BinaryEdit.h"
#include "ide/editors/code/CodeEditUndo.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/editors/languages/schemes/CodeEditColorScheme.h"
#include "ide/settings/ConfirmDialog.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/FileDialog.h"
#include "ide/widgets/PageSetupDialog.h"
#include "ide/widgets/PaperSizes.h"
#include "ide/widgets/PrintInterface.h"
#include "ide/widgets/PrintPreviewDialog.h"
#include "ide/widgets/TextLogWidget.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleToolBar.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

#include <cmath>

namespace {

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

// A cross-cast from the widget to the editor interface. Windows that are not an Edit give null,
// and the callers then fall back to what a plain QWidget offers.
Edit* editOf(QWidget* window)
{
    return dynamic_cast<Edit*>(window);
}

// The function-local static is built on first use, and the reference lets setTabMenuRunner()
// replace it. It starts empty, which makes the tab menu run by itself.
std::function<void(QMenu*, const QPoint&)>& tabMenuRunner()
{
    static std::function<void(QMenu*, const QPoint&)> runner;
    return runner;
}

// Millimetres to printer pixels at a resolution, cut toward zero.
int toPixels(int dotsPerInch, int millimetres)
{
    // The factor is inches per millimetre. At 600 dots per inch, 25 mm is 590.55 and becomes 590.
    return int(std::trunc(dotsPerInch * millimetres * 0.03937007874015748));
}

} // namespace

// Saving and closing.

bool VindleWindow::saveAll()
{
    // Every modified document is tried, whatever became of the ones before it.
    bool allSaved = true;
    // save() stands to the left of &&, so it is called even when allSaved is already false. The
    // other way round, the first failure would keep the remaining documents from being saved.
    for (QWidget* window : collectEditors())
        if (Edit* edit = editOf(window); edit && edit->isModified())
            allSaved = edit->save() && allSaved;
    return allSaved;
}

void VindleWindow::fileSaveAllClicked()
{
    // The order is solution, documents, session. The session is written without regard to whether
    // the documents were saved.
    if (theProjectSystem && theProjectSystem->hasSolution())
        saveSolution();
    saveAll();
    saveSession();
}

void VindleWindow::fileSaveAllAndExit()
{
    if (theProjectSystem && theProjectSystem->hasSolution())
        saveSolution();
    // The outcome is kept while the session is written, so a failed document stops the exit but
    // not the session file.
    const bool saved = saveAll();
    // If the user answers Cancel to a failed session write, saveSession() throws and close() is
    // not reached. Its false result is not looked at, so after Ignore the window still closes.
    saveSession();
    if (saved)
        close();
}

void VindleWindow::saveAs()
{
    FileDialog chooser(this);
    const QString name
        = chooser.getFileName(false, true, QString(), QString(), QString(), QString());
    // Without a name nothing is written and the document keeps its path.
    if (name.isEmpty())
        return;
    // A code editor is preferred; the binary editor is asked for only when there is no active code
    // editor.
    if (auto* code = qobject_cast<CodeEdit*>(activeCodeEdit(true)))
        code->saveTo(Path(name));
    else if (BinaryEdit* binary = activeBinaryEdit())
        binary->saveAs(Path(name));
}

void VindleWindow::fileCloseClicked()
{
    QWidget* active = activeDocumentWindow(true);
    if (!active)
        return;
    // An Edit is closed through its own close(true), as closeDocument() does, instead of the plain
    // QWidget::close().
    if (Edit* edit = editOf(active))
        edit->close(true);
    else
        active->close();
}

// Returns whether the document really closed. For a plain widget this is QWidget::close(), which
// gives false when the close event is ignored.
bool VindleWindow::closeDocument(QWidget* document)
{
    if (Edit* edit = editOf(document))
        return edit->close(true);
    return document->close();
}

// An editor knows its own state; for other windows the window-modified flag of Qt stands in, so
// such a window must set that flag to count as modified.
bool VindleWindow::isModifiedDocument(QWidget* document)
{
    if (Edit* edit = editOf(document))
        return edit->isModified();
    return document->isWindowModified();
}

void VindleWindow::refreshEditors()
{
    // One check at a time: a second one started while the first asks would ask again about
    // the same change.
    static bool refreshing = false;
    if (refreshing)
        return;
    refreshing = true;
    // A destructor lowers the flag, so it also falls when an exception leaves the loop. Left
    // raised, it would switch off the check for the rest of the run.
    struct Clear {
        ~Clear() { refreshing = false; }
    } clear;

    const QString product = QString::fromUtf8(productShortName());
    const QString caption = QStringLiteral("File Modified Externally");
    // The list is taken before the first question, and guarded pointers are kept because a
    // question runs events in which editors can be closed. A closed one reads as null and is
    // skipped.
    QList<QPointer<QWidget>> open;
    for (QWidget* window : collectEditors())
        open.append(window);
    for (const QPointer<QWidget>& window : open) {
        Edit* edit = window ? editOf(window) : nullptr;
        if (!edit)
            continue;
        // A file that no longer exists has an invalid time, so the condition below fails and
        // nothing is asked about it.
        const QDateTime onDisk = QFileInfo(edit->path().toString()).lastModified();
        // The times are tested for being different, not newer, so a file replaced by an older copy
        // is noticed as well.
        if (edit->lastModified.isValid() && onDisk.isValid() && edit->lastModified != onDisk) {
            const QString file
                = QStringLiteral("The file \"") + edit->path().toString() + QLatin1Char('"');
            bool reload;
            // Only the question about an unmodified document is tied to a setting. With changes in
            // the editor that a reload would replace, null is passed instead.
            if (!edit->isModified())
                reload = ConfirmDialog::confirm(caption,
                    file + QStringLiteral(" has been modified externally.<p>Do you want ") + product
                        + QStringLiteral(" to re-load this file?"),
                    settings()->editorConfirmModifiedFileReload, this);
            else
                reload = ConfirmDialog::confirm(caption,
                    file + QStringLiteral(" has been modified within ") + product
                        + QStringLiteral(" and has also been modified externally.<p>Do you want ")
                        + product + QStringLiteral(" to re-load this file?"),
                    nullptr, this);
            // The question let events run: the editor may have gone meanwhile.
            if (!window)
                continue;
            // Declining records the time on disk, so the same change is not asked about at the
            // next activation. A later write gives another time and asks again.
            if (reload)
                edit->load(edit->path());
            else
                edit->lastModified = onDisk;
        }
        // Reached for unchanged files too, since a file's permissions can change without its
        // modification time moving.
        edit->updateReadOnly();
    }
}

void VindleWindow::changeEvent(QEvent* event)
{
    // The questions of the reload can move the activation again.
    static int nesting = 0;
    // ActivationChange arrives both when the window gains and when it loses activation;
    // isActiveWindow() lets only the gain start a check.
    if (event->type() == QEvent::ActivationChange && nesting == 0 && isActiveWindow()) {
        // The count is lowered in the destructor, so it returns to zero on an exception as well.
        struct Nest {
            Nest() { ++nesting; }
            ~Nest() { --nesting; }
        } nest;
        refreshEditors();
    }
    QMainWindow::changeEvent(event);
}

// Editor notifications.

void VindleWindow::editorFocused()
{
    if (displayEnabled)
        refreshWindowActions();
    // From here on the project explorer follows the focus: the file's node is looked up by path
    // and selected. A file outside the solution has no node and leaves the selection alone.
    Edit* edit = activeEdit(false);
    ProjectSystem* projects = theProjectSystem;
    if (!edit || !projects || !projects->hasSolution())
        return;
    ProjectElement* node = ProjectSystem::findFileElement(projects->root(), edit->path());
    // The explorer is reached by name and through the meta-object, so this code needs no knowledge
    // of its class. Checking the signature first avoids the warning invokeMethod() prints for a
    // method that does not exist.
    QObject* explorer = findGuiObject(QStringLiteral("ProjectWindow"));
    if (node && explorer
        && explorer->metaObject()->indexOfMethod("selectNode(ProjectElement*)") >= 0)
        QMetaObject::invokeMethod(explorer, "selectNode", Q_ARG(ProjectElement*, node));
}

void VindleWindow::editorRenamed(Edit* editor)
{
    // The caption is the file name without its folder, so src/main.cpp shows as main.cpp.
    if (editor)
        editor->setCaption(editor->path().fileInfo().fileName());
}

void VindleWindow::editorSaved(Edit* editor)
{
    if (!editor)
        return;
    // The signal goes out whether or not an explorer exists to be refreshed.
    emit fileSaved(editor->path());
    if (QObject* explorer = findGuiObject(QStringLiteral("ProjectWindow"));
        explorer && explorer->metaObject()->indexOfMethod("refresh()") >= 0)
        QMetaObject::invokeMethod(explorer, "refresh");
}

void VindleWindow::editorDestroyed(QObject* object)
{
    // The object is already being destroyed, so only its address is compared and it is never cast
    // to an editor. Entries that have gone null are swept out in the same pass.
    editors.removeIf([object](const QPointer<QWidget>& p) { return p.isNull() || p == object; });
    // The focus need not move when a document goes (the last one, or one behind the one in
    // front), so nothing else would make the caption and the commands drop it.
    scheduleGUIUpdate();
}

void VindleWindow::editorLinesChanged(int first, int count)
{
    // The editor comes from sender(), so this works only as a slot reached through a signal;
    // called directly, it emits nothing.
    if (auto* editor = qobject_cast<VindleCodeEdit*>(sender()))
        emit fileLinesChanged(editor->path(), first, count);
}

void VindleWindow::updateEditor()
{
    // update() only schedules a repaint, so several calls in a row cost about one painting.
    for (VindleCodeEdit* editor : collectCodeEditors())
        editor->update();
}

void VindleWindow::pasteText(const QString& text)
{
    // The text is dropped when the active document is not a code editor or does not allow changes.
    auto* code = qobject_cast<CodeEdit*>(activeCodeEdit(true));
    if (code && code->canModify())
        code->insertTextAsPaste(text);
}

void VindleWindow::updateColorScheme()
{
    // Without settings or a stored scheme the log's colours stay as they are. Otherwise only the
    // scheme's default background is passed on, beside an invalid first colour.
    EnvironmentSettings* s = settings();
    if (!s || !s->colorScheme)
        return;
    const CodeEditColorScheme scheme = colorSchemeFromStringList(s->colorScheme->toStringList());
    TextLogWidget::setDefaultColors(QColor(), scheme.defaultBackground);
}

void VindleWindow::updateEditInfo()
{
    // A sender that is not an Edit gives null, which clears the caret pane in the overload below.
    updateEditInfo(dynamic_cast<Edit*>(sender()));
}

void VindleWindow::updateEditInfo(Edit* edit)
{
    if (!edit) {
        caretPositionPane->setText(0, QString());
        caretPositionPane->setIcon(0, QIcon());
        return;
    }
    // Editors behind the front one notify too; without this test they would overwrite the position
    // of the document the user sees. The cast is needed because Edit itself is not compared as a
    // widget.
    if (dynamic_cast<QWidget*>(edit) != activeDocumentWindow(false))
        return;
    caretPositionPane->setText(0, QStringLiteral("  ") + edit->positionText() + QLatin1Char(' '));
    auto* code = qobject_cast<CodeEdit*>(activeCodeEdit(true));
    // Another kind of editor, such as a binary one, has a position to show but no undo list to
    // read here, so both buttons are turned off.
    if (!code) {
        undoButton->setEnabled(false);
        redoButton->setEnabled(false);
        scheduleGUIUpdate();
        return;
    }
    // The indicator takes the normal text colour in overwrite mode and the fainter Mid in insert
    // mode.
    const QColor mode
        = palette().color(CodeEdit::overwriteMode() ? QPalette::WindowText : QPalette::Mid);
    // This runs on editor notifications, so the palette is set only when the colour differs;
    // setting it makes the pane update itself.
    if (insertModePane->palette().color(QPalette::WindowText) != mode) {
        QPalette p = insertModePane->palette();
        p.setColor(QPalette::WindowText, mode);
        insertModePane->setPalette(p);
    }
    undoButton->setEnabled(code->isUndoAvailable());
    redoButton->setEnabled(code->isRedoAvailable());
    applyUndoTexts(code);
    // The Breakpoints window follows the caret onto a line with a breakpoint.
    if (auto* source = qobject_cast<VindleCodeEdit*>(code)) {
        const int line = source->caret().line;
        const int kind = source->lineMarkerKind(line, nullptr);
        QObject* breakpoints = findGuiObject(QStringLiteral("BreakpointsWindow"));
        if (kind != 0 && kind != 1 && breakpoints)
            QMetaObject::invokeMethod(breakpoints, "selectBreakpoint", Qt::DirectConnection,
                Q_ARG(Path, source->sourcePath()), Q_ARG(int, line + 1),
                Q_ARG(int, source->debugMode()));
    }
    scheduleGUIUpdate();
}

// Writes the texts of both undo commands and their toolbar buttons. With code given, its lists
// decide; without it, stack tells whether the command's enabled state is to be read or the plain
// starting texts used.
void VindleWindow::applyUndoTexts(const CodeEdit* code, bool stack)
{
    struct Texts {
        const char* command;
        QToolButton* button;
        const CodeEdit::TransactionList* list;
        const char* word;
        const char* accelerated;
        const char* none;
        const char* noneMenu;
    };
    // The rows point into the editor's own lists and live only for this loop, so nothing outlasts
    // the editor.
    for (const Texts& t : { Texts { "EditUndo", undoButton, code ? &code->undoList() : nullptr,
                                "Undo", "&Undo", "Can't undo", "Can't &Undo" },
             Texts { "EditRedo", redoButton, code ? &code->redoList() : nullptr, "Redo", "&Redo",
                 "Can't redo", "Can't &Redo" } }) {
        // The command may be missing. The button still gets its tip, and a stack without a list
        // then counts as having no step.
        auto* action = qobject_cast<VindleAction*>(command(t.command));
        // A stack without kinds of steps (a tool window's, a line edit's) has a step exactly
        // when the command is enabled; with no stack the commands read as they start.
        const bool available
            = t.list ? !t.list->empty() : !stack || (action && action->isEnabled());
        QString tip = QString::fromUtf8(available ? t.word : t.none);
        QString menuText = QString::fromUtf8(available ? t.accelerated : t.noneMenu);
        // Testing available keeps front() off an empty list. If the front step's kind is named
        // Typing, the tip reads "Undo Typing" and the menu text "&Undo Typing".
        if (t.list && available) {
            const QString kind = t.list->front()->kindName();
            tip += QLatin1Char(' ') + kind;
            menuText += QLatin1Char(' ') + kind;
        }
        if (action) {
            action->setToolTip(tip);
            action->setMenuText(menuText);
        }
        t.button->setToolTip(tip);
    }
}

// The tab menu.

void VindleWindow::setTabMenuRunner(std::function<void(QMenu*, const QPoint&)> runner)
{
    // Passing an empty function brings back the menu's own exec().
    tabMenuRunner() = std::move(runner);
}

void VindleWindow::editTabContextMenuRequested(QWidget* page, const QPoint& position)
{
    QStringList names;
    // The active document decides first: in front of a source editor the full menu appears. The
    // page matters only otherwise, where a page gets just the close command and no page gets no
    // menu.
    if (qobject_cast<VindleCodeEdit*>(activeDocumentWindow(false)))
        names = { QStringLiteral("WindowClose"), QStringLiteral("WindowCloseOtherWindows"),
            QString(), QStringLiteral("FileSave"), QStringLiteral("FileSaveAs"),
            QStringLiteral("FileSaveAndClose"), QString(), QStringLiteral("FilePrint") };
    else if (page)
        names = { QStringLiteral("WindowClose") };
    else
        return;
    auto* menu = new VindlePopupMenu(this);
    for (const QString& name : names) {
        // An empty name marks a separator. A name with no registered command is left out without a
        // gap.
        if (name.isEmpty())
            menu->addSeparator();
        else if (QAction* action = command(name.toLatin1().constData()))
            menu->addAction(action);
    }
    menu->clearAccels();
    // A runner must be finished with the menu when it returns, because the menu is deleted right
    // after.
    if (tabMenuRunner())
        tabMenuRunner()(menu, position);
    else
        menu->exec(position);
    delete menu;
}

// Page setup, preview and printing.

void VindleWindow::pageSetup()
{
    auto* dialog = new PageSetupDialog(this);
    dialog->setLeftMargin(settings()->printLeftMargin->toInt());
    dialog->setRightMargin(settings()->printRightMargin->toInt());
    dialog->setTopMargin(settings()->printTopMargin->toInt());
    dialog->setBottomMargin(settings()->printBottomMargin->toInt());
    // The stored orientation is 1 for landscape, and any other value reads as portrait; accepting
    // the dialog writes back only 1 or 0.
    dialog->setOrientation(settings()->printOrientation->toInt() == 1 ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
    dialog->setPageSize(settings()->printPageSize->toInt());
    dialog->resize(dialog->minimumSizeHint());
    QApplication::processEvents();
    // The settings are touched only on acceptance, so cancelling leaves all six as they were.
    if (runModalDialog(dialog) == QDialog::Accepted) {
        settings()->printLeftMargin->setValue(dialog->leftMargin());
        settings()->printRightMargin->setValue(dialog->rightMargin());
        settings()->printTopMargin->setValue(dialog->topMargin());
        settings()->printBottomMargin->setValue(dialog->bottomMargin());
        settings()->printOrientation->setValue(
            dialog->orientation() == QPageLayout::Landscape ? 1 : 0);
        settings()->printPageSize->setValue(dialog->pageSize());
    }
    delete dialog;
}

// Gives the view to print, or null. It is returned as a widget, so callers cast to PrintInterface
// again for the printing calls.
QWidget* VindleWindow::printableView() const
{
    // The focus is often in a child of the printable view, so the parents are climbed until one
    // can print. This also lets a focused tool window that can print go ahead of the document.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (dynamic_cast<PrintInterface*>(w))
            return w;
    // With nothing printable around the focus, the document in front is tried, from the MDI area
    // or from the current tab group. A null candidate passes through the cast as null.
    QWidget* candidate = nullptr;
    if (mdi) {
        if (QMdiSubWindow* sub = mdi->activeSubWindow())
            candidate = sub->widget();
    } else if (VindleTabGroup* group = currentDocumentTabGroup(false)) {
        candidate = group->currentPage();
    }
    return dynamic_cast<PrintInterface*>(candidate) ? candidate : nullptr;
}

void VindleWindow::printPreview()
{
    auto* view = dynamic_cast<PrintInterface*>(printableView());
    if (!view)
        return;
    PrintPreviewDialog dialog(view, this);
    runModalDialog(&dialog);
}

void VindleWindow::print()
{
    QWidget* view = printableView();
    if (!view)
        return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A full page puts the painter's origin at the corner of the paper, so the margins come only
    // from the translation in printDocument().
    printer->setFullPage(true);
    printer->setPageOrientation(settings()->printOrientation->toInt() == 1 ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    // The size is given in millimetres, and the fuzzy match lets one that is slightly off still be
    // taken as the standard size it is close to.
    printer->setPageSize(QPageSize(QSizeF(paperSizeMillimetres(settings()->printPageSize->toInt())),
        QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    {
        // The user's choices are stored in the printer itself, so the dialog can be gone before
        // printing begins.
        QPrintDialog setup(printer.get(), this);
        if (runModalDialog(&setup) != QDialog::Accepted)
            return;
    }
    printDocument(view, printer.get());
}

void VindleWindow::printDocument(QWidget* view, QPrinter* printer)
{
    auto* printable = dynamic_cast<PrintInterface*>(view);
    if (!printable || !printer)
        return;
    // The paper size is held upright and swapped for landscape: A4 is 210 by 297 mm and becomes
    // 297 wide and 210 high.
    const QSize paper = paperSizeMillimetres(settings()->printPageSize->toInt());
    const bool landscape = settings()->printOrientation->toInt() == 1;
    const int width = landscape ? paper.height() : paper.width();
    const int height = landscape ? paper.width() : paper.height();

    // Constructing the painter on the printer begins the print job, and painter.end() below
    // finishes it.
    QPainter painter(printer);
    PrintPageLayout layout;
    layout.kind = 1;
    layout.pageWidth = width;
    layout.pageHeight = height;
    layout.painter = &painter;
    layout.view = printable;
    // The view is told of the start while the printable areas are still to be worked out;
    // setPageLayout() hands it the completed layout.
    printable->beginPrinting(layout);
    layout.metrics = printer;

    const int left = settings()->printLeftMargin->toInt();
    const int right = settings()->printRightMargin->toInt();
    const int top = settings()->printTopMargin->toInt();
    const int bottom = settings()->printBottomMargin->toInt();
    const int areaWidth = width - left - right;
    const int areaHeight = height - top - bottom;
    // A QRect built from two points includes both, hence the -1. With 20 mm margins on 210 mm the
    // area is 170 wide and runs from 20 to 189.
    layout.printableMillimetres
        = QRect(QPoint(left, top), QPoint(left + areaWidth - 1, top + areaHeight - 1));
    const int dpiX = printer->logicalDpiX();
    const int dpiY = printer->logicalDpiY();
    const int pixelLeft = toPixels(dpiX, left);
    const int pixelTop = toPixels(dpiY, top);
    // Offset and size are converted separately, each cut toward zero. At 600 dots per inch, 20 mm
    // gives 472 and 170 mm gives 4015, so the right edge is 472 + 4015 - 1 = 4486.
    layout.printablePixels = QRect(QPoint(pixelLeft, pixelTop),
        QPoint(
            pixelLeft + toPixels(dpiX, areaWidth) - 1, pixelTop + toPixels(dpiY, areaHeight) - 1));

    // The layout must be set before the loop asks for the page count, since how much fits on a
    // page depends on it.
    printable->setPageLayout(layout);
    emit message(QStringLiteral("Printing..."));
    for (int page = 0; page < printable->pageCount(); ++page) {
        emit message(QStringLiteral("Printing (page %1)...").arg(page + 1));
        // Each page draws from its own origin inside the margins. Without save and restore, the
        // translations would add up and push each page further than the last.
        painter.save();
        painter.translate(pixelLeft, pixelTop);
        printable->printPage(page);
        painter.setPen(Qt::black);
        // Pages are started only between two pages: three pages call newPage() twice, and no blank
        // sheet follows the last.
        if (page < printable->pageCount() - 1)
            printer->newPage();
        painter.restore();
    }
    // The view ends its printing while the painter in its layout is still active.
    printable->endPrinting();
    painter.end();
    emit message(QStringLiteral("Printed"));
}
