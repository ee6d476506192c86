/*
 * Edits a list of paths as plain text, one path a line, with buttons that delete or move the line
 * holding the cursor. The text itself is the only store: setPaths joins the list into it and paths
 * splits it again, dropping empty lines. Moves go through moveParagraph, which takes a line
 * together with its line break; ensureTrailingLine therefore gives the last path a break by adding
 * an empty line after it.
 */
#include "ide/widgets/QPathListEdit.h"

#include "ide/images/EmbeddedImages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

QPathListEdit::QPathListEdit(QWidget* parent, const char* name)
    : QWidget(parent)
    , caption(new QLabel(this))
    , edit(new QTextEdit(this))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // Paths are plain text; a paste must not bring formatting along.
    edit->setAcceptRichText(false);
    caption->setBuddy(edit);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(caption);
    buttons->addStretch();
    struct Button {
        const char* tip;
        const QPixmap* icon;
        void (QPathListEdit::*slot)();
    };
    const Button table[] = {
        { "Delete", editDeleteIcon(), &QPathListEdit::deleteClicked },
        { "Move to Top", projectMoveTopIcon(), &QPathListEdit::moveTopClicked },
        { "Move Up", projectMoveUpIcon(), &QPathListEdit::moveUpClicked },
        { "Move Down", projectMoveDownIcon(), &QPathListEdit::moveDownClicked },
        { "Move to Bottom", projectMoveBottomIcon(), &QPathListEdit::moveBottomClicked },
    };
    for (const Button& entry : table) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setToolTip(tr(entry.tip));
        button->setIcon(QIcon(*entry.icon));
        connect(button, &QToolButton::clicked, this, entry.slot);
        buttons->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addLayout(buttons);
    layout->addWidget(edit);
}

void QPathListEdit::setLabel(const QString& label)
{
    caption->setText(label);
}

QStringList QPathListEdit::paths() const
{
    return edit->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void QPathListEdit::setPaths(const QStringList& list)
{
    edit->setPlainText(list.join(QLatin1Char('\n')));
}

int QPathListEdit::paragraphs() const
{
    return edit->document()->blockCount();
}

int QPathListEdit::currentParagraph() const
{
    return edit->textCursor().blockNumber();
}

// Lines a and b become three paragraphs, the last one empty; a second call adds nothing.
void QPathListEdit::ensureTrailingLine()
{
    QTextDocument* document = edit->document();
    if (document->isEmpty() || !document->lastBlock().text().isEmpty()) {
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
    }
}

// Cuts line `from` and pastes it at number `to`, counted after the cut. A line must follow `from`,
// because the selection ends at its start. With a, b and the empty line, moving 0 to 1 leaves b
// and the empty line, and the paste at 1 gives b, a, empty.
void QPathListEdit::moveParagraph(int from, int to)
{
    QTextDocument* document = edit->document();
    QTextCursor cursor(document->findBlockByNumber(from));
    cursor.setPosition(document->findBlockByNumber(from + 1).position(), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    edit->cut();
    edit->setTextCursor(QTextCursor(document->findBlockByNumber(to)));
    edit->paste();
    const QTextBlock moved = document->findBlockByNumber(to);
    QTextCursor selection(document);
    // The length counts the line break, hence the 1. Ending at the start keeps the cursor on the
    // moved line, so another click moves the same path.
    selection.setPosition(moved.position() + moved.length() - 1);
    selection.setPosition(moved.position(), QTextCursor::KeepAnchor);
    edit->setTextCursor(selection);
}

void QPathListEdit::moveUpClicked()
{
    ensureTrailingLine();
    const int p = currentParagraph();
    if (p > 0)
        moveParagraph(p, p - 1);
}

void QPathListEdit::moveDownClicked()
{
    ensureTrailingLine();
    const int p = currentParagraph();
    // The empty line comes last, so the last path is at paragraphs() - 2 and stays.
    if (p < paragraphs() - 2)
        moveParagraph(p, p + 1);
}

void QPathListEdit::moveTopClicked()
{
    // The number is read before the empty line is added, since an insertion at the end takes a
    // cursor standing there along.
    const int p = currentParagraph();
    if (p <= 0)
        return;
    ensureTrailingLine();
    moveParagraph(p, 0);
}

void QPathListEdit::moveBottomClicked()
{
    const int p = currentParagraph();
    if (p >= paragraphs() - 1)
        return;
    ensureTrailingLine();
    // After the cut the empty line is the last paragraph; the path goes just before it.
    moveParagraph(p, paragraphs() - 2);
}

// Deleting b from a and b leaves an empty line, which paths drops.
void QPathListEdit::deleteClicked()
{
    const QTextBlock block = edit->textCursor().block();
    QTextCursor cursor(block);
    if (block.next().isValid())
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    else
        // The last path has no line break to take along: its text alone goes.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    edit->textCursor().removeSelectedText();
}
