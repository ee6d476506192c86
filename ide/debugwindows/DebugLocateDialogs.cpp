/*
 * Provides two modal dialogs for the debugger: one lists the registers with editable values and
 * hands them over as a new debugger context, the other edits source search paths and file
 * mappings. The register dialog reads the debugger while it is built and writes to it when
 * accepted; the windows are refreshed afterwards by its opener. The search path dialog stores
 * nothing itself, so its caller reads the edited values back once it has closed.
 */
#include "ide/debugwindows/DebugLocateDialogs.h"

#include "debugger/DebugValue.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/settings/PathMapEdit.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/QPathListEdit.h"
#include "ide/widgets/VindleListView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

enum Column { nameColumn = 0, valueColumn = 1 };

} // namespace

// Reads a number as C source would write it, since base 0 lets the prefix choose: "0x10" is 16,
// "010" is 8 and "10" is 10. Reading stops at the first character that does not fit, and text that
// does not start with a number gives 0. The cast keeps the low 32 bits, so "-1" becomes
// 0xffffffff.
uint32_t typedUnsignedNumber(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return uint32_t(std::strtoul(bytes.constData(), nullptr, 0));
}

void takeUpDebuggerContext()
{
    OrvaneWindow* window = OrvaneWindow::instance();
    if (!window)
        return;
    // The slot is looked up by name at run time, so this builds and works whether or not the
    // window has it. Without it the display windows are merely told to refresh. The lookup needs
    // the signature with parentheses, the call just the name.
    if (window->metaObject()->indexOfSlot("updateDebugState()") >= 0)
        QMetaObject::invokeMethod(window, "updateDebugState");
    else
        window->emit_invalidateDisplayWindows();
}

// ---- Debug Locate

void OrvaneWindow::locateToAddress()
{
    DebugLocateDialog dialog(this);
    // accept() has already set the new context when this returns, so the refresh sees it.
    // Cancelling changes nothing and refreshes nothing.
    if (runModalDialog(&dialog) == QDialog::Accepted)
        takeUpDebuggerContext();
}

DebugLocateDialog::DebugLocateDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , registerList(new VindleListView(this))
{
    setModal(true);
    setWindowTitle(QStringLiteral("Debug Locate"));
    setMinimumSize(450, 350);

    registerList->setColumnCount(2);
    registerList->setHeaderLabels({ QStringLiteral("Register"), QStringLiteral("Value") });
    registerList->header()->setStretchLastSection(true);
    registerList->setRootIsDecorated(false);
    registerList->setSorting(-1);
    // Only the value is edited, in place.
    registerList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Editing is started by hand, so a double click on the register's name opens the value too and
    // the name itself cannot be changed.
    connect(registerList, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* row) { registerList->editItem(row, valueColumn); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    layout->addWidget(registerList);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(100);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &DebugLocateDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &DebugLocateDialog::reject);

    // The dialog is complete at this point, so without a debugger it still opens, with an empty
    // list.
    if (!theDebugger)
        return;
    DebugContext context;
    // Frame 0 is where the program stopped, so these are the registers at that point and not those
    // of a selected outer frame.
    context.frame = theDebugger->frame(0);
    QTreeWidgetItem* previous = nullptr;
    for (const QString& name : theDebugger->registerNames()) {
        QString text;
        DebugValue value;
        // The try block sits inside the loop so that one unreadable register does not end the
        // list. Its row is still made, which keeps row i matched to register i. A register "r0" is
        // evaluated as "@r0".
        try {
            if (theDebugger->evaluateValue(context, QLatin1Char('@') + name, value))
                text = value.toString(16);
        } catch (const ParserException&) {
            // A register the expression language cannot name shows no value.
        }
        auto* row = new VindleListViewItem(registerList, previous, { name, text });
        // Tree items are not editable by default, and editItem() would have no effect without this
        // flag.
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        previous = row;
    }
}

// Passes one value per row, in the order of registerNames(), unchanged registers included. The
// context is set before the base class closes the dialog.
void DebugLocateDialog::accept()
{
    QList<uint32_t> values;
    for (int i = 0; i < registerList->topLevelItemCount(); ++i)
        values.append(typedUnsignedNumber(registerList->topLevelItem(i)->text(valueColumn)));
    if (theDebugger)
        theDebugger->setNewContext(values);
    QDialog::accept();
}

// ---- Debug Search Paths

DebugSearchPathDialog::DebugSearchPathDialog(const QStringList& globalPaths,
    const QStringList& sessionPaths, const QMap<Path, Path>& fileMap, QWidget* parent,
    const char* name)
    : QDialog(parent)
    , globalPathEdit(new QPathListEdit(this))
    , sessionPathEdit(new QPathListEdit(this))
    , fileMapEdit(new PathMapEdit(fileMap, this))
{
    // The name is optional; with null the dialog keeps an empty object name.
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(true);
    setFixedSize(630, 480);
    setWindowTitle(QStringLiteral("Debug Search Paths"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(8);

    globalPathEdit->setLabel(QStringLiteral("&Global Search Path"));
    globalPathEdit->setPaths(globalPaths);
    globalPathEdit->setWhatsThis(
        QStringLiteral("<b>Global Search Path</b><p>Allows you to view and edit the search "
                       "path used by the debugger to locate source files for all projects."));
    layout->addWidget(globalPathEdit);

    sessionPathEdit->setLabel(QStringLiteral("Project &Session Search Path"));
    sessionPathEdit->setPaths(sessionPaths);
    sessionPathEdit->setWhatsThis(QStringLiteral(
        "<b>Project Session Search Path</b><p>Allows you to view and edit the search path "
        "used by the debugger to locate source files for the current project session."));
    layout->addWidget(sessionPathEdit);

    auto* mapLayout = new QVBoxLayout;
    mapLayout->setSpacing(5);
    auto* mapLabel = new QLabel(QStringLiteral("Project Session File &Map"), this);
    // The mapping editor is labelled from outside, unlike the two path editors, so the buddy is
    // what makes the label's shortcut move the focus to it.
    mapLabel->setBuddy(fileMapEdit);
    fileMapEdit->setWhatsThis(QStringLiteral(
        "<b>Project Session File Mappings</b><p>Allows you to view and edit the mappings "
        "used by the debugger to locate individual source files that are not available at "
        "their original location. The mappings are created when a file can not be located "
        "and the user specifies where the file can be found."));
    mapLayout->addWidget(mapLabel);
    mapLayout->addWidget(fileMapEdit);
    layout->addLayout(mapLayout);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* apply = new QPushButton(QStringLiteral("&Apply"), this);
    apply->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &DebugSearchPathDialog::reject);
    // Apply also closes the dialog, with the result Accepted.
    connect(apply, &QPushButton::clicked, this, &DebugSearchPathDialog::accept);
}

// Like the two getters below, this reads the editor's present contents, not the list passed in.
// Edits are returned even after Cancel, so the caller has to check the dialog's result first.
QStringList DebugSearchPathDialog::globalPaths() const
{
    return globalPathEdit->paths();
}

QStringList DebugSearchPathDialog::sessionPaths() const
{
    return sessionPathEdit->paths();
}

QMap<Path, Path> DebugSearchPathDialog::fileMap() const
{
    return fileMapEdit->mappings();
}
