/*
 * Builds two modal dialogs for breakpoint rows, one editing a row's settings and one picking the
 * breakpoint it is chained from. In the first, fillFrom copies a row into the fields, activated
 * enables those that suit the chosen type, and applyTo copies the fields back. The second gets its
 * choices from fill and returns the checked one through chosenText. The buttons merely close the
 * dialogs, so a row changes only when the caller acts on the result.
 */
#include "ide/debugwindows/BreakpointDialog.h"

#include "core/NumberFormat.h"
#include "ide/debugwindows/BreakpointItems.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/VindleLabel.h"
#include "ide/widgets/VindleListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const sourceHelp
    = "<b>Source&nbsp;Code</b> breakpoints are set on line numbers of source files.The \"use "
      "hardware breakpoint\" option can be set on systems that have a software breakpoint.";
const char* const expressionHelp
    = "<b>Expression</b> breakpoints are set on the address (and size) of an expression.You can "
      "use symbolic names (\"main\"), addresses (\"0x80\") and register expressions (\"@r2\").If "
      "the expression denotes a function then an execution breakpoint will be set.If the "
      "expression denotes a variable then a data write breakpoint will be set.If the expression "
      "denotes a register then a register write breakpoint will be set.";
const char* const valuedHelp
    = "<b>Valued</b> breakpoints have an additional data value that is checked on breakpoint "
      "match.You can use this value to breakpoint when a variable has a specified value written "
      "to it.";
const char* const rangedHelp
    = "<b>Ranged</b> breakpoints are set starting at the address denoted by the expression.You "
      "can also specify the number of bytes from the starting address - the range of the "
      "breakpoint.You can also specify the type of trigger i.e. code execution, data read or "
      "data write.<b>Inverse Ranged</b> breakpoints occur when not in the specified range.";

// The buddy gives the ampersand in the text its effect: Tri&gger moves the focus to its field on
// Alt+G. The field has to exist before its label is made.
QLabel* buddyLabel(const QString& text, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    return label;
}

QComboBox* comboBox(const QStringList& items, const char* help, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItems(items);
    box->setWhatsThis(QString::fromLatin1(help));
    return box;
}

QLineEdit* lineEdit(const char* help, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setWhatsThis(QString::fromLatin1(help));
    return edit;
}

// The integer reader of the core library: decimal, "0x" hexadecimal, "0b" binary or a
// leading "0" octal; the low 32 bits, and 0 for an empty text.
uint32_t low32(const QLineEdit* edit)
{
    const QString text = edit->text();
    if (text.isEmpty())
        return 0;
    return uint32_t(parseInteger(text.toLatin1().constData()));
}

} // namespace

BreakpointDialog::BreakpointDialog(QWidget* parent)
    : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Breakpoint"));

    // The position of an entry is the number activated switches on: 0 Source Code, 1 Expression, 4
    // Valued, with 2 and 3 sharing the ranged case. fillFrom and applyTo use the same number as
    // breakdatatype, so inserting or moving an entry changes the meaning of rows.
    type = comboBox({ "Source Code", "Expression", "Ranged", "Inverse Ranged", "Valued" },
        "The type of breakpoint.", this);
    action = comboBox({ "Stop", "Trace", "Trace On", "Trace Off" },
        "Specify what happens when a breakpoint is hit.", this);
    count = lineEdit("The number of times to ignore the breakpoint.", this);
    expression = lineEdit("The expression that determines the address of the breakpoint.", this);
    filename = lineEdit("The filename the breakpoint is set on or context in which to evaluate "
                        "the expression.",
        this);
    line = lineEdit("The line number the breakpoint is set on or the context in which to "
                    "evaluate the expression.",
        this);
    useHW = new QCheckBox(QStringLiteral("&Use Hardware Breakpoint"), this);
    useHW->setWhatsThis(QStringLiteral("Set this on targets that have software breakpoints if you "
                                       "require a hardware breakpoint to be used."));
    size = lineEdit("The size in bytes of the breakpoint. If this is left blank the size that "
                    "the expression denotes is used.",
        this);
    trigger = comboBox(
        { "Execute", "Write", "Read" }, "Specify the trigger the breakpoint applies to.", this);
    comparison = comboBox({ "==", "!=", "<=", ">=" }, "The comparison operation.", this);
    value = lineEdit("The data value to compare.", this);
    mask = lineEdit("The mask to apply in the comparison. Bit positions that are set will always "
                    "match.",
        this);
    help = new VindleLabel(this);
    help->setTextFormat(Qt::RichText);
    help->setWordWrap(true);
    help->setFixedHeight(80);
    help->setFrameStyle(QFrame::Box | QFrame::Plain);
    help->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(5);
    // Only the first pair spells out its type; the list's element type is deduced from it, and the
    // braces after it convert to that, with the combo box and line edit pointers becoming QWidget
    // pointers.
    for (auto [text, field] : { std::pair<const char*, QWidget*> { "&Type", type },
             { "&Action", action }, { "&Count", count } }) {
        top->addWidget(buddyLabel(QString::fromLatin1(text), field, this));
        top->addWidget(field);
        top->addSpacing(10);
    }
    layout->addLayout(top);

    auto* place = new QGridLayout;
    place->setSpacing(5);
    int row = 0;
    for (auto [text, field] : { std::pair<const char*, QWidget*> { "&Expression", expression },
             { "&Filename", filename }, { "&Line Number", line } }) {
        place->addWidget(buddyLabel(QString::fromLatin1(text), field, this), row, 0);
        place->addWidget(field, row, 1);
        ++row;
    }
    layout->addLayout(place);
    layout->addWidget(useHW);
    layout->addSpacing(5);

    auto* data = new QGridLayout;
    data->setSpacing(5);
    data->addWidget(buddyLabel(QStringLiteral("&Size"), size, this), 0, 0);
    data->addWidget(size, 0, 1);
    data->addWidget(buddyLabel(QStringLiteral("Tri&gger"), trigger, this), 1, 0);
    data->addWidget(trigger, 1, 1);
    data->addWidget(buddyLabel(QStringLiteral("&Value"), value, this), 0, 2);
    data->addWidget(value, 0, 3);
    data->addWidget(buddyLabel(QStringLiteral("&Mask"), mask, this), 1, 2);
    data->addWidget(mask, 1, 3);
    data->addWidget(buddyLabel(QStringLiteral("T&est"), comparison, this), 2, 2);
    data->addWidget(comparison, 2, 3);
    layout->addLayout(data);
    layout->addWidget(help);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // QComboBox::activated fires on a choice by the user, not on setCurrentIndex, so code that
    // sets the type has to call activated itself.
    connect(type, qOverload<int>(&QComboBox::activated), this, &BreakpointDialog::activated);

    // Expression is the starting type. All the fields and the help label must exist by now, since
    // activated uses them.
    type->setCurrentIndex(1);
    activated(1);
}

// Switches every type-dependent field off, then on again where the type needs it, so nothing stays
// enabled from the previous type. Kind 4 ends with six fields on and the hardware box off. Action,
// count, filename and line are never touched. Disabled fields keep their contents, and applyTo
// reads them all the same.
void BreakpointDialog::activated(int kind)
{
    for (QWidget* field : std::initializer_list<QWidget*> {
             expression, size, comparison, value, mask, trigger, useHW })
        field->setEnabled(false);
    switch (kind) {
    case 0:
        useHW->setEnabled(true);
        help->setText(QString::fromLatin1(sourceHelp));
        break;
    case 1:
        expression->setEnabled(true);
        useHW->setEnabled(true);
        help->setText(QString::fromLatin1(expressionHelp));
        break;
    case 4:
        for (QWidget* field :
            std::initializer_list<QWidget*> { expression, size, trigger, comparison, value, mask })
            field->setEnabled(true);
        help->setText(QString::fromLatin1(valuedHelp));
        break;
    default:
        for (QWidget* field : std::initializer_list<QWidget*> { expression, size, trigger })
            field->setEnabled(true);
        help->setText(QString::fromLatin1(rangedHelp));
        break;
    }
}

void BreakpointDialog::fillFrom(const BreakpointListItem* row)
{
    type->setCurrentIndex(row->breakdatatype);
    action->setCurrentIndex(row->actiontype);
    filename->setText(row->filename.toString());
    line->setText(QString::number(row->line));
    trigger->setCurrentIndex(row->triggertype);
    useHW->setChecked(row->useHWbreakpoint);
    // A count of 0 is shown as a blank field, as is a length of 0 below; applyTo turns blank into
    // 0 again.
    count->setText(row->counter != 0 ? QString::number(row->counter) : QString());
    expression->setText(row->expression);
    size->setText(row->length != 0 ? QString::number(row->length) : QString());
    // Only a valued row fills these three; for other types they stay as they were. The 0x prefix
    // is needed on the way back: 16 is shown as 0x10, and a bare 10 would be read by low32 as
    // decimal ten.
    if (row->breakdatatype == BreakpointListItem::DataValued) {
        value->setText(QStringLiteral("0x") + QString::number(row->value, 16));
        mask->setText(QStringLiteral("0x") + QString::number(row->mask, 16));
        comparison->setCurrentIndex(row->comparison);
    }
    // Setting the index above didn't emit activated, so the fields are matched to the type here.
    activated(row->breakdatatype);
}

void BreakpointDialog::applyTo(BreakpointListItem* row) const
{
    row->breakdatatype = type->currentIndex();
    row->expression = expression->text();
    row->filename = filename->text().isEmpty() ? Path() : Path(filename->text());
    // toInt reads decimal and gives 0 for an empty text or one that isn't a number, so 0x10 is 0
    // here, whereas low32 reads the same text in the size field as 16.
    row->line = line->text().toInt();
    row->triggertype = trigger->currentIndex();
    row->actiontype = action->currentIndex();
    row->useHWbreakpoint = useHW->isChecked();
    row->counter = count->text().isEmpty() ? 0 : count->text().toInt();
    row->length = low32(size);
    row->value = low32(value);
    row->mask = low32(mask);
    row->comparison = comparison->currentIndex();
}

// ---- ChainFromDialog

ChainFromDialog::ChainFromDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Chain From"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(8);
    list = new VindleListView(this);
    list->setColumnCount(1);
    list->header()->hide();
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The choices are radio buttons: switching one on switches the others off.
    connect(list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* changed, int) {
        // Only a choice being switched on matters. Switching one off changes nothing else, so it
        // is possible to leave with no choice checked.
        if (changed->checkState(0) != Qt::Checked || !changed->parent())
            return;
        QTreeWidgetItem* parentRow = changed->parent();
        // setCheckState would emit itemChanged again for a sibling it unchecks. Blocking affects
        // the signals of the list alone; its model still tells the view to repaint.
        const QSignalBlocker quiet(list);
        for (int i = 0; i < parentRow->childCount(); ++i)
            if (parentRow->child(i) != changed)
                parentRow->child(i)->setCheckState(0, Qt::Unchecked);
    });
}

QTreeWidgetItem* ChainFromDialog::root() const
{
    return list->topLevelItem(0);
}

// Shows the row as the top entry with the candidates below it. Meant to run once per dialog,
// because each call appends another top entry while root looks at the first only.
void ChainFromDialog::fill(
    const BreakpointListItem* row, const std::vector<BreakpointListItem*>& rows)
{
    // Checking the current choice would otherwise run the handler from the constructor during
    // filling.
    const QSignalBlocker quiet(list);
    auto* top = new VindleListViewItem(list, QStringList { row->text(0) });
    top->setPixmap(0, *breakpointIcon());
    top->setExpanded(true);
    for (BreakpointListItem* other : rows) {
        // The row isn't offered to itself, and exception rows are left out.
        if (other == row || other->breakdatatype == BreakpointListItem::Exception)
            continue;
        auto* choice = new QTreeWidgetItem(top, QStringList { other->text(0) });
        choice->setFlags(choice->flags() | Qt::ItemIsUserCheckable);
        // The link is compared by the text of column 0, so that text is what identifies a
        // breakpoint; with no match, nothing starts checked.
        const bool on = row->chainFrom() == other->text(0);
        choice->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        list->scrollToItem(choice);
    }
}

// Returns the text of the first checked choice, in the form fill compares with chainFrom; empty
// when nothing is checked or fill hasn't run, as root is null then.
QString ChainFromDialog::chosenText() const
{
    QTreeWidgetItem* top = root();
    for (int i = 0; top && i < top->childCount(); ++i)
        if (top->child(i)->checkState(0) == Qt::Checked)
            return top->child(i)->text(0);
    return QString();
}
