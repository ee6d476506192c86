/*
 * Builds the find and replace form and keeps its widgets in step with the current mode. All mode
 * changes, whether from a mode button, the "Look in:" box or the start and end of a search, end in
 * setMode(), which shows and hides rows and buttons from mode_ and busy. The single-document
 * commands store the typed texts in the shared histories and then call the active code editor,
 * while Find All and Bookmark All go to runFindAll(). The busy flag links a running search with
 * Stop Find: the button clears it and the search loops look at it between files.
 */
#include "ide/toolwindows/FindWindow.h"

#include "ide/editors/code/CodeEdit.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/MainWindowServices.h"
#include "ide/widgets/FindComboBoxes.h"
#include "ide/widgets/PropertyControls.h"
#include "ide/widgets/VindleHost.h"

#include "core/EnvironmentSettings.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These three tables are indexed by the values of Mode, LookIn and Command, so their order must
// follow the enums in the header.
const char* const modeTexts[] = { "Find", "Replace", "Find In Files", "Replace In Files" };
const char* const lookInTexts[] = { "Current Document", "All Open Documents", "Current Project",
    "Entire Solution", "Single Folder Only", "Folder And Sub-folders" };
const char* const commandTexts[]
    = { "Find Next", "Find All", "Replace", "Replace All", "Bookmark All", "Stop Find" };

const QPixmap* modeIcon(int mode)
{
    switch (mode) {
    case 0:
        return editFindIcon();
    case 1:
        return editReplaceIcon();
    case 2:
        return toolFindInFilesIcon();
    default:
        return toolReplaceInFilesIcon();
    }
}

// The command buttons each mode offers while no search runs.
bool shownInMode(int command, int mode)
{
    // Stop Find is absent here because it depends on busy, not on the mode; setMode() handles it.
    switch (mode) {
    case FindWindow::FindMode:
        return command == FindWindow::FindNext || command == FindWindow::BookmarkAll;
    case FindWindow::ReplaceMode:
        return command == FindWindow::FindNext || command == FindWindow::Replace
            || command == FindWindow::ReplaceAll;
    case FindWindow::FindInFilesMode:
        return command == FindWindow::FindAll || command == FindWindow::BookmarkAll;
    default:
        return command == FindWindow::ReplaceAll;
    }
}

// "Source Files|c;cpp;h" shown as "Source Files (*.c *.cpp *.h)"; "*" as "*.*".
QString fileTypeItem(const QString& filter)
{
    const QString description = filter.section(QLatin1Char('|'), 0, 0);
    QStringList patterns;
    // A filter such as "All|*" gives "*." + "*", that is "All (*.*)", which patternsOf() later
    // reads as every file.
    for (const QString& extension :
        filter.section(QLatin1Char('|'), 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns << QStringLiteral("*.") + extension;
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Scrolls its form up and down only: across, the form takes the width it is given, as a
// form laid out in the dock itself does; down, it keeps the height its rows need.
class FormScroller : public QScrollArea {
public:
    explicit FormScroller(QWidget* parent)
        : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        // Keeps the scroll area itself out of the Tab order, so Tab moves straight between the
        // rows.
        setFocusPolicy(Qt::NoFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    void setForm(QWidget* form)
    {
        setWidget(form);
        // The filter is how this class learns that rows were shown or hidden: the form then gets a
        // LayoutRequest, though the scroller's own size has not changed.
        form->installEventFilter(this);
        fit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        // Runs after the base class has handled the new size, since fit() measures the viewport.
        fit();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A mode that shows or hides rows asks for another height.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            fit();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    // Gives the form the viewport's width and the larger of the viewport's height and the height
    // it needs. With 350 needed, a viewport of 200 makes the form 350 high and it scrolls; a
    // viewport of 500 makes it 500 and the stretch at the bottom takes the rest.
    void fit()
    {
        QWidget* form = widget();
        if (!form)
            return;
        const int width = viewport()->width();
        const int needed = form->hasHeightForWidth() ? form->heightForWidth(width)
                                                     : form->minimumSizeHint().height();
        form->resize(width, std::max(viewport()->height(), needed));
    }
};

} // namespace

// Creates all rows and buttons once; modes later only show or hide them. The order matters near
// the end: findStringChanged() and setMode() use the widgets directly, so both are called after
// everything exists.
FindWindow::FindWindow(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    EnvironmentSettings* settings = EnvironmentSettings::current();

    auto* modeRow = new QHBoxLayout;
    modeRow->setSpacing(1);
    for (int m = 0; m < 4; ++m) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setText(QString::fromLatin1(modeTexts[m]));
        if (const QPixmap* icon = modeIcon(m))
            button->setIcon(*icon);
        modeButtons[m] = button;
        modeRow->addWidget(button);
    }
    modeRow->addStretch(10);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    QPalette linePalette = separator->palette();
    // A plain frame line is drawn in the WindowText colour, so that entry is given the softer Mid
    // tone.
    linePalette.setColor(QPalette::WindowText, linePalette.color(QPalette::Active, QPalette::Mid));
    separator->setPalette(linePalette);

    auto* form = new QVBoxLayout;
    form->setSpacing(2);
    auto* findLabel = new QLabel(QStringLiteral("Find what:"), this);
    findCombo = new FindStringComboBox(this);
    findLabel->setBuddy(findCombo);
    // The slot uses the command buttons, which are made further down, so the text must not change
    // between this line and their creation.
    connect(findCombo, &FindComboBox::textChanged, this, &FindWindow::findStringChanged);
    form->addWidget(findLabel);
    form->addWidget(findCombo);
    form->addSpacing(3);

    // The label, box and spacing share one widget, so setMode() can hide the whole row without
    // leaving a gap.
    replaceGroup_ = new QWidget(this);
    auto* replaceLayout = new QVBoxLayout(replaceGroup_);
    replaceLayout->setContentsMargins(0, 0, 0, 0);
    replaceLayout->setSpacing(2);
    replaceLabel = new QLabel(QStringLiteral("Replace with:"), replaceGroup_);
    replaceCombo = new ReplaceStringComboBox(replaceGroup_);
    replaceLabel->setBuddy(replaceCombo);
    replaceLayout->addWidget(replaceLabel);
    replaceLayout->addWidget(replaceCombo);
    replaceLayout->addSpacing(3);
    form->addWidget(replaceGroup_);

    form->addWidget(new QLabel(QStringLiteral("Look in:"), this));
    lookIn = new QComboBox(this);
    lookIn->setEditable(false);
    lookIn->setFocusPolicy(Qt::TabFocus);
    for (const char* text : lookInTexts)
        lookIn->addItem(QString::fromLatin1(text));
    form->addWidget(lookIn);
    form->addSpacing(3);

    folderGroup_ = new QWidget(this);
    auto* folderLayout = new QVBoxLayout(folderGroup_);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->setSpacing(2);
    folderLayout->addWidget(new QLabel(QStringLiteral("Folder:"), folderGroup_));
    auto* folderRow = new QHBoxLayout;
    // Bound to a settings property, as are the check boxes below. runFindAll() and searchFile()
    // read the options from those settings, not from the widgets.
    folder = new PropertyHistoryComboBox(settings->findInFilesFolderHistory, folderGroup_);
    browseButton = new QToolButton(folderGroup_);
    browseButton->setText(QStringLiteral("..."));
    browseButton->setFixedWidth(18);
    folderRow->addWidget(folder, 100);
    folderRow->addSpacing(5);
    folderRow->addWidget(browseButton);
    folderLayout->addLayout(folderRow);
    folderLayout->addSpacing(3);
    folderLayout->addWidget(new QLabel(QStringLiteral("Look in files matching:"), folderGroup_));
    fileTypes = new QComboBox(folderGroup_);
    fileTypes->setEditable(true);
    for (const QString& filter : FileFilterTable::filters(-1))
        fileTypes->addItem(fileTypeItem(filter));
    fileTypes->setCurrentIndex(0);
    folderLayout->addWidget(fileTypes);
    folderLayout->addSpacing(3);
    form->addWidget(folderGroup_);

    form->addSpacing(5);
    auto* options = new QGroupBox(QStringLiteral("Find options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->setSpacing(2);
    optionsLayout->addWidget(
        new PropertyCheckBox(settings->findMatchCase, QStringLiteral("Match case"), options));
    optionsLayout->addWidget(new PropertyCheckBox(
        settings->findMatchWholeWord, QStringLiteral("Match whole word only"), options));
    optionsLayout->addWidget(new PropertyCheckBox(
        settings->findUseRegExp, QStringLiteral("Regular expression"), options));
    form->addWidget(options);

    form->addSpacing(5);
    auto* commandRow = new QHBoxLayout;
    commandRow->setSpacing(5);
    commandRow->addStretch(100);
    // Made in the order of Command, which the connections below index by. All six share the row,
    // and setMode() decides which are seen.
    for (int c = 0; c < 6; ++c) {
        commandButtons[c] = new QPushButton(QString::fromLatin1(commandTexts[c]), this);
        commandRow->addWidget(commandButtons[c]);
    }
    connect(commandButtons[FindNext], &QPushButton::clicked, this, &FindWindow::findNext);
    connect(commandButtons[FindAll], &QPushButton::clicked, this, &FindWindow::findAll);
    connect(commandButtons[Replace], &QPushButton::clicked, this, &FindWindow::replace);
    connect(commandButtons[ReplaceAll], &QPushButton::clicked, this, &FindWindow::replaceAll);
    connect(commandButtons[BookmarkAll], &QPushButton::clicked, this, &FindWindow::bookmarkAll);
    connect(commandButtons[StopFind], &QPushButton::clicked, this, &FindWindow::stopFind);
    form->addLayout(commandRow);
    form->addSpacing(5);
    form->addStretch(10);

    // A short dock leaves the form less height than it needs: there it scrolls, and Tab
    // brings each row into sight, rather than the rows being drawn over each other.
    auto* scroller = new FormScroller(this);
    auto* content = new QWidget(scroller);
    auto* top = new QVBoxLayout(content);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addSpacing(1);
    top->addLayout(modeRow);
    top->addSpacing(2);
    top->addWidget(separator);
    top->addSpacing(3);
    auto* body = new QHBoxLayout;
    body->addSpacing(2);
    body->addLayout(form);
    body->addSpacing(2);
    top->addLayout(body);
    top->addSpacing(2);
    scroller->setForm(content);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroller);

    // Focus given to the tool window lands in the "Find what:" box.
    setFocusProxy(findCombo);
    // Checked before the toggled signals are connected, so no mode change runs while the window is
    // half built.
    modeButtons[FindMode]->setChecked(true);
    connect(modeButtons[FindMode], &QToolButton::toggled, this, &FindWindow::findToggled);
    connect(modeButtons[ReplaceMode], &QToolButton::toggled, this, &FindWindow::replaceToggled);
    connect(
        modeButtons[FindInFilesMode], &QToolButton::toggled, this, &FindWindow::findInFilesToggled);
    connect(modeButtons[ReplaceInFilesMode], &QToolButton::toggled, this,
        &FindWindow::replaceInFilesToggled);
    // activated is sent for a choice by the user, not for setCurrentIndex(). With
    // currentIndexChanged, setMode() would call itself again through lookInChanged() whenever it
    // moves the box.
    connect(lookIn, &QComboBox::activated, this, &FindWindow::lookInChanged);
    connect(browseButton, &QToolButton::clicked, this, &FindWindow::browseFolder);
    // Sets the first enabled state of the buttons, as the box may already hold text from the
    // history.
    findStringChanged(findCombo->currentText());
    setTabOrder(findCombo, lookIn);
    setMode(FindMode);
}

// Brings the mode buttons, optional rows, "Look in:" and command buttons into line with mode_ and
// busy. It can be called again at any time with -1, as setBusy() does when only the busy state has
// changed.
void FindWindow::setMode(int m)
{
    if (m >= 0)
        mode_ = m;
    for (int b = 0; b < 4; ++b) {
        // Without the blocker, setChecked() would emit toggled and come back here through
        // modeToggled().
        const QSignalBlocker blocker(modeButtons[b]);
        modeButtons[b]->setChecked(b == mode_);
    }
    const bool filesMode = mode_ == FindInFilesMode || mode_ == ReplaceInFilesMode;
    replaceGroup_->setVisible(mode_ == ReplaceMode || mode_ == ReplaceInFilesMode);
    if (!filesMode) {
        // Find and Replace work on one document. The earlier choice for files is not lost, because
        // lookInChanged() has kept it in savedLookIn.
        lookIn->setCurrentIndex(CurrentDocument);
        folderGroup_->setVisible(false);
    } else {
        // Restores the last choice for files. Someone who picked "Entire Solution", went to Find
        // and came back gets "Entire Solution" again; before any choice it is "Current Project".
        if (lookIn->currentIndex() == CurrentDocument)
            lookIn->setCurrentIndex(savedLookIn);
        const int i = lookIn->currentIndex();
        folderGroup_->setVisible(i == SingleFolder || i == FolderAndSubfolders);
    }
    for (int c = 0; c < 6; ++c) {
        // While a search runs, Stop Find is the one button shown; otherwise it is hidden and the
        // mode picks the others.
        const bool shown = c == StopFind ? busy : !busy && shownInMode(c, mode_);
        commandButtons[c]->setVisible(shown);
    }
}

void FindWindow::modeToggled(int m, bool on)
{
    // A button switched off re-applies the current mode, so one button always stays on.
    setMode(on ? m : mode_);
}

void FindWindow::findToggled(bool on)
{
    modeToggled(FindMode, on);
}

void FindWindow::replaceToggled(bool on)
{
    modeToggled(ReplaceMode, on);
}

void FindWindow::findInFilesToggled(bool on)
{
    modeToggled(FindInFilesMode, on);
}

void FindWindow::replaceInFilesToggled(bool on)
{
    modeToggled(ReplaceInFilesMode, on);
}

// Lets the choice of documents switch the mode. "Current Document" turns Find In Files into Find
// and Replace In Files into Replace; any other entry does the reverse, so choosing a folder in
// Find mode opens Find In Files.
void FindWindow::lookInChanged()
{
    const int i = lookIn->currentIndex();
    if (i == CurrentDocument) {
        if (modeButtons[FindInFilesMode]->isChecked())
            setMode(FindMode);
        else if (modeButtons[ReplaceInFilesMode]->isChecked())
            setMode(ReplaceMode);
        return;
    }
    // Saved for the next return from a single-document mode. "Current Document" has already left
    // above, so it is never stored here.
    savedLookIn = i;
    if (modeButtons[FindMode]->isChecked())
        setMode(FindInFilesMode);
    else if (modeButtons[ReplaceMode]->isChecked())
        setMode(ReplaceInFilesMode);
    else
        setMode(-1);
}

void FindWindow::handOverHistories()
{
    findCombo->addCurrentToHistory();
    replaceCombo->addCurrentToHistory();
    folder->addCurrentToHistory();
}

namespace {

// Returns the active code editor and moves the focus to it, so the command acts in the window the
// user then sees. It is null when the active document is no code editor; the callers then do
// nothing beyond their history update.
CodeEdit* activeCodeEditor()
{
    MainWindowServices* services = mainWindowServices();
    CodeEdit* editor = services ? qobject_cast<CodeEdit*>(services->activeCodeEdit(true)) : nullptr;
    if (editor)
        if (VindleHost* host = vindleHost())
            host->focusWindow(editor);
    return editor;
}

} // namespace

void FindWindow::findNext()
{
    // findNext() is given no text, so the histories must be updated before the editor is called.
    handOverHistories();
    if (CodeEdit* editor = activeCodeEditor())
        editor->findNext();
}

void FindWindow::replace()
{
    // Taken before the handover, which refills the boxes from the histories: an empty
    // replacement is kept out of the history but still replaces with nothing.
    const QString findText = findCombo->currentText();
    const QString replaceText = replaceCombo->currentText();
    handOverHistories();
    if (CodeEdit* editor = activeCodeEditor())
        editor->replaceNextWith(findText, replaceText);
}

void FindWindow::replaceAll()
{
    // Both texts are read ahead of the handover for the reason given in replace().
    const QString findText = findCombo->currentText();
    const QString replaceText = replaceCombo->currentText();
    handOverHistories();
    if (CodeEdit* editor = activeCodeEditor())
        editor->replaceAllWith(findText, replaceText);
}

void FindWindow::findAll()
{
    runFindAll(false);
}

void FindWindow::bookmarkAll()
{
    runFindAll(true);
}

// Only clears the flag. The file being searched is finished first, then the loops return and
// runFindAll() calls setBusy(false), which brings the usual buttons back.
void FindWindow::stopFind()
{
    busy = false;
}

void FindWindow::setBusy(bool on)
{
    busy = on;
    setMode(-1);
}

void FindWindow::browseFolder()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Choose Directory"), folder->currentText(), QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string and leaves the folder as it was. A chosen one is
    // put in the box alone and joins the history at the next command.
    if (!chosen.isEmpty())
        folder->setEditText(QDir::toNativeSeparators(chosen));
}

// Keeps an empty text from being searched for. Enabling is separate from the visibility set by
// setMode(), so a change of mode does not undo it.
void FindWindow::findStringChanged(const QString& text)
{
    const bool hasText = !text.isEmpty();
    commandButtons[FindNext]->setEnabled(hasText);
    commandButtons[FindAll]->setEnabled(hasText);
    commandButtons[BookmarkAll]->setEnabled(hasText);
}
