/*
 * Offers file comparison in two forms, both drawn by DiffDisplayWidget. DiffDocument is a document
 * widget with two editable file names; pressing Return, browsing, swapping or refreshing leads to
 * recompare, which reads both files again and hands their lines to the display. DiffDialog takes
 * lines that were already read and adds a toolbar for stepping and for switching the layout.
 * showFileDifference reads two files and opens that dialog only when their lines differ, while
 * registerFileCompare lets the shell create the document form.
 */
#include "ide/sourcecontrol/DiffDocument.h"

#include "ide/images/EmbeddedImages.h"
#include "ide/sourcecontrol/DiffDisplayWidget.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QBoxLayout>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>

namespace {

QIcon iconOf(const QPixmap* image)
{
    // A missing image gives an empty icon, so callers can pass the pointer on unchecked.
    return image ? QIcon(*image) : QIcon();
}

bool openText(QFile& file)
{
    // Text mode turns the line ends \r\n into \n while reading, so files that differ only in that
    // respect compare as equal.
    return file.open(QIODevice::ReadOnly | QIODevice::Text);
}

} // namespace

// The file must already be open for reading. A final newline yields one more, empty, entry:
// "a\nb\n" becomes "a", "b" and "". An empty file gives a single empty line, not an empty list.
QStringList splitLines(QFile& file)
{
    QTextStream stream(&file);
    return stream.readAll().split(QLatin1Char('\n'));
}

DiffDocument::DiffDocument(QWidget* parent, const char* name)
    : QWidget(parent)
    , leftFileEdit(new QLineEdit(this))
    , rightFileEdit(new QLineEdit(this))
    , leftBrowseButton(new QToolButton(this))
    , rightBrowseButton(new QToolButton(this))
    , diff(new DiffDisplayWidget(this))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    for (QToolButton* button : { leftBrowseButton, rightBrowseButton })
        button->setIcon(iconOf(fileOpenFileIcon()));

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(5, 5, 5, 5);
    box->setSpacing(5);
    auto* files = new QHBoxLayout;
    files->addWidget(leftFileEdit, 10);
    files->addSpacing(2);
    files->addWidget(leftBrowseButton);
    files->addSpacing(15);
    files->addWidget(rightFileEdit, 10);
    files->addSpacing(2);
    files->addWidget(rightBrowseButton);
    box->addLayout(files);
    box->addWidget(diff);
    setTabOrder(leftFileEdit, rightFileEdit);
    // Giving focus to the document puts the cursor in the first file name.
    setFocusProxy(leftFileEdit);

    // Return in one field moves to the other, and each of these slots also compares, so typing
    // both names and pressing Return after each is enough.
    connect(leftFileEdit, &QLineEdit::returnPressed, this, &DiffDocument::focusRightEdit);
    connect(rightFileEdit, &QLineEdit::returnPressed, this, &DiffDocument::focusLeftEdit);
    connect(leftBrowseButton, &QToolButton::clicked, this, &DiffDocument::browseLeft);
    connect(rightBrowseButton, &QToolButton::clicked, this, &DiffDocument::browseRight);
    // The display's texts are passed on as the document's own signals, so listeners need not know
    // the inner widget.
    connect(diff, &DiffDisplayWidget::note, this, &DiffDocument::note);
    connect(diff, &DiffDisplayWidget::message, this, &DiffDocument::message);
}

// Only fills in the name. The comparison does not follow until refresh or another action that
// calls recompare.
void DiffDocument::setLeftFileName(const QString& name)
{
    leftFileEdit->setText(name);
}

void DiffDocument::setRightFileName(const QString& name)
{
    rightFileEdit->setText(name);
}

void DiffDocument::browse(QLineEdit* edit, const QString& caption)
{
    FileChooserRequest request;
    request.kind = FileChooserRequest::OpenFile;
    request.parent = this;
    request.caption = caption;
    request.start = edit->text();
    // An empty result means that nothing was chosen; the name and the comparison shown then stay
    // as they are.
    const QString chosen = chooseFile(request);
    if (chosen.isEmpty())
        return;
    // Setting the text in code does not emit returnPressed, so the comparison has to be started
    // explicitly.
    edit->setText(chosen);
    recompare();
}

void DiffDocument::browseLeft()
{
    browse(leftFileEdit, tr("Open First File"));
}

void DiffDocument::browseRight()
{
    browse(rightFileEdit, tr("Open Seconf File"));
}

void DiffDocument::refresh()
{
    recompare();
}

void DiffDocument::recompare()
{
    // With one name still missing there is nothing to compare. This is the normal state after the
    // first Return in a new document.
    if (leftFileEdit->text().isEmpty() || rightFileEdit->text().isEmpty())
        return;
    QFile leftFile(leftFileEdit->text());
    QFile rightFile(rightFileEdit->text());
    // If either file cannot be opened, the display keeps its previous content. The QFile objects
    // close whatever was opened when they go out of scope.
    if (!openText(leftFile) || !openText(rightFile))
        return;
    const QStringList leftLines = splitLines(leftFile);
    const QStringList rightLines = splitLines(rightFile);
    diff->compare(leftLines, rightLines);
}

void DiffDocument::nextDifference()
{
    diff->nextDifference();
}

void DiffDocument::prevDifference()
{
    diff->prevDifference();
}

void DiffDocument::viewSideBySide()
{
    diff->viewSideBySide();
}

void DiffDocument::viewAboveAndBelow()
{
    diff->viewAboveAndBelow();
}

void DiffDocument::swapFiles()
{
    // The first name is saved because the next line overwrites it. Comparing again after the swap
    // turns insertions into deletions and the reverse.
    const QString left = leftFileEdit->text();
    leftFileEdit->setText(rightFileEdit->text());
    rightFileEdit->setText(left);
    recompare();
}

void DiffDocument::focusLeftEdit()
{
    leftFileEdit->setFocus();
    // Selecting the whole name lets the next typed character replace it.
    leftFileEdit->selectAll();
    recompare();
}

void DiffDocument::focusRightEdit()
{
    rightFileEdit->setFocus();
    rightFileEdit->selectAll();
    recompare();
}

void registerFileCompare()
{
    // The factory makes a new document on each call, with the given main window as its parent,
    // which then owns it.
    ShellServices::registerDocumentFactory(VindleDocument::DiffDocument,
        [](QWidget* mainWindow) -> QWidget* { return new DiffDocument(mainWindow); });
}

// The dialog gets lines and not file names, so it shows the texts as they were when read and has
// no way to refresh them. The comparison is made during construction.
DiffDialog::DiffDialog(QWidget* parent, const QString& firstTitle, const QString& secondTitle,
    const QStringList& firstLines, const QStringList& secondLines)
    : QDialog(parent)
    , bar(new QToolBar(tr("Text Difference Toolbar"), this))
{
    setWindowTitle(tr("File Difference"));
    setMinimumSize(300, 200);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSizeConstraint(QLayout::SetNoConstraint);

    bar->setObjectName(QStringLiteral("text-difference-toolbar"));
    bar->setMovable(false);
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; }"));
    bar->layout()->setSpacing(0);
    bar->layout()->setContentsMargins(1, 1, 1, 1);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->addWidget(bar);

    struct Command {
        const char* menuText;
        const char* text;
        const char* name;
        const QPixmap* icon;
        const char* statusTip;
        const char* whatsThis;
    };
    // The order of the rows matters: the connections at the end of the constructor pick the
    // actions by position, 0 and 1 for stepping, 2 and 3 for the layout. A new row belongs at the
    // end, with its own connection.
    const Command table[] = {
        { "&Next Difference", "Next Difference", "diff-dialog-next-difference",
            compareNextDifferenceIcon(), "Display the next difference.",
            "<b>Next Difference</b><p>Displays the next line containing a difference." },
        { "&Previous Difference", "Previous Difference", "diff-dialog-previous-difference",
            comparePreviousDifferenceIcon(), "Display the previous difference.",
            "<b>Previous Difference</b><p>Displays the previous line containing a difference." },
        { "&Side By Side", "Side By Side", "CompareSideBySide", compareSideBySideIcon(),
            "Compares files side by side",
            "<b>Side&nbsp;By&nbsp;Side</b><p>Compares files side by side." },
        { "&Above and Below", "Above And Below", "CompareAboveAndBelow", compareAboveAndBelowIcon(),
            "Compares files one above the other",
            "<b>Above&nbsp;And&nbsp;Below</b><p>Compares files one above the other." },
    };
    for (const Command& command : table) {
        // The table holds plain literals, which are translated here, each time a dialog is built.
        // The dialog is the parent of the actions and deletes them.
        auto* action = new VindleAction(tr(command.text), iconOf(command.icon),
            tr(command.menuText), QKeySequence(), this, command.name);
        action->setStatusTip(tr(command.statusTip));
        action->setWhatsThis(tr(command.whatsThis));
        bar->addAction(action);
        actions.append(action);
    }
    // Keeps the buttons at the left end.
    auto* stretch = new QWidget(bar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(stretch);

    auto* titles = new QHBoxLayout;
    auto* first = new QLabel(firstTitle, this);
    first->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The same stretch factor for both titles shares the width between them, roughly above the two
    // panes when these stand side by side.
    titles->addWidget(first, 10);
    titles->addWidget(new QLabel(secondTitle, this), 10);
    box->addLayout(titles);

    diff = new DiffDisplayWidget(this);
    box->addWidget(diff);
    diff->compare(firstLines, secondLines);

    // diff has to exist before these connections are made, which is why they come after the
    // toolbar and the display.
    connect(actions[0], &VindleAction::activated, diff, &DiffDisplayWidget::nextDifference);
    connect(actions[1], &VindleAction::activated, diff, &DiffDisplayWidget::prevDifference);
    connect(actions[2], &VindleAction::activated, diff, &DiffDisplayWidget::viewSideBySide);
    connect(actions[3], &VindleAction::activated, diff, &DiffDisplayWidget::viewAboveAndBelow);
}

void showFileDifference(const QString& firstFile, const QString& firstTitle,
    const QString& secondFile, const QString& secondTitle, QWidget* parent)
{
    QFile first(firstFile);
    QFile second(secondFile);
    // Returns without showing anything when either file cannot be opened.
    if (!openText(first) || !openText(second))
        return;
    const QStringList firstLines = splitLines(first);
    const QStringList secondLines = splitLines(second);
    // Closed here so that the files are not held open while a dialog is on the screen.
    first.close();
    second.close();
    // Compares the split lines, so the dialog is not built when there is no difference to step
    // through.
    if (firstLines == secondLines) {
        VindleMessageBox box(QObject::tr("File Difference"), QObject::tr("Files are identical"),
            VindleMessageBox::Information, VindleMessageBox::Ok | VindleMessageBox::Default,
            VindleMessageBox::NoButton, VindleMessageBox::NoButton, nullptr, parent);
        runModalDialog(&box);
        return;
    }
    // Lives on the stack and is destroyed, along with its child widgets, when the function
    // returns.
    DiffDialog dialog(parent, firstTitle, secondTitle, firstLines, secondLines);
    runModalDialog(&dialog);
}
