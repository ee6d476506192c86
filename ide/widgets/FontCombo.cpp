/*
 * Lists the fixed-pitch families in an editable combo box and keeps a block of recent choices
 * above them, marked by item roles. A pick from the list or from the font chooser moves the family
 * to the front of the recent list, rebuilds the block from that list and then emits the selection
 * signals. An event filter notes key presses in the popup, so that moving by keyboard shows the
 * name in the edit field while the mouse leaves it alone.
 */
#include "ide/widgets/FontCombo.h"

#include "ide/widgets/DialogHooks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>

namespace {

// The baseline that centres a line of the metrics in a row.
int centredBaseline(const QFontMetrics& metrics)
{
    // With ascent 12, line spacing 16 and no leading this is 12 - (16 - 20) / 2 = 14: two spare
    // pixels above the line, then the ascent.
    return metrics.ascent() - (metrics.lineSpacing() - FontCombo::rowHeight) / 2
        + metrics.leading();
}

} // namespace

FontListItemDelegate::FontListItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QSize FontListItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The width of 0 asks for no room; the constructor gives the list a minimum width instead.
    return QSize(0, FontCombo::rowHeight);
}

void FontListItemDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const QWidget* list = option.widget;
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QString family = index.data(Qt::DisplayRole).toString();
    const QFont listFont = list ? list->font() : option.font;
    const QFontMetrics listMetrics(listFont);
    const QRect row = option.rect;
    painter->setFont(listFont);
    painter->drawText(row.left() + 3, row.top() + centredBaseline(listMetrics), family);
    QFont sample(family);
    // A fixed pixel size keeps the sample within the row height, whatever size the list's font
    // has.
    sample.setPixelSize(12);
    const QFontMetrics sampleMetrics(sample);
    painter->setFont(sample);
    // The name starts 3 pixels in, so 13 leaves a gap of 10: a name 80 wide ends at 83 and the
    // sample starts at 93.
    painter->drawText(row.left() + listMetrics.horizontalAdvance(family) + 13,
        row.top() + centredBaseline(sampleMetrics), QStringLiteral("ABCDEFGHI"));
    if (index.data(FontCombo::LastRecentRole).toBool()) {
        painter->setPen(option.palette.color(QPalette::Mid));
        const int right = list ? list->width() : row.right();
        painter->drawLine(
            0, row.top() + FontCombo::rowHeight - 1, right, row.top() + FontCombo::rowHeight - 1);
        painter->drawLine(
            0, row.top() + FontCombo::rowHeight - 3, right, row.top() + FontCombo::rowHeight - 3);
    }
    painter->restore();
}

FontCombo::FontCombo(QWidget* parent, const char* name)
    : QComboBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(12);
    setFocusPolicy(Qt::TabFocus);
    setItemDelegate(new FontListItemDelegate(this));
    view()->setMinimumWidth(270);
    // Keys go to the view and mouse events to its viewport, so both are watched.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    connect(this, qOverload<int>(&QComboBox::activated), this,
        qOverload<int>(&FontCombo::fontActivated));
    connect(this, &QComboBox::textActivated, this,
        qOverload<const QString&>(&FontCombo::fontActivated));
    connect(this, qOverload<int>(&QComboBox::highlighted), this, &FontCombo::fontHighlighted);
    QStringList fixed;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isFixedPitch(family))
            fixed << family;
    }
    setFonts(fixed);
}

FontCombo::~FontCombo() = default;

void FontCombo::setFonts(const QStringList& families)
{
    clear();
    for (const QString& family : families)
        addItem(family);
}

void FontCombo::setRecentFonts(const QStringList& families)
{
    recent = families;
    refreshRecentEntries();
}

void FontCombo::setSymbolFonts(const QStringList& families)
{
    symbols = families;
}

void FontCombo::setPreview(bool preview)
{
    preview_ = preview;
}

void FontCombo::setSelectedFont(const QFont& font)
{
    selected = font;
}

void FontCombo::refreshRecentEntries()
{
    // Inserting and removing entries must not change what the user typed or chose.
    const QString text = currentText();
    const QSignalBlocker blocker(this);
    // Runs backwards so that a removal does not shift the rows still to be checked.
    for (int i = count() - 1; i >= 0; --i) {
        if (itemData(i, RecentRole).toBool())
            removeItem(i);
    }
    for (int i = 0; i < recent.size(); ++i) {
        insertItem(i, recent.at(i));
        setItemData(i, true, RecentRole);
        // With three recent families only row 2 gets true, and the delegate draws the double rule
        // there.
        setItemData(i, i == recent.size() - 1, LastRecentRole);
    }
    setEditText(text);
}

void FontCombo::addToRecent(const QString& family)
{
    // Removing first makes a repeated choice move up instead of appearing twice: A, B, C with C
    // chosen becomes C, A, B. A seventh family pushes out the oldest.
    recent.removeAll(family);
    recent.prepend(family);
    while (recent.size() > maximumRecentFonts)
        recent.removeLast();
    refreshRecentEntries();
    // Row 0 now holds the chosen family.
    setCurrentIndex(0);
}

void FontCombo::choose(const QString& family)
{
    // Only the family changes; the size and style of the selected font stay.
    selected.setFamily(family);
    addToRecent(family);
    emit fontSelected(selected);
    emit familySelected(selected.family());
}

void FontCombo::fontActivated(int index)
{
    if (index < 0 || index >= count())
        return;
    choose(itemText(index));
}

// The index overload has made the choice already; acting here too would emit the signals twice.
void FontCombo::fontActivated(const QString&) { }

void FontCombo::fontHighlighted(int index)
{
    if (keyHighlight && index >= 0 && index < count())
        setEditText(itemText(index));
    // One key press covers one highlight.
    keyHighlight = false;
}

bool FontCombo::eventFilter(QObject* object, QEvent* event)
{
    // Worked out anew for each watched event, so anything but a key press at the view clears the
    // flag.
    keyHighlight = object == view() && event->type() == QEvent::KeyPress;
    return QComboBox::eventFilter(object, event);
}

void FontCombo::chooseFont()
{
    bool ok = false;
    // The leading colons reach the free function, which this member of the same name would hide.
    selected = ::chooseFont(&ok, selected, this);
    if (ok) {
        addToRecent(selected.family());
        emit fontSelected(selected);
        emit familySelected(selected.family());
    }
}
