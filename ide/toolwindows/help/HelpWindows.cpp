/*
 * Builds the contents, index and search panes and the progress dialog of the help system, and
 * turns a choice in their lists into a signal that carries a page address or a PDF position. The
 * panes find each other only through three shared pointers, set by setHelpWindows and read by the
 * accessors. A search leaves the search pane as a signal that carries its own topic list; a
 * receiver such as HelpContentsWidget::onSearch fills that list from the index pane's keywords.
 * The pane reads the list as soon as the signal returns, so the receiver must run directly, not
 * through a queued connection.
 */
#include "ide/toolwindows/help/HelpWindows.h"

#include "core/XmlPP.h"
#include "ide/commands/Actions.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpText.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleLabel.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// QPointer does not own its widget and turns null when the widget is destroyed, so callers of the
// accessors must test the result each time.
QPointer<HelpContentsWidget> contentsWindow;
QPointer<HelpIndexWindow> indexWindow;
QPointer<HelpSearchWindow> searchWindow;

} // namespace

HelpContentsWidget* helpContentsWindow()
{
    return contentsWindow;
}
HelpIndexWindow* helpIndexWindow()
{
    return indexWindow;
}
HelpSearchWindow* helpSearchWindow()
{
    return searchWindow;
}

void setHelpWindows(HelpContentsWidget* contents, HelpIndexWindow* index, HelpSearchWindow* search)
{
    contentsWindow = contents;
    indexWindow = index;
    searchWindow = search;
}

// The list exists before the toolbar because both the toolbar and the pane hand their keyboard
// focus to it. Without an Actions instance the toolbar stays empty, but the pane still works.
HelpContentsWidget::HelpContentsWidget(QWidget* parent)
    : QWidget(parent)
    , list(new HelpContentsList(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* toolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    toolBar->setObjectName(QStringLiteral("tool-bar"));
    toolBar->setMovable(false);
    toolBar->layout()->setSpacing(0);
    toolBar->layout()->setContentsMargins(1, 1, 1, 1);
    toolBar->setFocusProxy(list);
    if (Actions* actions = Actions::instance()) {
        // A null entry in this table stands for a separator. The buttons share the QAction objects
        // owned elsewhere, so enabling or disabling a command shows here too.
        const std::initializer_list<QAction*> commands { actions->helpIndex, actions->helpSearch,
            nullptr, actions->helpNextTopic, actions->helpPrevTopic, nullptr,
            actions->viewExpandAll, actions->viewCollapseAll, nullptr, actions->filePrint };
        for (QAction* command : commands) {
            if (command)
                toolBar->addAction(command);
            else
                toolBar->addSeparator();
        }
    }
    auto* row = new QHBoxLayout;
    row->addWidget(toolBar);
    row->addStretch(99);
    layout->addLayout(row);
    layout->addWidget(list, 100);
    connect(list, &QTreeWidget::itemClicked, this, &HelpContentsWidget::clicked);
    connect(list, &QTreeWidget::itemDoubleClicked, this, &HelpContentsWidget::doubleClicked);
    connect(list, &HelpContentsList::returnPressed, this, &HelpContentsWidget::returnPressed);
    connect(list, &HelpContentsList::externalBrowserRequested, this,
        &HelpContentsWidget::externalBrowserRequested);
    setObjectName(QStringLiteral("$ide_help_window"));
    setAcceptDrops(true);
    setFocusProxy(list);
}

// Entries of kind 0 lead to a help page; the others take their target from text columns: 3 holds
// the file, 4 a page number, 5 a named destination. The page number wins over the destination.
// With "12" in column 4 the request is for page 12; with both columns empty, a top-level entry
// opens page 1 and a nested one sends nothing.
void HelpContentsWidget::selectContentsItem(HelpContentsListItem* entry)
{
    if (!entry || !selectionSignalsEnabled)
        return;
    // A receiver that selects another entry meanwhile makes no second request.
    selectionSignalsEnabled = false;
    if (entry->kind == 0) {
        const QString url = entry->url(true);
        if (!url.isEmpty())
            emit pageSelected(url, QStringList());
    } else if (const QString file = entry->text(3); !file.isEmpty()) {
        if (!entry->text(4).isEmpty())
            emit pdfPageSelected(file, entry->text(4).toInt());
        else if (!entry->text(5).isEmpty())
            emit pdfDestSelected(file, entry->text(5));
        else if (!entry->parent())
            emit pdfPageSelected(file, 1);
    }
    // No path between clearing the flag and this line may return early, or the pane would stop
    // reporting choices for good.
    selectionSignalsEnabled = true;
}

// The entries come from the contents element directly below the document's root element.
void HelpContentsWidget::addContentsFile(const QString& path)
{
    XmlPP pp;
    if (!pp.load(path, QString(), true))
        return;
    const QDomElement help = pp.document().documentElement();
    list->loadContents(help.firstChildElement(QStringLiteral("contents")));
}

// The list is emptied first, then each word that is a keyword adds to the same list, and
// showResults runs once after the last word. Words without a keyword are skipped. Without an index
// pane the result is an empty list.
void HelpContentsWidget::onSearch(const QStringList& words, HelpSearchList* topics)
{
    topics->clear();
    if (HelpIndexWindow* index = helpIndexWindow()) {
        for (const QString& word : words) {
            if (HelpIndexListItem* keyword = index->findKeyword(word))
                keyword->fillTopics(topics);
        }
    }
    topics->showResults();
}

// Typing only moves the selection in the keyword list; topics are loaded by Enter, a click or an
// activation.
HelpIndexWindow::HelpIndexWindow(QWidget* parent)
    : QWidget(parent)
    , keywords(new HelpIndexList(this))
    , wordEdit(new VindleLineEdit(this))
    , resultLabel(new QLabel(this))
    , topics(new HelpSearchList(this))
{
    setObjectName(QStringLiteral("#help-index"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addSpacing(5);
    layout->addWidget(new QLabel(QStringLiteral("1. Type keywords"), this));
    layout->addWidget(wordEdit);
    layout->addWidget(new QLabel(QStringLiteral("2. Or choose keywords"), this));
    layout->addWidget(keywords);
    layout->addWidget(resultLabel);
    layout->addWidget(topics);
    setSearchResult(0);
    setFocusProxy(wordEdit);
    connect(wordEdit, &QLineEdit::textChanged, this, &HelpIndexWindow::wordChanged);
    connect(wordEdit, &QLineEdit::returnPressed, this, &HelpIndexWindow::searchClicked);
    connect(keywords, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem* item) { indexSelectionChanged(item); });
    // One user action can raise both itemClicked and itemActivated. The shownKeyword test in
    // indexSelectionChanged drops the second call.
    connect(keywords, &QTreeWidget::itemActivated, this,
        [this](QTreeWidgetItem* item) { indexSelectionChanged(item); });
    connect(
        topics, &QTreeWidget::itemSelectionChanged, this, &HelpIndexWindow::topicSelectionChanged);
}

// Only the argument is lowered, so a match relies on the keyword texts being in lower case
// already. The scan is linear and returns the first match.
HelpIndexListItem* HelpIndexWindow::findKeyword(const QString& word) const
{
    const QString lower = word.toLower();
    for (int i = 0; i < keywords->topLevelItemCount(); ++i) {
        if (keywords->keyword(i)->text(0) == lower)
            return keywords->keyword(i);
    }
    return nullptr;
}

// Goes through the field, so a changed text runs wordChanged and selects a keyword. The topics
// stay as they are until searchClicked.
void HelpIndexWindow::setWord(const QString& text)
{
    wordEdit->setText(text);
}

QString HelpIndexWindow::selectedEntryText() const
{
    const QList<QTreeWidgetItem*> selected = keywords->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

QString HelpIndexWindow::resultText() const
{
    return resultLabel->text();
}

void HelpIndexWindow::clearTopics()
{
    topics->clear();
    // Forgetting the keyword lets the same one be chosen again and fill the list anew.
    shownKeyword = nullptr;
    setSearchResult(0);
}

// If the field held text, this runs wordChanged with an empty string, which every keyword starts
// with, so the first keyword becomes current. The topic list is kept.
void HelpIndexWindow::clearClicked()
{
    wordEdit->setText(QString());
}

// With nothing selected, null is passed on and indexSelectionChanged leaves the topics and the
// count unchanged.
void HelpIndexWindow::searchClicked()
{
    const QList<QTreeWidgetItem*> selected = keywords->selectedItems();
    indexSelectionChanged(selected.isEmpty() ? nullptr : selected.first());
}

void HelpIndexWindow::setSearchResult(int count)
{
    resultLabel->setText(QStringLiteral("3. Choose a topic (%1 found)").arg(count));
}

// Makes the first keyword that starts with the typed text current, ignoring case. With "alpha",
// "beta" and "bitmap" in the list, "bi" picks "bitmap", while "zz" matches nothing and falls back
// to "alpha".
void HelpIndexWindow::wordChanged(const QString& text)
{
    if (keywords->topLevelItemCount() == 0)
        return;
    selectionEnabled = false;
    keywords->setCurrentItem(keywords->topLevelItem(0));
    selectionEnabled = true;
    QTreeWidgetItem* target = keywords->topLevelItem(0);
    for (int i = 0; i < keywords->topLevelItemCount(); ++i) {
        if (keywords->topLevelItem(i)->text(0).startsWith(text, Qt::CaseInsensitive)) {
            target = keywords->topLevelItem(i);
            break;
        }
    }
    keywords->setCurrentItem(target);
    keywords->scrollToItem(target);
}

// Loads the topics of a keyword and opens the first one. Null, an item of another type and the
// keyword already shown are ignored.
void HelpIndexWindow::indexSelectionChanged(QTreeWidgetItem* item)
{
    auto* keyword = dynamic_cast<HelpIndexListItem*>(item);
    if (!selectionEnabled || !keyword || keyword == shownKeyword)
        return;
    // A changed text runs wordChanged before this call returns, so the current item of the keyword
    // list can be set again here.
    wordEdit->setText(keyword->text(0));
    topics->clear();
    keyword->fillTopics(topics);
    topics->showResults();
    // Recorded before a topic is selected, because that selection emits topicSelected and a
    // receiver could call back into this pane. The pointer is only compared, never dereferenced.
    shownKeyword = keyword;
    if (topics->topLevelItemCount() > 0)
        topics->setCurrentItem(topics->topLevelItem(0));
    setSearchResult(topics->topLevelItemCount());
}

// Clearing the topic list changes the selection as well, so an empty selection must send nothing.
// Column 1 of a topic holds its address.
void HelpIndexWindow::topicSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = topics->selectedItems();
    if (!selected.isEmpty())
        emit topicSelected(selected.first()->text(1), QStringList { selectedEntryText() });
}

HelpSearchWindow::HelpSearchWindow(QWidget* parent)
    : QWidget(parent)
    , wordEdit(new VindleLineEdit(this))
    , topics(new HelpSearchList(this))
    , resultLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("#help-search"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addSpacing(5);
    layout->addWidget(new QLabel(QStringLiteral("1. What are you searching for?"), this));
    layout->addWidget(wordEdit);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addStretch();
    auto* button = new QPushButton(QStringLiteral(" Search"), this);
    if (const QPixmap* icon = helpSearchWindowIcon())
        button->setIcon(*icon);
    row->addWidget(button);
    layout->addLayout(row);
    layout->addWidget(resultLabel);
    layout->addWidget(topics);
    setSearchResult(0);
    setFocusProxy(wordEdit);
    connect(wordEdit, &QLineEdit::textChanged, this, &HelpSearchWindow::wordChanged);
    connect(wordEdit, &QLineEdit::returnPressed, this, &HelpSearchWindow::searchClicked);
    connect(button, &QPushButton::clicked, this, &HelpSearchWindow::searchClicked);
    connect(
        topics, &QTreeWidget::itemSelectionChanged, this, &HelpSearchWindow::topicSelectionChanged);
}

void HelpSearchWindow::setText(const QString& text)
{
    wordEdit->setText(text);
}

QString HelpSearchWindow::resultText() const
{
    return resultLabel->text();
}

// The Latin-1 bytes are a temporary that lives until the end of this statement, so the pointer
// must not be kept.
QStringList HelpSearchWindow::words() const
{
    return splitHelpWords(wordEdit->text().toLatin1().constData());
}

void HelpSearchWindow::setSearchResult(int count)
{
    resultLabel->setText(QStringLiteral("2. Choose a topic (%1 found)").arg(count));
}

// Selecting the first result emits topicSelected through topicSelectionChanged, so a successful
// search opens a page at once.
void HelpSearchWindow::searchClicked()
{
    emit search(words(), topics);
    if (topics->topLevelItemCount() > 0)
        topics->setCurrentItem(topics->topLevelItem(0));
    setSearchResult(topics->topLevelItemCount());
}

void HelpSearchWindow::topicSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = topics->selectedItems();
    // The words are read from the field again at this moment, so they follow edits made since the
    // search ran.
    if (!selected.isEmpty())
        emit topicSelected(selected.first()->text(1), words());
}

// Child widgets are created without a parent and get one when the layouts take them in. The
// constructor shows the dialog with show, not exec, so control returns to the caller, which does
// its work and reports progress.
HelpProgressDialog::HelpProgressDialog(QWidget* parent, const QString& caption)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowContextHelpButtonHint)
    , progressBar(new QProgressBar)
    , pictureLabel(new QLabel)
    , groupBox(new QGroupBox(QStringLiteral("Preparing Help System")))
    , textLabel(new QLabel(QStringLiteral(
          "The help system needs to build a table of contents and\nindex. Please be patient.")))
{
    // Modality has to be set before the dialog is shown; changing it on a visible window has no
    // effect.
    setModal(true);
    setWindowTitle(caption);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(5);
    pictureLabel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    if (const QPixmap* picture = helpProgressImage())
        pictureLabel->setPixmap(*picture);
    layout->addWidget(pictureLabel);
    layout->addWidget(groupBox);
    auto* group = new QVBoxLayout(groupBox);
    group->addWidget(textLabel);
    group->addSpacing(20);
    group->addWidget(new QLabel(QStringLiteral("Progress:")));
    group->addWidget(progressBar);
    setTotalSteps(2);
    // A new progress bar holds a value below its minimum, so progress would return -1 without
    // this.
    progressBar->setValue(0);
    show();
}

HelpProgressDialog::~HelpProgressDialog()
{
    hide();
}

int HelpProgressDialog::totalSteps() const
{
    return progressBar->maximum();
}

int HelpProgressDialog::progress() const
{
    return progressBar->value();
}

// The maximum is at least 2. A call with 0 gives the range 0 to 2, whereas Qt would show a 0 to 0
// range as a busy indicator without steps.
void HelpProgressDialog::setTotalSteps(int steps)
{
    progressBar->setRange(0, std::max(steps, 2));
}

void HelpProgressDialog::setProgress(int progress)
{
    progressBar->setValue(progress);
    // Lets the dialog repaint and receive Escape while the caller keeps the GUI thread busy. Any
    // slot can run inside this call, including those connected to cancel, so callers must expect
    // changed state afterwards.
    QApplication::processEvents();
}

// The base class is not called, so the dialog stays visible after a cancel request until its owner
// destroys or hides it.
void HelpProgressDialog::reject()
{
    emit cancel();
}
