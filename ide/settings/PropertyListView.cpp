/*
 * Shows a property list as a two-column tree whose rows paint themselves through a delegate, with
 * a live editor laid over the value cell of the current row. build makes the rows from a list,
 * updateProperties merges a later list into them, and rowsByDefinition links rows to property
 * classes. When a row becomes current, its showEditor puts a box with the fitting editor into the
 * viewport; edits go through the row's setValue or editProperty into the PropertyValue and then
 * out as the view's valueChanged. The building flag keeps a rebuild from opening editors or
 * overwriting the remembered open states.
 */
#include "ide/settings/PropertyListView.h"

#include "core/EscapedList.h"
#include "core/PropertyClass.h"
#include "core/PropertyValue.h"
#include "core/gui/GuiTextUtils.h"
#include "ide/settings/PropertyEditor.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/FontDialog.h"
#include "ide/widgets/Validators.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <QtDebug>

#include <algorithm>

namespace {

constexpr int addressType = PropertyClass::Address;
constexpr int byteStringType1 = 6;
constexpr int byteStringType2 = 7;

// The validators are shared by every line edit of every grid.
QValidator* validatorFor(int type)
{
    // Made on the first call and owned by the application object, which must exist by then; a grid
    // that is destroyed does not take them with it.
    static QIntValidator* integer = new QIntValidator(qApp);
    static PrefixedHexValidator* address = new PrefixedHexValidator(qApp, -1);
    static AIDValidator* bytes = new AIDValidator(qApp);
    switch (type) {
    case PropertyClass::Integer:
        return integer;
    case addressType:
        return address;
    case byteStringType1:
    case byteStringType2:
        return bytes;
    // Null leaves the line edit unrestricted.
    default:
        return nullptr;
    }
}

// The types that get a dots button beside the line edit. Each has its own case in editProperty; a
// type without one would only have its editor reopened.
bool hasDialog(int type)
{
    return type == PropertyClass::FileName || type == PropertyClass::StringList
        || type == PropertyClass::Colour || type == PropertyClass::Font
        || type == PropertyClass::FixedPitchFont;
}

// One height serves both the painting and the delegate's size hint: a font 16 pixels high gives
// rows of 18. paintCell draws the bottom line at rowHeight - 1, which would miss the edge of the
// cell if the two differed.
int rowHeightOf(const QTreeWidget* view)
{
    return view->fontMetrics().height() + 2;
}

// Draws a box with a minus in it, and adds the upright stroke of a plus while the row is closed.
// In an 18-pixel row the middle is 9 and the box runs from 5 to 13 both ways, within the left 20
// pixels that the mouse handling takes as the expander.
void drawExpander(QPainter* painter, const QPalette& palette, int rowHeight, bool open)
{
    const int middle = rowHeight / 2;
    painter->setPen(palette.color(QPalette::WindowText));
    painter->setBrush(palette.brush(QPalette::Base));
    painter->drawRect(5, middle - 4, 8, 8);
    painter->drawLine(7, middle, 11, middle);
    if (!open)
        painter->drawLine(9, middle - 2, 9, middle + 2);
}

// Orders rows by the text of their first column under the user's locale. QTreeWidgetItem::text is
// not virtual but reads through data(), which property rows override, so the names they show are
// what is compared.
int compareRows(const QTreeWidgetItem& a, const QTreeWidgetItem& b)
{
    return QString::localeAwareCompare(a.text(0), b.text(0));
}

// Draws the grid's rows through their own painting.
class PropertyListDelegate : public QStyledItemDelegate {
public:
    explicit PropertyListDelegate(PropertyListView* view)
        : QStyledItemDelegate(view)
        , view(view)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        QTreeWidgetItem* item = view->item(index);
        QPalette palette = option.palette;
        // Both paintCell methods draw from (0, 0), so the cell's corner becomes the origin. The
        // restore undoes the shift and the clip along with the pens, brushes and fonts set on the
        // way.
        painter->save();
        painter->translate(option.rect.topLeft());
        painter->setClipRect(QRect(0, 0, option.rect.width(), option.rect.height()));
        if (auto* row = dynamic_cast<PropertyListViewItem*>(item))
            row->paintCell(painter, palette, index.column(), option.rect.width());
        else if (auto* group = dynamic_cast<PropertyGroup*>(item))
            group->paintCell(painter, palette, index.column(), option.rect.width());
        painter->restore();
        // Comes after the restore because the default painting places itself by option.rect and
        // would otherwise be shifted twice.
        if (!dynamic_cast<PropertyListViewItem*>(item) && !dynamic_cast<PropertyGroup*>(item))
            QStyledItemDelegate::paint(painter, option, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(rowHeightOf(view));
        return size;
    }

private:
    PropertyListView* view;
};

QPixmap dotsImage()
{
    QPixmap image(10, 2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // x takes the values 0, 4 and 8: three dots 2 pixels wide that end exactly at the image's 10
    // pixels.
    for (int x = 0; x < 10; x += 4)
        painter.fillRect(x, 0, 2, 2, Qt::black);
    return image;
}

} // namespace

// PropertyGroup

PropertyGroup::PropertyGroup(QTreeWidget* parent, const QString& name)
    : QTreeWidgetItem(parent, itemType)
{
    QTreeWidgetItem::setText(0, name);
    // Leaves out the selectable and editable flags, so the tree opens no editor of its own on a
    // category.
    setFlags(Qt::ItemIsEnabled);
}

bool PropertyGroup::operator<(const QTreeWidgetItem& other) const
{
    return compareRows(*this, other) < 0;
}

// The band is filled across the viewport whichever column is painted, but the name and the
// expander are drawn with column 0 alone.
void PropertyGroup::paintCell(QPainter* painter, const QPalette& palette, int column, int width)
{
    QTreeWidget* view = treeWidget();
    const int rowHeight = rowHeightOf(view);
    const int viewWidth = view ? view->viewport()->width() : width;
    painter->fillRect(0, 0, qMax(width, viewWidth), rowHeight, palette.brush(QPalette::Button));
    if (column != 0)
        return;
    QFont bold = painter->font();
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(palette.color(QPalette::Text));
    // The name may run past its own cell into the values' column; the delegate's restore brings
    // the clip back.
    painter->setClipping(false);
    painter->drawText(QRect(20, 0, viewWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QTreeWidgetItem::text(0));
    if (childCount() > 0)
        drawExpander(painter, palette, rowHeight, isExpanded());
}

// PropertyListViewItem

PropertyListViewItem::PropertyListViewItem(
    QTreeWidget* parent, QTreeWidgetItem* after, PropertyValue* value)
    : QTreeWidgetItem(parent, after, itemType)
    , value(value)
{
    init();
}

PropertyListViewItem::PropertyListViewItem(QTreeWidgetItem* parent, PropertyValue* value)
    : QTreeWidgetItem(parent, itemType)
    , value(value)
{
    init();
}

PropertyListViewItem::PropertyListViewItem(
    QTreeWidgetItem* parent, QTreeWidgetItem* after, PropertyValue* value)
    : QTreeWidgetItem(parent, after, itemType)
    , value(value)
{
    init();
}

void PropertyListViewItem::init()
{
    setFlags(Qt::ItemIsEnabled);
}

// The view has to forget the row first, since editorRow and rowsByDefinition still point to it.
// The box is a child of the viewport and would outlive the row; deleting it takes the editors
// inside along.
PropertyListViewItem::~PropertyListViewItem()
{
    if (PropertyListView* view = listView())
        view->rowDestroyed(this);
    delete box;
}

PropertyListView* PropertyListViewItem::listView() const
{
    return qobject_cast<PropertyListView*>(treeWidget());
}

// The new pointer is taken in each case, but the row is repainted only when the text differs or
// either value is null. The old value is still read for the comparison, so it must exist until
// this call is over. An open editor keeps what it shows.
void PropertyListViewItem::setPropertyValue(PropertyValue* newValue)
{
    const bool differs = !value || !newValue || value->value() != newValue->value();
    value = newValue;
    if (differs)
        repaintRow();
}

QString PropertyListViewItem::text(int column) const
{
    if (!value || !value->propertyClass())
        return QString();
    const PropertyClass* definition = value->propertyClass();
    if (column == 0) {
        const QString& name = definition->shortName();
        if (!name.contains(QLatin1Char('\\')))
            return name;
        // Only the part after the backslash is shown: Margin\Left becomes four spaces and Left.
        // The spaces stand in for the tree's indentation, which is 0.
        return QStringLiteral("    ") + name.section(QLatin1Char('\\'), 1, 1);
    }
    if (column == 1) {
        // At its minimum, a ranged integer with a special text shows that text, as its spin box
        // does: with a minimum of 0 and the text Auto, 0 shows as Auto and 1 as 1.
        if (definition->type() == PropertyClass::RangedInteger
            && value->toInt() == definition->minimum() && !definition->specialValueText().isEmpty())
            return definition->specialValueText();
        return value->value();
    }
    return QString();
}

// The text is derived from the property value, so setting it on the item is refused with a
// warning. setData sends display and edit text here as well.
void PropertyListViewItem::setText(int, const QString&)
{
    qWarning("Can't set text in PropertyListViewItem::setText()");
}

QVariant PropertyListViewItem::data(int column, int role) const
{
    // Code that knows the row only as a QTreeWidgetItem gets its text this way. The tip repeats
    // the cell, so a name or value cut short by the column can still be read whole.
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
        return text(column);
    return QTreeWidgetItem::data(column, role);
}

void PropertyListViewItem::setData(int column, int role, const QVariant& data)
{
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        setText(column, data.toString());
        return;
    }
    QTreeWidgetItem::setData(column, role, data);
}

bool PropertyListViewItem::operator<(const QTreeWidgetItem& other) const
{
    return compareRows(*this, other) < 0;
}

// Widens the row's rectangle to the whole viewport, so that name, value and dividing lines are
// painted again together. Without a tree there is nothing to do.
void PropertyListViewItem::repaintRow()
{
    if (QTreeWidget* view = treeWidget()) {
        const QRect rect = view->visualItemRect(this);
        view->viewport()->update(QRect(0, rect.top(), view->viewport()->width(), rect.height()));
    }
}

// Turns a font's stored text into a readable one such as "Courier, 10pt, Bold Italic". Any weight
// above Normal counts as bold, Medium and DemiBold included.
QString PropertyListViewItem::fontSummary(const QString& fontText)
{
    QFont font;
    font.fromString(fontText);
    QString summary = QStringLiteral("%1, %2pt").arg(font.family()).arg(font.pointSize());
    const bool bold = font.weight() > QFont::Normal;
    if (bold && font.italic())
        summary += QStringLiteral(", Bold Italic");
    else if (bold)
        summary += QStringLiteral(", Bold");
    else if (font.italic())
        summary += QStringLiteral(", Italic");
    return summary;
}

void PropertyListViewItem::paintCell(
    QPainter* painter, const QPalette& given, int column, int width)
{
    QTreeWidget* view = treeWidget();
    const int rowHeight = rowHeightOf(view);
    QPalette palette = given;
    const bool current = view && view->currentItem() == this;
    QColor textColour;
    // The tree has selection switched off, so the current row is marked here, by the highlight
    // colours in its name cell alone. Otherwise a read-only value greys both of its cells.
    if (column == 0 && current) {
        textColour = view->palette().color(QPalette::HighlightedText);
        palette.setColor(QPalette::Base, view->palette().color(QPalette::Highlight));
        palette.setColor(QPalette::Window, view->palette().color(QPalette::Highlight));
    } else {
        textColour = value && value->isReadOnly() ? given.color(QPalette::Mid) : QColor(Qt::black);
    }
    // Stops one pixel short of the width, which in column 0 leaves room for the upright line
    // between the columns.
    painter->fillRect(0, 0, width - 1, rowHeight, palette.brush(QPalette::Base));
    int start = 0;
    if (column == 0) {
        painter->fillRect(0, 0, 16, rowHeight - 1, given.brush(QPalette::Button));
        start = 20;
    }
    QString label = text(column);
    if (column == 1 && value && value->propertyClass()) {
        start += 3;
        QFont font = painter->font();
        // Bold tells values that are set from those that are inherited.
        font.setBold(!value->isInherited());
        painter->setFont(font);
        const int type = value->propertyClass()->type();
        if (type == PropertyClass::Colour) {
            const QColor colour = value->toColor();
            painter->setPen(given.color(QPalette::Button));
            painter->setBrush(colour.isValid() ? QBrush(colour) : given.brush(QPalette::Base));
            painter->drawRect(1, 1, rowHeight - 4, rowHeight - 4);
            // Moves the text clear of the swatch: in an 18-pixel row the swatch reaches from 1 to
            // 15 and the text starts at 3 + 21 = 24.
            start += rowHeight + 3;
        } else if (type == PropertyClass::Font || type == PropertyClass::FixedPitchFont) {
            label = fontSummary(value->value());
        }
    }
    label = elideText(label, painter->fontMetrics(), width - start);
    painter->setPen(textColour);
    painter->drawText(QRect(start, 0, width - 1 - start, rowHeight - 1),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    painter->setPen(given.color(QPalette::Button));
    painter->drawLine(0, rowHeight - 1, width - 1, rowHeight - 1);
    if (column == 0) {
        painter->drawLine(width - 1, 0, width - 1, rowHeight - 1);
        if (childCount() > 0)
            drawExpander(painter, given, rowHeight, isExpanded());
    }
}

// Made on first use, and null while there is no box. It goes in at index 0, which keeps it left of
// the dots button. textChanged comes with each change of the text, so the value is written while
// the user types and not just on Return.
QLineEdit* PropertyListViewItem::lineEdit()
{
    if (!line && box) {
        line = new QLineEdit(box);
        line->setFrame(false);
        line->hide();
        static_cast<QHBoxLayout*>(box->layout())->insertWidget(0, line, 100);
        QObject::connect(line, &QLineEdit::returnPressed, this, &PropertyListViewItem::setValue);
        QObject::connect(line, &QLineEdit::textChanged, this, &PropertyListViewItem::setValue);
    }
    return line;
}

// Made on first use, like the line edit. activated comes from the user's choice alone, so filling
// the list or setting the index writes nothing. showEditor replaces the entries put in here by the
// property's own.
QComboBox* PropertyListViewItem::comboBox()
{
    if (!combo && box) {
        combo = new QComboBox(box);
        combo->setEditable(false);
        combo->setObjectName(QStringLiteral("<prop>"));
        combo->hide();
        static_cast<QHBoxLayout*>(box->layout())->insertWidget(0, combo, 100);
        if (choices.isEmpty())
            choices = QStringLiteral("No|Yes");
        combo->addItems(choices.split(QLatin1Char('|')));
        QObject::connect(combo, &QComboBox::activated, this, &PropertyListViewItem::setValue);
    }
    return combo;
}

// Reads the property class without a test, so the caller must have checked that there is one, as
// showEditor does.
QSpinBox* PropertyListViewItem::spinBox()
{
    if (!spin && box) {
        spin = new QSpinBox(box);
        spin->setObjectName(QStringLiteral("<prop>"));
        spin->hide();
        static_cast<QHBoxLayout*>(box->layout())->insertWidget(0, spin, 100);
        const PropertyClass* definition = value->propertyClass();
        spin->setRange(definition->minimum(), definition->maximum());
        if (!definition->specialValueText().isEmpty())
            spin->setSpecialValueText(definition->specialValueText());
        // Connected last, because setting the range can change the number: a range of 5 to 20
        // moves a new box from 0 to 5, and that must not be written to the value.
        QObject::connect(spin, &QSpinBox::valueChanged, this, &PropertyListViewItem::setValue);
    }
    return spin;
}

// Opens the row's editor, or puts an open one back over its cell after the row has moved. The
// first call makes the box and the editor and fills the editor from the value; later calls leave
// the typed text alone and set the place only. takeFocus says whether the editor gets the
// keyboard. A read-only value gets no editor.
void PropertyListViewItem::showEditor(bool takeFocus)
{
    PropertyListView* view = listView();
    if (!view || !value || !value->propertyClass() || value->isReadOnly())
        return;
    const PropertyClass* definition = value->propertyClass();
    const int type = definition->type();
    if (!box) {
        box = new QFrame(view->viewport());
        box->setFrameStyle(QFrame::NoFrame);
        box->setLineWidth(0);
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    // Recorded before the check for closed parents, so that the view can take the box down even
    // while it is hidden.
    view->editorRow = this;

    QWidget* editor = nullptr;
    if (type == PropertyClass::Boolean || type == PropertyClass::Enumeration) {
        const bool fresh = !combo;
        editor = comboBox();
        if (fresh) {
            // The entries made by comboBox give way to those of the property class. The value's
            // number is used as the index, so the order of enumerates has to match it.
            const QSignalBlocker blocker(combo);
            combo->clear();
            combo->addItems(definition->enumerates());
            combo->setCurrentIndex(value->toInt());
        }
    } else if (type == PropertyClass::RangedInteger) {
        const bool fresh = !spin;
        editor = spinBox();
        if (fresh) {
            const QSignalBlocker blocker(spin);
            spin->setValue(text(1).toInt());
        }
    } else if (type == PropertyClass::Font || type == PropertyClass::FixedPitchFont) {
        editor = lineEdit();
        // The line shows the summary and not the stored font text; without the blocker,
        // textChanged would write the summary into the value. It is filled on every call, as no
        // typed text can be lost here.
        const QSignalBlocker blocker(line);
        line->setReadOnly(true);
        line->setText(fontSummary(value->value()));
    } else {
        const bool fresh = !line;
        editor = lineEdit();
        if (fresh) {
            const QSignalBlocker blocker(line);
            line->setText(value->value());
        }
        line->setValidator(validatorFor(type));
    }

    if (!button && hasDialog(type)) {
        button = new QToolButton(box);
        button->setFixedWidth(16);
        button->setIcon(QIcon(dotsImage()));
        button->setIconSize(QSize(10, 2));
        box->layout()->addWidget(button);
        button->show();
        QObject::connect(button, &QToolButton::clicked, this, &PropertyListViewItem::editProperty);
    }
    box->layout()->setAlignment(Qt::AlignLeft);
    // Under a closed parent the row is not shown, and neither is its editor; scrolling to
    // it would open the parent behind the user's back.
    for (QTreeWidgetItem* above = QTreeWidgetItem::parent(); above; above = above->parent()) {
        if (!above->isExpanded()) {
            box->hide();
            return;
        }
    }
    box->show();

    // The tree's automatic scrolling is off, so a row out of sight is brought into view here. Its
    // rectangle is then read again, since scrolling has moved it.
    QRect rect = view->visualItemRect(this);
    if (rect.isEmpty() || !view->viewport()->rect().intersects(rect)) {
        view->scrollToItem(this);
        rect = view->visualItemRect(this);
    }
    const int columnStart = view->header()->sectionViewportPosition(1);
    const int columnWidth = view->header()->sectionSize(1);
    // Combo and spin boxes overlap the cell by a pixel, while a line edit sits inside it. With the
    // column at 100 and 80 wide, and a row at 40 and 18 high, the box is placed at (99, 39) with
    // 81 by 19 pixels, or at (102, 40) with 78 by 17.
    if (editor == combo || editor == spin)
        box->setGeometry(columnStart - 1, rect.top() - 1, columnWidth + 1, rect.height() + 1);
    else
        box->setGeometry(columnStart + 2, rect.top(), columnWidth - 2, rect.height() - 1);

    if (editor->isVisible() && editor->hasFocus())
        return;
    editor->show();
    if (takeFocus)
        editor->setFocus();
}

// Deleting the box deletes the editor and the button in it, so their pointers are cleared too.
// showEditor takes a null pointer as the sign to make and fill a new editor. Without a box, only
// the view's record of this row is dropped.
void PropertyListViewItem::hideEditor()
{
    if (PropertyListView* view = listView(); view && view->editorRow == this)
        view->editorRow = nullptr;
    if (!box)
        return;
    delete box;
    box = nullptr;
    line = nullptr;
    combo = nullptr;
    spin = nullptr;
    button = nullptr;
}

// The slot behind all three editors: it writes what the existing one holds into the value and then
// tells the view's listeners. showEditor makes only the kind that fits the property's type, and
// without an editor nothing is written or sent.
void PropertyListViewItem::setValue()
{
    PropertyListView* view = listView();
    if (line) {
        value->setValue(line->text());
        repaintRow();
    } else if (combo) {
        value->setValue(combo->currentText());
        repaintRow();
    } else if (spin) {
        value->setValue(QString::number(spin->value()));
    } else {
        return;
    }
    if (view)
        emit view->valueChanged(this);
}

// Runs the dialog for the property's type and writes only what the user accepted. Cancelling shows
// as a rejected result, an empty file name, an invalid colour or a false ok; in those cases the
// value stays and no signal is sent.
void PropertyListViewItem::editProperty()
{
    PropertyListView* view = listView();
    if (!view || !value || !value->propertyClass())
        return;
    const PropertyClass* definition = value->propertyClass();
    bool written = false;
    switch (definition->type()) {
    case PropertyClass::StringList: {
        auto* dialog = new PropertyPathEditDialog(view->parentWidget());
        dialog->setWindowTitle(definition->shortName());
        dialog->setPaths(value->toStringList());
        if (runModalDialog(dialog) == QDialog::Accepted) {
            value->setValue(joinEscapedList(dialog->paths()));
            written = true;
        }
        delete dialog;
        break;
    }
    case PropertyClass::FileName: {
        FileChooserRequest request;
        request.kind = FileChooserRequest::OpenFile;
        request.parent = QApplication::activeWindow();
        request.caption = QStringLiteral("Locate File");
        request.start = value->value();
        const QString name = chooseFile(request);
        if (!name.isEmpty()) {
            value->setValue(name);
            written = true;
        }
        break;
    }
    case PropertyClass::Colour: {
        const QColor colour = chooseColor(value->toColor(), QApplication::activeWindow());
        if (colour.isValid()) {
            value->setValue(colour);
            written = true;
        }
        break;
    }
    case PropertyClass::Font:
    case PropertyClass::FixedPitchFont: {
        bool ok = false;
        const QFont font = FontDialog::getFont(&ok, value->toFont(QFont()),
            definition->type() == PropertyClass::FixedPitchFont, QApplication::activeWindow());
        if (ok) {
            value->setValue(font);
            written = true;
        }
        break;
    }
    default:
        break;
    }
    if (written) {
        repaintRow();
        emit view->valueChanged(this);
    }
    // Editors other than the font line fill themselves only when new, so the old one is thrown
    // away and made again to show the value just chosen.
    hideEditor();
    showEditor();
}

// PropertyListView

PropertyListView::PropertyListView(QWidget* parent, const char* name)
    : VindleListView(parent, name)
{
    setColumnCount(2);
    setHeaderLabels({ QStringLiteral("Property"), QStringLiteral("Value") });
    // The rows paint their own left margin and expander, so the tree must add neither.
    setIndentation(0);
    setRootIsDecorated(false);
    setItemDelegate(new PropertyListDelegate(this));
    setHeaderHidden(true);
    // The names' column is fitted to its names (fitNameColumn); the values take the rest.
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::Fixed);
    header()->setSectionResizeMode(1, QHeaderView::Stretch);
    header()->setSectionsClickable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::NoSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSorting(0, true);

    connect(header(), &QHeaderView::sectionResized, this, &PropertyListView::updateEditorSize);
    // The editor box lives in the viewport, which does not scroll its children.
    connect(
        verticalScrollBar(), &QScrollBar::valueChanged, this, &PropertyListView::updateEditorSize);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* item) { itemDoubleClicked(item); });
    connect(this, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current) { currentRowChanged(current); });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const QModelIndex index = indexAt(position);
        contextMenuRequested(
            itemFromIndex(index), viewport()->mapToGlobal(position), index.column());
    });
    // Making a row current must not open its category, which the tree's scrolling would.
    setAutoScroll(false);
    connect(this, &QTreeWidget::itemExpanded, this, &PropertyListView::saveGroupSettings);
    connect(this, &QTreeWidget::itemCollapsed, this, &PropertyListView::saveGroupSettings);
    // Opening or closing moves the rows below, and may show or hide the editor's row.
    connect(this, &QTreeWidget::itemExpanded, this, &PropertyListView::updateEditorSize);
    connect(this, &QTreeWidget::itemCollapsed, this, &PropertyListView::updateEditorSize);
}

PropertyListView::~PropertyListView()
{
    // The rows go with the tree; none of them must reach back into a half-destroyed view.
    editorRow = nullptr;
    building = true;
    clear();
}

PropertyListViewItem* PropertyListView::currentPropertyItem() const
{
    return dynamic_cast<PropertyListViewItem*>(currentItem());
}

// Called from the row's destructor, so the pointer is compared but never followed. The map is
// searched by row and not by property class, which means the row's value need not exist any more.
void PropertyListView::rowDestroyed(PropertyListViewItem* row)
{
    if (editorRow == row)
        editorRow = nullptr;
    for (auto it = rowsByDefinition.begin(); it != rowsByDefinition.end();) {
        if (it.value() == row)
            it = rowsByDefinition.erase(it);
        else
            ++it;
    }
}

// Moves the editor along with the current row: the old one goes before the new one opens. While
// rows are being built none opens, and with keysStayPut set it opens without taking the keyboard.
// selectionChanged is sent for a category and for null as well.
void PropertyListView::currentRowChanged(QTreeWidgetItem* current)
{
    if (editorRow && editorRow != current)
        editorRow->hideEditor();
    if (auto* row = dynamic_cast<PropertyListViewItem*>(current); row && !building)
        row->showEditor(!keysStayPut);
    emit selectionChanged(current);
}

// Stands in front of QTreeWidget's method, which is not virtual, so a call through a QTreeWidget
// pointer goes past it. The tree reports no change for an item that is already current; in that
// case the row's editor is made anew here, which also brings its text up to date.
void PropertyListView::setCurrentItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (item == currentItem()) {
        if (auto* row = currentPropertyItem()) {
            row->hideEditor();
            row->showEditor(!keysStayPut);
        }
        return;
    }
    QTreeWidget::setCurrentItem(item);
}

// The recorded row may differ from the current one, so both are asked. When they are the same, the
// first call has already set editorRow to null.
void PropertyListView::hideEditor()
{
    if (PropertyListViewItem* row = currentPropertyItem())
        row->hideEditor();
    if (editorRow)
        editorRow->hideEditor();
}

void PropertyListView::setProperties(PropertyValueList* list, PropertyOperations* ops)
{
    build(list, ops, false);
}

void PropertyListView::setGroupedProperties(PropertyValueList* list, PropertyOperations* ops)
{
    build(list, ops, true);
}

// Finds a category among the top-level rows or makes it. A name seen for the first time starts
// open; later it gets the state remembered for it, even after a rebuild. If the top-level row of
// that name is a property, the result is null.
PropertyGroup* PropertyListView::groupItem(const QString& name)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (item->text(0) == name)
            return dynamic_cast<PropertyGroup*>(item);
    }
    auto* group = new PropertyGroup(this, name);
    // A category's band and name run across both columns.
    group->setFirstColumnSpanned(true);
    if (!groupOpenStates.contains(name))
        groupOpenStates.insert(name, true);
    group->setExpanded(groupOpenStates.value(name));
    return group;
}

// Replaces all rows. Properties with a plain name come first, then those named like Parent\Child,
// each placed under the row that shows Parent. A null list leaves the grid empty. The grouped form
// ends by making the first property of the first category current.
void PropertyListView::build(PropertyValueList* list, PropertyOperations* ops, bool groupedBuild)
{
    currentList = list;
    operations = ops;
    hideEditor();
    // Until this is cleared, expand signals from the filling are not stored as the user's choice,
    // and no row opens its editor.
    building = true;
    clear();
    rowsByDefinition.clear();

    if (list) {
        QList<QPair<QTreeWidgetItem*, QString>> toOpen;
        suspendSorting();
        for (PropertyValue* value : std::as_const(*list)) {
            PropertyClass* definition = value->propertyClass();
            if (!definition)
                continue;
            PropertyGroup* group = nullptr;
            if (groupedBuild) {
                const QString name = definition->group().isEmpty()
                    ? QStringLiteral("(Miscellaneous)")
                    : definition->group();
                group = groupItem(name);
                toOpen.append({ group, name });
            }
            if (definition->shortName().contains(QLatin1Char('\\')))
                continue;
            PropertyListViewItem* row = group ? new PropertyListViewItem(group, value)
                                              : new PropertyListViewItem(this, nullptr, value);
            rowsByDefinition.insert(definition, row);
            const QString text = row->text(0);
            // Open states are kept by the text shown, in one map for categories and property rows.
            // A property row starts closed, unlike a category.
            if (!groupOpenStates.contains(text))
                groupOpenStates.insert(text, false);
            toOpen.append({ row, text });
        }
        resumeSorting();

        // Sub-properties find their parents in view order, so the first pass is sorted.
        suspendSorting();
        for (PropertyValue* value : std::as_const(*list)) {
            PropertyClass* definition = value->propertyClass();
            if (!definition || !definition->shortName().contains(QLatin1Char('\\')))
                continue;
            // For Margin\Left this is Margin, and the first row that shows exactly this text
            // becomes the parent. Sub-rows begin with four spaces, so a search for a plain name
            // passes them by. A sub-property whose parent has no row is left out.
            const QString parentName = definition->shortName().section(QLatin1Char('\\'), 0, 0);
            QTreeWidgetItem* parent = nullptr;
            for (QTreeWidgetItemIterator it(this); *it; ++it) {
                if ((*it)->text(0) == parentName) {
                    parent = *it;
                    break;
                }
            }
            if (!parent)
                continue;
            rowsByDefinition.insert(definition, new PropertyListViewItem(parent, value));
        }
        resumeSorting();
        // Opened once every row has its children, so a parent row can show them.
        for (const auto& [item, text] : std::as_const(toOpen))
            item->setExpanded(groupOpenStates.value(text));
    }
    building = false;
    // updateProperties reads this later to decide whether added rows go under categories.
    grouped = groupedBuild;
    fitNameColumn();
    // The room the names and headings ask for changes with the rows: the window around
    // the grid, and the column it docks in, ask again.
    updateGeometry();

    if (groupedBuild && topLevelItemCount() > 0 && topLevelItem(0)->childCount() > 0) {
        // A grid fills itself because the user did something elsewhere (selected a row,
        // renamed one, opened a solution): the row's editor opens without taking the keys,
        // neither from the widget that has them nor from the one this window gives them
        // back to once a box is closed.
        keysStayPut = keysElsewhere();
        setCurrentItem(topLevelItem(0)->child(0));
        keysStayPut = false;
    }
}

// True when the keyboard is, or will be, with another widget of this window. If the window has no
// such widget the result is false, and the grid's editor may take the keys.
bool PropertyListView::keysElsewhere() const
{
    auto here = [this](const QWidget* widget) { return widget == this || isAncestorOf(widget); };
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == window())
        return !here(focus);
    // Another window has the keys (a box): the widget this one gives them to once it is
    // active again.
    QWidget* windowFocus = window()->focusWidget();
    return windowFocus && !here(windowFocus);
}

// Merges a list into the present rows instead of rebuilding them, so a row that stays keeps its
// place and its open state. Rows are matched by property class: with rows for A, B and C and a
// list of B, C and D, the rows of B and C get their new values, A's is deleted and one for D is
// added. A null list changes nothing.
void PropertyListView::updateProperties(
    PropertyValueList* list, bool hideEditorFirst, PropertyOperations* ops)
{
    if (!list)
        return;
    operations = ops;
    // With the old editor gone, the one opened at the end is new and shows the new value. Without
    // this step, an open editor keeps the text it has.
    if (hideEditorFirst)
        hideEditor();
    QSet<PropertyClass*> seen;
    QList<PropertyValue*> added;
    for (PropertyValue* value : std::as_const(*list)) {
        PropertyClass* definition = value->propertyClass();
        if (PropertyListViewItem* row = rowsByDefinition.value(definition)) {
            row->setPropertyValue(value);
            seen.insert(definition);
        } else {
            added.append(value);
        }
    }
    // Deleting a row makes rowDestroyed erase it from rowsByDefinition, so the loop walks a copy
    // whose iterators stay valid.
    const auto rows = rowsByDefinition;
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if (!seen.contains(it.key()))
            delete it.value();
    // Categories left without rows go too, from last to first, so that a deletion does not shift
    // the indexes still to be visited. If an added property needs such a category, groupItem makes
    // it again below.
    if (grouped)
        for (int i = topLevelItemCount() - 1; i >= 0; --i)
            if (topLevelItem(i)->childCount() == 0)
                delete topLevelItem(i);
    suspendSorting();
    for (PropertyValue* value : std::as_const(added)) {
        PropertyClass* definition = value->propertyClass();
        // A value without a property class matched no row above and is dropped here, as it is in
        // build.
        if (!definition)
            continue;
        PropertyListViewItem* row = nullptr;
        if (grouped)
            row = new PropertyListViewItem(
                groupItem(definition->group().isEmpty() ? QStringLiteral("(Miscellaneous)")
                                                        : definition->group()),
                value);
        else
            row = new PropertyListViewItem(this, nullptr, value);
        rowsByDefinition.insert(definition, row);
    }
    resumeSorting();
    fitNameColumn();
    viewport()->update();
    // The values changed under the user: the keys stay where they are.
    if (PropertyListViewItem* row = currentPropertyItem())
        row->showEditor(!keysElsewhere());
}

// Makes the first row that shows this text current, categories included; an unknown name changes
// nothing. When the current row already shows it, the method returns at once and an open editor
// keeps its text, which setCurrentItem would throw away.
void PropertyListView::setCurrentProperty(const QString& name)
{
    if (QTreeWidgetItem* current = currentItem(); current && current->text(0) == name)
        return;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->text(0) == name) {
            setCurrentItem(*it);
            return;
        }
    }
}

// Puts an open editor back over its cell after a scroll, a resize, or the opening or closing of a
// row. showEditor does the work, including hiding the box under a closed parent and showing it
// again later.
void PropertyListView::updateEditorSize()
{
    // A grid resized because the windows around it moved leaves the keyboard where it is.
    QWidget* focus = QApplication::focusWidget();
    const bool focusHere = focus && (focus == this || isAncestorOf(focus));
    if (PropertyListViewItem* row = currentPropertyItem(); row && row->editorBox())
        row->showEditor(focusHere);
}

void PropertyListView::resizeEvent(QResizeEvent* event)
{
    VindleListView::resizeEvent(event);
    fitNameColumn();
    // fitNameColumn leaves the header alone when the names' column keeps its width, so the editor
    // is placed here in any case, and after the columns are settled.
    updateEditorSize();
}

QSize PropertyListView::sizeHint() const
{
    // Room for every name and category whole, with a quarter left for the values.
    const QFontMetrics metrics(font());
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    int names = 0;
    int categories = 0;
    // The iterator takes a non-const tree, hence the cast; the rows are only read.
    for (QTreeWidgetItemIterator it(const_cast<PropertyListView*>(this)); *it; ++it) {
        if (dynamic_cast<PropertyListViewItem*>(*it))
            names = std::max(names, metrics.horizontalAdvance((*it)->text(0)));
        else if (dynamic_cast<PropertyGroup*>(*it))
            categories = std::max(categories, bold.horizontalAdvance((*it)->text(0)));
    }
    // The 20 pixels are the margin that paintCell leaves before a name. With names 88 wide and an
    // average letter of 6 the column wants 120, and 120 * 4 / 3 = 160 leaves 40 for the values. A
    // category needs no such share, since its band runs across both columns.
    const int nameColumn = names + 20 + 2 * metrics.averageCharWidth();
    const int viewport = std::max(nameColumn * 4 / 3, categories + 20 + metrics.averageCharWidth());
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return { std::max(viewport + 2 * frameWidth() + scrollBar, VindleListView::sizeHint().width()),
        VindleListView::sizeHint().height() };
}

void PropertyListView::fitNameColumn()
{
    // Half the width as the columns share it, more where a name needs it, as long as the
    // values keep a quarter; a name that still does not fit shows whole in its tip.
    const QFontMetrics metrics(font());
    int widest = 0;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (dynamic_cast<PropertyListViewItem*>(*it))
            widest = std::max(widest, metrics.horizontalAdvance((*it)->text(0)));
    const int width = viewport()->width();
    const int wanted = widest + 20 + 2 * metrics.averageCharWidth();
    // In a viewport 200 wide the column gets at least 100 and at most 150: a wanted width of 80
    // gives 100, 120 gives 120, and 180 gives 150.
    const int name = std::max(width / 2, std::min(wanted, width - width / 4));
    if (header()->sectionSize(0) != name)
        header()->resizeSection(0, name);
}

void PropertyListView::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(position);
    const int column = item ? indexAt(position).column() : -1;
    if (item && column == 0 && position.x() < 20 && item->childCount() > 0) {
        // The expander is ours: a press on it only opens or closes the row.
        itemPressed(item, viewport()->mapToGlobal(position), column);
        return;
    }
    VindleListView::mousePressEvent(event);
    if (item)
        itemPressed(item, viewport()->mapToGlobal(position), column);
}

// The position is global and is mapped back to the viewport to test for the expander's margin.
// selectionChanged is sent for a press on the expander too, so the signal does not prove that the
// current row has moved.
void PropertyListView::itemPressed(QTreeWidgetItem* item, const QPoint& position, int column)
{
    if (item && column == 0 && viewport()->mapFromGlobal(position).x() < 20)
        item->setExpanded(!item->isExpanded());
    emit selectionChanged(item);
}

void PropertyListView::itemDoubleClicked(QTreeWidgetItem* item)
{
    if (auto* row = dynamic_cast<PropertyListViewItem*>(item))
        row->doubleClicked();
}

// Offers the operations named for the row's value; a category, a grid without operations or an
// empty list brings up no menu. Each action carries its index, which leads back to the text that
// perform is given.
void PropertyListView::contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int)
{
    auto* row = dynamic_cast<PropertyListViewItem*>(item);
    if (!row || !operations)
        return;
    const QStringList texts = operations->operations(row->propertyValue());
    if (texts.isEmpty())
        return;
    VindlePopupMenu menu(this);
    for (int i = 0; i < texts.size(); ++i)
        menu.addAction(texts.at(i))->setData(i);
    QAction* chosen = menu.exec(position);
    if (!chosen)
        return;
    // The editor goes before the operation runs, so that it cannot go on showing the old value.
    // valueChanged follows whether or not perform changed anything.
    row->hideEditor();
    operations->perform(row->propertyValue(), texts.at(chosen->data().toInt()));
    emit valueChanged(row);
}

// Records every row that has children, not just the one toggled, so that a later build can restore
// them by name. During a build the open states are still being set, and storing them would
// overwrite what the user chose.
void PropertyListView::saveGroupSettings()
{
    if (building)
        return;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->childCount() > 0)
            groupOpenStates.insert((*it)->text(0), (*it)->isExpanded());
}

// Shows the list by category, without context menu operations, and lets the owner hear of edits if
// it has a slot with this signature. The slot is looked up at run time, so the owner's class need
// not be known here, and an owner without it is simply not connected. UniqueConnection keeps
// repeated calls with the same owner from delivering each change twice.
void PropertyListView::setPropertyValues(PropertyValueList* values, QObject* owner)
{
    setGroupedProperties(values, nullptr);
    if (owner && owner->metaObject()->indexOfSlot("valueChanged(PropertyListViewItem*)") >= 0)
        connect(this, SIGNAL(valueChanged(PropertyListViewItem*)), owner,
            SLOT(valueChanged(PropertyListViewItem*)), Qt::UniqueConnection);
}

// Gives null for a category and for a null row, since the cast fails on both.
PropertyValue* PropertyListView::rowValue(QTreeWidgetItem* row) const
{
    auto* item = dynamic_cast<PropertyListViewItem*>(row);
    return item ? item->propertyValue() : nullptr;
}
