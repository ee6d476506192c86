/*
 * Builds the find and replace dialog and turns its buttons into signals for the editor that opened
 * it. A click first stores the typed texts in the histories, then refreshes the buttons and only
 * then emits, because the editor's commands run during the emit and read their texts from the
 * settings. The check boxes work directly on settings properties, so their state needs no extra
 * step. One flag, replaceMode, selects which widgets are shown, and applyMode() has to follow each
 * change of it. The find text, the search scope and the editor's write state together decide which
 * buttons are enabled.
 */
#include "ide/editors/code/CodeEditFindDialog.h"

#include "ide/editors/code/CodeEdit.h"
#include "ide/widgets/FindComboBoxes.h"
#include "ide/widgets/PropertyControls.h"

#include "core/EnvironmentSettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The current EnvironmentSettings must exist, since the check boxes are built from its properties.
// The scope and the find text are set once all widgets exist and are connected, and applyMode()
// comes last because it shows, hides and refreshes them.
CodeEditFindDialog::CodeEditFindDialog(CodeEdit* editor, bool initialReplaceMode, QWidget* parent,
    const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent,
        flags | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , editor(editor)
{
    setObjectName(QString::fromLatin1(name));
    setModal(modal);
    setFocusPolicy(Qt::StrongFocus);
    EnvironmentSettings* settings = EnvironmentSettings::current();

    auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    findLabel->setObjectName(QStringLiteral("find-dialog-find-label"));
    findCombo = new FindStringComboBox(this);
    // As its buddy, the box gets the focus when the label's mnemonic, Alt+N, is pressed.
    findLabel->setBuddy(findCombo);
    replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    replaceLabel->setObjectName(QStringLiteral("find-dialog-replace-label"));
    replaceCombo = new ReplaceStringComboBox(this);
    replaceLabel->setBuddy(replaceCombo);

    auto* wholeWord = new PropertyCheckBox(
        settings->findMatchWholeWord, QStringLiteral("Match &whole word only"), this);
    auto* matchCase
        = new PropertyCheckBox(settings->findMatchCase, QStringLiteral("Match &case"), this);
    auto* useRegExp = new PropertyCheckBox(
        settings->findUseRegExp, QStringLiteral("Regular &expression"), this);
    auto* searchUp
        = new PropertyCheckBox(settings->findSearchUp, QStringLiteral("Search &up"), this);

    auto* group = new QGroupBox(QStringLiteral("Search in"), this);
    group->setObjectName(QStringLiteral("find-dialog-replace-in-group"));
    auto* groupLayout = new QVBoxLayout(group);
    auto* selection = new QRadioButton(QStringLiteral("&Selection"), group);
    auto* wholeFile = new QRadioButton(QStringLiteral("Wh&ole file"), group);
    groupLayout->addWidget(selection);
    groupLayout->addWidget(wholeFile);
    searchInGroup = new QButtonGroup(this);
    // The id 0 is what searchInSelection() tests for, so it must stay with the "Selection" button.
    searchInGroup->addButton(selection, 0);
    searchInGroup->addButton(wholeFile, 1);

    auto button = [this](const QString& text, const char* objectName) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(objectName));
        return b;
    };
    findNextButton = button(QStringLiteral("&Find Next"), "find-dialog-find");
    replaceButton = button(QStringLiteral("&Replace"), "find-dialog-replace");
    // Shares its mnemonic with the Replace button. The two do not clash because applyMode() shows
    // just one of them at a time.
    expandReplaceButton = button(QStringLiteral("&Replace  >>"), "find-dialog-expand-replace");
    replaceAllButton = button(QStringLiteral("Replace &All"), "find-dialog-replace-all");
    markAllButton = button(QStringLiteral("&Mark All"), "Mark All");
    closeButton = button(QStringLiteral("Clo&se"), "find-dialog-close");
    // Enter starts a search at first; searchStringChanged() moves the default to another button
    // when the scope is the selection.
    findNextButton->setDefault(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(10);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    auto* grid = new QGridLayout;
    grid->setSpacing(5);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(findCombo, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(replaceCombo, 1, 1);
    left->addLayout(grid);
    left->addSpacing(10);
    auto* options = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    checks->addWidget(wholeWord);
    checks->addWidget(matchCase);
    checks->addWidget(useRegExp);
    checks->addWidget(searchUp);
    options->addLayout(checks);
    options->addWidget(group);
    left->addLayout(options);
    layout->addLayout(left);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    for (QPushButton* b : { findNextButton, replaceButton, expandReplaceButton, replaceAllButton,
             markAllButton, closeButton })
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(findNextButton, &QPushButton::clicked, this, &CodeEditFindDialog::findClicked);
    connect(replaceButton, &QPushButton::clicked, this, &CodeEditFindDialog::replaceClicked);
    connect(replaceAllButton, &QPushButton::clicked, this, &CodeEditFindDialog::replaceAllClicked);
    // Mark All adds the typed texts to the histories itself, before it asks the editor to
    // mark, so the editor marks what was just typed.
    connect(markAllButton, &QPushButton::clicked, this, &CodeEditFindDialog::markAllClicked);
    connect(expandReplaceButton, &QPushButton::clicked, this, &CodeEditFindDialog::toggleExpand);
    connect(findCombo, &FindStringComboBox::textChanged, this,
        &CodeEditFindDialog::searchStringChanged);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(searchInGroup, &QButtonGroup::idClicked, this, &CodeEditFindDialog::modeChanged);

    // Only a selection over several lines counts as a range to work in. One within a line is more
    // likely the text to look for, and goes into the find box below.
    const bool multiLine = editor && editor->hasSelection()
        && editor->selectionAnchor().line != editor->selectionEnd().line;
    if (multiLine && initialReplaceMode) {
        selection->setChecked(true);
    } else {
        wholeFile->setChecked(true);
        // Nothing enables this button again, so a dialog opened for finding keeps the whole file
        // as its scope even after it is expanded to replace.
        selection->setEnabled(false);
    }
    update();
    if (editor && !multiLine) {
        const QString text = editor->searchTextAtCaret();
        if (!text.isEmpty())
            findCombo->setText(text);
    }
    replaceMode = initialReplaceMode;
    applyMode();
}

// Switches title and widgets to the current mode, then shrinks the dialog to fit. Pending events
// are handled first so that the layout takes in the hidden or shown row; the layout's minimum size
// then stops resize(1, 1) at the smallest size that holds everything.
void CodeEditFindDialog::applyMode()
{
    setWindowTitle(replaceMode ? QStringLiteral("Replace") : QStringLiteral("Find"));
    expandReplaceButton->setVisible(!replaceMode);
    replaceButton->setVisible(replaceMode);
    replaceCombo->setVisible(replaceMode);
    replaceLabel->setVisible(replaceMode);
    replaceAllButton->setVisible(replaceMode);
    update();
    QApplication::processEvents();
    resize(1, 1);
}

// With no button checked the group's id is -1, which reads as the whole file. The editor asks this
// while it runs replace all or mark all.
bool CodeEditFindDialog::searchInSelection() const
{
    return searchInGroup->checkedId() == 0;
}

void CodeEditFindDialog::focusFindText()
{
    findCombo->setFocus();
}

// Hides QWidget::update(), so a call inside this class refreshes the buttons and does not ask for
// a repaint.
void CodeEditFindDialog::update()
{
    searchStringChanged(findCombo->currentText());
}

// The argument is ignored and the box is read afresh in updateButtons(), which lets update() share
// this path. For a selection, Enter means Replace All in replace mode and Mark All in find mode.
void CodeEditFindDialog::searchStringChanged(const QString&)
{
    if (!editor)
        return;
    if (searchInSelection())
        (replaceMode ? replaceAllButton : markAllButton)->setDefault(true);
    updateButtons();
}

void CodeEditFindDialog::expandReplace()
{
    replaceMode = true;
    applyMode();
}

void CodeEditFindDialog::contractReplace()
{
    replaceMode = false;
    applyMode();
}

void CodeEditFindDialog::toggleExpand()
{
    replaceMode = !replaceMode;
    applyMode();
}

// Find Next and Replace are off for a selection because the editor's find() knows no range and
// would leave it. Replacing, and expanding to the replace form, also needs a document that can be
// modified. With an empty find text only Close remains usable.
void CodeEditFindDialog::updateButtons()
{
    const bool writable = editor && editor->canModify();
    const bool hasText = !findCombo->currentText().isEmpty();
    if (searchInSelection()) {
        findNextButton->setEnabled(false);
        replaceButton->setEnabled(false);
    } else {
        findNextButton->setEnabled(hasText);
        replaceButton->setEnabled(writable && hasText);
    }
    replaceAllButton->setEnabled(writable && hasText);
    expandReplaceButton->setEnabled(writable && hasText);
    markAllButton->setEnabled(hasText);
}

// Both texts are stored in either mode, so the replacement goes into its history even while its
// row is hidden.
void CodeEditFindDialog::appendHistory()
{
    // Read both texts first: the first write refills the boxes from their histories.
    const QString findText = findCombo->currentText();
    const QString replaceText = replaceCombo->currentText();
    EnvironmentSettings::addToHistory(findCombo->history(), findText);
    EnvironmentSettings::addToHistory(replaceCombo->history(), replaceText);
}

// The history has to come before the signal: findAgain() runs inside the emit and would otherwise
// search for the previous text. The other click handlers keep the same order.
void CodeEditFindDialog::findClicked()
{
    appendHistory();
    update();
    // The editor may hide the dialog during this call.
    emit find();
}

void CodeEditFindDialog::replaceClicked()
{
    appendHistory();
    update();
    emit replace();
}

void CodeEditFindDialog::replaceAllClicked()
{
    appendHistory();
    update();
    // While this runs, the editor calls back into searchInSelection() to learn its range.
    emit replaceAll();
}

void CodeEditFindDialog::markAllClicked()
{
    appendHistory();
    update();
    emit markAll();
}

// The id is not needed, as searchInSelection() asks the button group itself.
void CodeEditFindDialog::modeChanged(int)
{
    update();
}
