/*
 * Stacks headings, rows and grids of property editors into one vertical page layout. A widget goes
 * to the open row grid, else to the open column grid, else onto an indented line of its own, so
 * the property methods work the same way inside and outside a grid. The two begin methods reset a
 * shared cell position that addWidget() then advances, and endGrid() must come before anything
 * meant for a line of its own. addProperty() chooses the editor from the property's type.
 */
#include "ide/widgets/OptionsWidget.h"

#include "core/PropertyValue.h"
#include "ide/widgets/PropertyAcceptors.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace {

// The layout that receives the item owns it, so each place needs a new one.
QSpacerItem* indent()
{
    return new QSpacerItem(20, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

QSpacerItem* filling()
{
    return new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QFrame* rule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    return line;
}

} // namespace

void initializeWidget(QWidget* page)
{
    // The cast gives null both for a null page and for a widget that is no WidgetInitializer;
    // either is left alone.
    auto* initializer = dynamic_cast<WidgetInitializer*>(page);
    if (!initializer || initializer->initialized)
        return;
    // Set before the build, so a nested call from initialize() returns at once. A build that
    // throws leaves the page marked as built too.
    initializer->initialized = true;
    initializer->initialize();
}

OptionsWidget::OptionsWidget(QWidget* parent, const char* name)
    : QWidget(parent)
    , page(new QVBoxLayout(this))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(5);
}

OptionsWidget::~OptionsWidget() = default;

void OptionsWidget::addHeading(const QString& text)
{
    // Space goes above later headings only; the first one sits at the top of the page.
    if (headingCount++ != 0)
        page->addSpacing(10);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(text, this);
    // Markup characters in a heading are shown literally.
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label);
    row->addSpacing(5);
    row->addWidget(rule(this));
    page->addLayout(row, 0);
}

void OptionsWidget::addSeparator()
{
    page->addWidget(rule(this));
}

void OptionsWidget::addStretch()
{
    page->addStretch(100);
}

void OptionsWidget::beginGrid(int columns, bool withFiller)
{
    rowGrid = new QGridLayout;
    // Counts the indent column and the optional filler too: two editor columns with filler make 4.
    gridColumns = columns + 1 + (withFiller ? 1 : 0);
    gridRows = 1;
    rowGrid->setRowStretch(0, 0);
    rowGrid->setRowStretch(1, 10);
    rowGrid->setRowStretch(2, 10);
    column = 0;
    row = 0;
    page->addLayout(rowGrid, 0);
    filler = withFiller;
}

void OptionsWidget::beginColumns(int rows, bool withFiller)
{
    columnGrid = new QGridLayout;
    gridRows = rows;
    gridColumns = 3;
    columnGrid->setRowStretch(0, 0);
    columnGrid->setRowStretch(1, 10);
    // Column 0 holds just the indent added below, so editors start in column 1. With 3 rows, the
    // fourth widget lands in row 0 of column 2.
    column = 1;
    row = 0;
    page->addLayout(columnGrid, 0);
    columnGrid->addItem(indent(), 0, 0);
    filler = withFiller;
}

void OptionsWidget::endGrid()
{
    // Only the pointers are dropped; the grids belong to the page layout and stay. A last row that
    // was not filled up gets no filler.
    rowGrid = nullptr;
    columnGrid = nullptr;
}

QGridLayout* OptionsWidget::currentGrid() const
{
    return rowGrid ? rowGrid : columnGrid;
}

void OptionsWidget::addWidget(QWidget* widget, int stretch)
{
    // A null widget uses up no cell, so addRow() can pass its unused arguments straight on.
    if (!widget)
        return;
    if (rowGrid) {
        if (column == 0)
            rowGrid->addItem(indent(), row, 0);
        ++column;
        rowGrid->addWidget(widget, row, column);
        // With two editor columns and filler, gridColumns is 4: the first widget gives 1 + 1 + 1 =
        // 3 and the row goes on, the second gives 1 + 2 + 1 = 4, so the filler goes into column 3
        // and the next widget starts a new row.
        if ((filler ? 1 : 0) + column + 1 == gridColumns) {
            ++column;
            if (filler)
                rowGrid->addItem(filling(), row, column);
            column = 0;
            ++row;
        }
    } else if (columnGrid) {
        columnGrid->addWidget(widget, row, column);
        if (++row == gridRows) {
            row = 0;
            ++column;
        }
    } else {
        // Stretch counts only on this path; the grids ignore it.
        auto* line = new QHBoxLayout;
        line->addItem(indent());
        line->addWidget(widget, 0);
        page->addLayout(line, stretch);
    }
}

void OptionsWidget::addRow(QWidget* label, QWidget* w2, QWidget* w3, QWidget* w4, QWidget* w5)
{
    QWidget* const widgets[] = { label, w2, w3, w4, w5 };
    // In a grid the label and its editors take successive cells: side by side in a row grid, one
    // above the other in a column grid.
    if (currentGrid()) {
        for (QWidget* widget : widgets)
            addWidget(widget, 0);
        return;
    }
    auto* line = new QHBoxLayout;
    line->addItem(indent());
    if (label)
        line->addWidget(label);
    // The first missing widget becomes the expanding space and later gaps add nothing. Label and
    // w2 alone are thus packed to the left, while a null w2 before a given w3 pushes w3 to the
    // right edge.
    bool filled = false;
    for (int i = 1; i < 5; ++i) {
        if (widgets[i]) {
            line->addWidget(widgets[i], 0);
        } else if (!filled) {
            line->addItem(filling());
            filled = true;
        }
    }
    if (!filled)
        line->addItem(filling());
    page->addLayout(line, 0);
}

QWidget* OptionsWidget::shortTextLabel(PropertyValue* value)
{
    return new QLabel(capitalisedShortText(value) + QStringLiteral(":    "), this);
}

void OptionsWidget::addBooleanProperty(PropertyValue* value)
{
    addWidget(new BooleanCheckBoxPropertyAcceptor(this, value), 0);
}

void OptionsWidget::addIntegerProperty(PropertyValue* value)
{
    QWidget* label = shortTextLabel(value);
    addRow(label, new IntegerSpinBoxPropertyAcceptor(this, value));
}

void OptionsWidget::addStringProperty(PropertyValue* value)
{
    QWidget* label = shortTextLabel(value);
    addRow(label, new StringLineEditPropertyAcceptor(this, value));
}

void OptionsWidget::addStringListProperty(PropertyValue* value)
{
    addWidget(new StringListEditPropertyAcceptor(this, value), 0);
}

void OptionsWidget::addChoiceProperty(PropertyValue* value)
{
    QWidget* label = shortTextLabel(value);
    addRow(label, new StringComboBoxPropertyAcceptor(this, value));
}

void OptionsWidget::addFontProperty(PropertyValue* value)
{
    addWidget(new FontComboPropertyAcceptor(this, value), 0);
}

void OptionsWidget::addRadioButtonProperty(PropertyValue* value, bool vertical)
{
    addWidget(new StringRadioButtonGroupPropertyAcceptor(this, value, vertical), 0);
}

void OptionsWidget::addPathProperty(PropertyValue* value, bool directoryMode, bool showOpen)
{
    const QString description
        = value && value->propertyClass() ? value->propertyClass()->description() : QString();
    // A sentence above its editor: it wraps at the page's width rather than widening it.
    auto* label = new QLabel(description, this);
    label->setWordWrap(true);
    addRow(label, nullptr);
    // Outside a grid the row is the page's last line; the sentence takes its width.
    if (!currentGrid())
        if (auto* line = qobject_cast<QBoxLayout*>(page->itemAt(page->count() - 1)->layout()))
            line->setStretchFactor(label, 1);
    addWidget(
        new PathEditPropertyAcceptor(directoryMode, showOpen, QString(), description, this, value),
        0);
}

void OptionsWidget::addProperty(PropertyValue* value)
{
    if (!value || !value->propertyClass())
        return;
    // File and directory names get the plain line edit and enumerations the combo box; the path
    // editor and the radio buttons have to be asked for through their own methods.
    switch (value->propertyClass()->type()) {
    case PropertyClass::Boolean:
        addBooleanProperty(value);
        break;
    case PropertyClass::RangedInteger:
        addIntegerProperty(value);
        break;
    case PropertyClass::String:
    case PropertyClass::FileName:
    case PropertyClass::DirectoryName:
        addStringProperty(value);
        break;
    case PropertyClass::StringList:
        addStringListProperty(value);
        break;
    case PropertyClass::Enumeration:
        addChoiceProperty(value);
        break;
    case PropertyClass::FixedPitchFont:
        addFontProperty(value);
        break;
    default:
        break;
    }
}
