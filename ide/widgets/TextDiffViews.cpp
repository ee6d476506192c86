#include "ide/widgets/TextDiffViews.h"

#include "ide/widgets/KitImages.h"
#include "ide/widgets/VindleAction.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QToolBar>

namespace {

const QString red = QStringLiteral("\x1b[31m");
const QString black = QStringLiteral("\x1b[30m");

QFont diffFont()
{
    QFont font(QStringLiteral("Courier New"), 8);
    font.setWeight(QFont::Bold);
    return font;
}

// The two display lines of a pair whose texts differ: characters compared by position,
// each run of differences in red.
void markDifferences(const QString& a, const QString& b, QString& shownA, QString& shownB)
{
    qsizetype i = 0;
    while (i < a.size() || i < b.size()) {
        if (i < a.size() && i < b.size() && a[i] == b[i]) {
            shownA += a[i];
            shownB += b[i];
            ++i;
            continue;
        }
        shownA += red;
        shownB += red;
        for (;;) {
            if (i >= a.size()) {
                shownB += b.mid(i);
                i = b.size();
                break;
            }
            if (i >= b.size()) {
                shownA += a.mid(i);
                i = a.size();
                break;
            }
            if (a[i] == b[i])
                break;
            shownA += a[i];
            shownB += b[i];
            ++i;
        }
        shownA += black;
        shownB += black;
    }
}

SectionLinesFormatter& sectionFormatter()
{
    static SectionLinesFormatter formatter;
    return formatter;
}

} // namespace

TextView::TextView(QWidget* parent, const char* name)
    : TextLogWidget(parent, name)
{
    setCursorShape(NoCursor);
    setAlwaysShowHorizontalScrollBar(true);
    setCopyKeepsEscapes(false);
    setAutoScroll(false);
    setColor(6, false, Qt::gray);
    setColor(5, false, QColor(240, 240, 240));
}

QSize TextView::sizeHint() const
{
    return QSize(contentsSizeHint().width(), TextLogWidget::sizeHint().height());
}

SimpleTextDiffWidget::SimpleTextDiffWidget(
    const QString& leftTitle, const QString& rightTitle, QWidget* parent)
    : QWidget(parent)
    , left(new TextView(this, "simple-text-diff-widget-left-view"))
    , right(new TextView(this, "simple-text-diff-widget-right-view"))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    const QString titles[2] = { leftTitle, rightTitle };
    TextView* views[2] = { left, right };
    for (int i = 0; i < 2; ++i) {
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        auto* title = new QLabel(titles[i], this);
        title->setFont(diffFont());
        title->setAlignment(Qt::AlignCenter);
        views[i]->setFont(diffFont());
        column->addWidget(title);
        column->addWidget(views[i]);
        layout->addLayout(column);
        connect(
            views[i], &TextLogWidget::contentsMoving, this, &SimpleTextDiffWidget::setContentsPos);
        connect(views[i], &TextLogWidget::selectionChanged, this,
            &SimpleTextDiffWidget::selectionChanged);
    }
    // Shows the first difference once the owner has filled the views.
    QMetaObject::invokeMethod(this, "locateNextDifferentLine", Qt::QueuedConnection);
}

void SimpleTextDiffWidget::append(const QStringList& leftLines, const QStringList& rightLines)
{
    // The log's last line takes the first piece: after earlier pairs, that is an empty
    // piece that ends their last line.
    QStringList shownLeft;
    QStringList shownRight;
    if (lineCounter > 0) {
        shownLeft << QString();
        shownRight << QString();
    }
    const qsizetype pairs = std::max(leftLines.size(), rightLines.size());
    for (qsizetype i = 0; i < pairs; ++i) {
        const QString a = i < leftLines.size() ? leftLines.at(i) : QString();
        const QString b = i < rightLines.size() ? rightLines.at(i) : QString();
        if (a == b) {
            shownLeft << a;
            shownRight << b;
        } else {
            QString shownA;
            QString shownB;
            markDifferences(a, b, shownA, shownB);
            shownLeft << shownA;
            shownRight << shownB;
            differences.append(lineCounter);
        }
        ++lineCounter;
    }
    if (pairs > 0) {
        left->appendLines(shownLeft);
        right->appendLines(shownRight);
    }
    position = int(differences.size());
}

int SimpleTextDiffWidget::currentDifferentLine() const
{
    return position < differences.size() ? differences.at(position) : -1;
}

void SimpleTextDiffWidget::locateCurrentDifferentLine()
{
    const int line = currentDifferentLine();
    for (TextView* view : { left, right }) {
        view->setContentsCenterLine(line);
        if (line < 0)
            view->clearSelection();
        else
            view->setSelection({ line, 0 }, { line + 1, 0 });
    }
}

void SimpleTextDiffWidget::locateNextDifferentLine()
{
    position = (position + 1) % int(differences.size() + 1);
    locateCurrentDifferentLine();
}

void SimpleTextDiffWidget::locatePreviousDifferentLine()
{
    const int positions = int(differences.size() + 1);
    position = (position + positions - 1) % positions;
    locateCurrentDifferentLine();
}

void SimpleTextDiffWidget::setContentsPos(int x, int y)
{
    left->beginUpdate();
    right->beginUpdate();
    for (TextView* view : { left, right }) {
        if (view == sender())
            continue;
        const QSignalBlocker blocker(view);
        view->setContentsPos(x, y);
    }
    left->endUpdate(TextLogWidget::RepaintNow);
    right->endUpdate(TextLogWidget::RepaintNow);
}

void SimpleTextDiffWidget::selectionChanged()
{
    for (TextView* view : { left, right }) {
        if (view == sender())
            continue;
        const QSignalBlocker blocker(view);
        view->update();
    }
}

void setSectionLinesFormatter(SectionLinesFormatter formatter)
{
    sectionFormatter() = std::move(formatter);
}

VerifyDiffDialog::VerifyDiffDialog(const QString& leftTitle, const LoadFileSections& leftSections,
    const QString& rightTitle, const LoadFileSections& rightSections, int addressWidth,
    QWidget* parent)
    : QDialog(parent)
    , bar(new QToolBar(tr("Text Difference Toolbar"), this))
    , diff(new SimpleTextDiffWidget(leftTitle, rightTitle, this))
{
    bar->setObjectName(QStringLiteral("text-difference-toolbar"));
    bar->setMovable(false);
    bar->layout()->setSpacing(0);
    bar->layout()->setContentsMargins(1, 1, 1, 1);
    auto* next = new VindleAction(tr("Next Difference"), kitImage(KitImage::NextDifference),
        tr("&Next Difference"), QKeySequence(), this, "verify-diff-dialog-next-difference");
    next->setStatusTip(tr("Display the next difference."));
    next->setWhatsThis(
        tr("<b>Next Difference</b><p>Displays the next line containing a difference."));
    connect(next, &QAction::triggered, diff, &SimpleTextDiffWidget::locateNextDifferentLine);
    auto* previous = new VindleAction(tr("Previous Difference"),
        kitImage(KitImage::PreviousDifference), tr("&Previous Difference"), QKeySequence(), this,
        "verify-diff-dialog-previous-difference");
    previous->setStatusTip(tr("Display the previous difference."));
    previous->setWhatsThis(
        tr("<b>Previous Difference</b><p>Displays the previous line containing a difference."));
    connect(
        previous, &QAction::triggered, diff, &SimpleTextDiffWidget::locatePreviousDifferentLine);
    bar->addAction(next);
    bar->addAction(previous);
    auto* stretch = new QWidget(bar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(stretch);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(diff);
    if (sectionFormatter())
        diff->append(sectionFormatter()(leftSections, 16, addressWidth),
            sectionFormatter()(rightSections, 16, addressWidth));
}
