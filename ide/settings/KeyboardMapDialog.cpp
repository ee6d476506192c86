#include "ide/settings/KeyboardMapDialog.h"

#include "core/TextUtils.h"
#include "ide/widgets/VindleAction.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Draws a description over as many lines as its column's width needs, and asks for their
// height: the view leaves a wrapped row one line high unless its delegate does.
class WrappedDescriptionDelegate : public QStyledItemDelegate {
public:
    explicit WrappedDescriptionDelegate(QTreeWidget* list)
        : QStyledItemDelegate(list)
        , list(list)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize one = QStyledItemDelegate::sizeHint(option, index);
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list);
        const int width = list->header()->sectionSize(index.column()) - 2 * (margin + 1);
        if (width <= 0)
            return one;
        const QRect lines = option.fontMetrics.boundingRect(
            QRect(0, 0, width, 1 << 16), Qt::TextWordWrap, index.data().toString());
        return { one.width(),
            std::max(one.height(), lines.height() + one.height() - option.fontMetrics.height()) };
    }

private:
    QTreeWidget* list;
};

} // namespace

KeyboardMapDialog::KeyboardMapDialog(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    setFixedSize(700, 450);
    // F1 shows the page of the menus and keys, which the map lists.
    setObjectName(QStringLiteral("$menus"));
    setWindowTitle(tr("Keyboard Map"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(6);

    commandList = new QTreeWidget(this);
    commandList->setObjectName(QStringLiteral("keyboard-map-list"));
    commandList->setColumnCount(3);
    commandList->setHeaderLabels({ tr("Command"), tr("Keys"), tr("Description") });
    commandList->setRootIsDecorated(false);
    commandList->setAllColumnsShowFocus(true);
    commandList->header()->setSortIndicatorShown(true);
    // The command and its keys as wide as they are; the description takes the rest and
    // wraps onto more lines rather than being cut at the dialog's edge.
    for (int column = 0; column < 2; ++column)
        commandList->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    commandList->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    commandList->setWordWrap(true);
    commandList->setTextElideMode(Qt::ElideNone);
    commandList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    commandList->setItemDelegateForColumn(2, new WrappedDescriptionDelegate(commandList));
    // The rows' heights follow the description's width.
    connect(commandList->header(), &QHeaderView::sectionResized, commandList, [this](int column) {
        if (column == 2)
            commandList->doItemsLayout();
    });
    layout->addWidget(commandList);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* report = new QPushButton(tr("Report"), this);
    report->setObjectName(QStringLiteral("keyboard-map-report"));
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("keyboard-map-close"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    close->setDefault(true);
    buttons->addWidget(report);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(report, &QPushButton::clicked, this, &KeyboardMapDialog::generateReport);

    const QObjectList commands = parent ? parent->children() : QObjectList();
    for (QObject* object : commands) {
        auto* action = qobject_cast<QAction*>(object);
        if (!action)
            continue;
        const QString name = action->objectName();
        // A row says which command it is: actions without a name (the toolkit's own, the
        // boxes placed on tool bars) have none to say.
        if (name.isEmpty() || (name == QStringLiteral("unnamed") && action->statusTip().isEmpty()))
            continue;
        const QString command = QStringLiteral("  ") + name;
        // The map names keys a user can press: a key of the keyboard's own keys is left out
        // of its row, and an alternate key of that kind gets no row.
        auto addRow = [&](const QKeySequence& key) {
            const QString text
                = isKeyboardOwnKey(key) ? QString() : key.toString(QKeySequence::NativeText);
            new QTreeWidgetItem(commandList, { command, text, action->statusTip() });
        };
        if (auto* vindle = qobject_cast<VindleAction*>(action); vindle
            && !vindle->alternateAccel().isEmpty() && !isKeyboardOwnKey(vindle->alternateAccel()))
            addRow(vindle->alternateAccel());
        addRow(action->shortcut());
    }
    commandList->setSortingEnabled(true);
    commandList->sortByColumn(0, Qt::AscendingOrder);
}

void KeyboardMapDialog::setReportOpener(std::function<void(const QString&)> opener)
{
    reportOpener = std::move(opener);
}

QString KeyboardMapDialog::reportText() const
{
    QString text = QStringLiteral("<body>\n"
                                  "  <table>\n"
                                  "    <tr bgcolor=\"#cccccc\">\n"
                                  "      <th>Name</th>\n"
                                  "      <th>Keys</th>\n"
                                  "      <th>Description</th>\n"
                                  "    </tr>\n");
    for (int row = 0; row < commandList->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = commandList->topLevelItem(row);
        text += row % 2 == 0 ? QStringLiteral("    <tr>\n")
                             : QStringLiteral("    <tr bgcolor=\"#e8e8e8\">\n");
        for (int column = 0; column < 3; ++column)
            text += QStringLiteral("      <td>%1</td>\n")
                        .arg(htmlEscape(item->text(column).simplified()));
        text += QStringLiteral("    </tr>\n");
    }
    text += QStringLiteral("  </table>\n</body>\n");
    return text;
}

void KeyboardMapDialog::generateReport()
{
    if (reportOpener)
        reportOpener(reportText());
    accept();
}
