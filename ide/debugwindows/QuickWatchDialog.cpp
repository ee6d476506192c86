/*
 * Evaluates a single expression at a fixed file and line and shows the result as a tree in a modal
 * dialog. Text comes in through setExpression(), either from a caller or from Return in the entry
 * by way of updateExpression(), and showExpression() rebuilds the list from it. The view remembers
 * the last text, so refresh() can repeat the evaluation in whatever frame is current by then.
 */
#include "ide/debugwindows/QuickWatchDialog.h"

#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/VariableViewItem.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QuickWatchVariableView::QuickWatchVariableView(QWidget* parent, const QString& fileName, int line)
    : WatchVariableView(parent)
    , fileName(fileName)
    , line(line)
{
}

void QuickWatchVariableView::showExpression(const QString& text)
{
    // Stored before the evaluation, so refresh() repeats the expression even if it fails now.
    shown = text;
    clear();
    // Null means success. The test below is isNull(), so a message that is empty but not null
    // still produces a row.
    QString failure;
    FrameContext* frame = currentFrameContext();
    if (!frame) {
        failure = QStringLiteral("(no context to evaluate expression)");
    } else {
        try {
            theDebugger->evaluate(DebugContext { frame, fileName, line }, text, text, this);
        } catch (const ParserException& e) {
            failure = e.message;
        }
    }
    if (!failure.isNull()) {
        auto* row = new VariableViewItem(
            this, nullptr, VariableViewItem::edited, fileName, line, text, text, failure, 10);
        registerRow(row);
    }
    endUpdate();
    // An expression may yield no row at all, and topLevelItem(0) would then be null.
    if (topLevelItemCount())
        topLevelItem(0)->setExpanded(true);
}

void QuickWatchVariableView::assignValue(VariableViewItem* row, const DebugValue& value)
{
    // Fetched at the time of the write, since the frame shown earlier may no longer be current;
    // without one the edit is dropped.
    FrameContext* frame = currentFrameContext();
    if (!row || !frame)
        return;
    try {
        theDebugger->setExpressionValue(
            DebugContext { frame, fileName, line }, row->expression(), value);
    } catch (const ParserException&) {
        // The re-evaluation shows what the target holds.
    }
}

void QuickWatchVariableView::refresh(VariableViewItem*)
{
    showExpression(shown);
}

QuickWatchDialog::QuickWatchDialog(QWidget* parent, const QString& fileName, int line)
    : QDialog(parent,
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::Dialog)
{
    setModal(true);
    setFixedSize(300, 300);
    setWindowTitle(QStringLiteral("Quick Watch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(4);
    layout->addSpacing(5);
    auto* expressionLabel = new QLabel(QStringLiteral("&Expression:"), this);
    layout->addWidget(expressionLabel);
    expressionEdit = new QLineEdit(this);
    layout->addWidget(expressionEdit);
    expressionLabel->setBuddy(expressionEdit);
    layout->addSpacing(5);
    auto* valueLabel = new QLabel(QStringLiteral("Current &value:"), this);
    layout->addWidget(valueLabel);
    view = new QuickWatchVariableView(this, fileName, line);
    layout->addWidget(view);
    valueLabel->setBuddy(view);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(100);
    auto* close = new QPushButton(QStringLiteral("C&lose"), this);
    // Return in the entry evaluates; it must not close the dialog.
    close->setAutoDefault(false);
    close->setDefault(false);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(expressionEdit, &QLineEdit::returnPressed, this, &QuickWatchDialog::updateExpression);
}

void QuickWatchDialog::setExpression(const QString& text)
{
    if (text.isEmpty())
        return;
    expressionEdit->setText(text);
    // Leaves the whole text selected, so typing replaces the expression.
    expressionEdit->selectAll();
    view->showExpression(text);
}

void QuickWatchDialog::updateExpression()
{
    // The trimmed text goes back into the entry: "  a + b " becomes "a + b". Blank input keeps the
    // previous result.
    const QString text = expressionEdit->text().trimmed();
    if (text.isEmpty())
        return;
    setExpression(text);
}
