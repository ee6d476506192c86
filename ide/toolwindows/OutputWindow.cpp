/*
 * Stacks named panes under a toolbar and keeps one of them in view, chosen with the combo box,
 * with showPane or by being added first. The stack, the combo box and the pane list share one
 * index: addPane puts each new pane at the same position in all three, and raiseWidget relies on
 * that to switch them together. raiseWidget also matches the two view buttons to the pane it
 * raises. The locate and view slots act on whatever visiblePane returns and do nothing unless it
 * is a BuildLog.
 */
#include "ide/toolwindows/OutputWindow.h"

#include "ide/commands/Actions.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/widgets/VindleAction.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

OutputWindow::OutputWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_output_window"));
    setWindowTitle(QStringLiteral("Output"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    toolBar = new QToolBar(QStringLiteral("Properties Toolbar"), this);
    toolBar->setObjectName(QStringLiteral("properties-tool-bar"));
    toolBar->setMovable(false);
    toolBar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; spacing: 0px; padding: 1px; }"));
    layout->addWidget(toolBar, 0);

    toolBar->addWidget(new QLabel(QStringLiteral("Show output from:  "), toolBar));
    selector = new QComboBox(toolBar);
    selector->setEditable(false);
    selector->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    toolBar->addWidget(selector);
    toolBar->addSeparator();

    treeButton = new QToolButton(toolBar);
    treeButton->setCheckable(true);
    treeButton->setChecked(true);
    if (const QPixmap* icon = buildLogTreeViewIcon())
        treeButton->setIcon(QIcon(*icon));
    treeButton->setToolTip(QStringLiteral("Tree View"));
    treeButton->setStatusTip(QStringLiteral("Displays the build log in hierarchical fashion"));
    treeButton->setWhatsThis(
        QStringLiteral("<b>Tree&nbsp;View</b><p>Displays the build log in hierarchical fashion."));
    // Connected to clicked, not toggled, so the setChecked calls in the slots and in raiseWidget
    // do not start the slot again.
    connect(treeButton, &QToolButton::clicked, this, &OutputWindow::showHierarchical);
    toolBar->addWidget(treeButton);

    flatButton = new QToolButton(toolBar);
    flatButton->setCheckable(true);
    flatButton->setChecked(false);
    if (const QPixmap* icon = buildLogFlatViewIcon())
        flatButton->setIcon(QIcon(*icon));
    flatButton->setToolTip(QStringLiteral("Flat View"));
    flatButton->setStatusTip(QStringLiteral("Displays the build log as flat text output"));
    flatButton->setWhatsThis(
        QStringLiteral("<b>Flat&nbsp;View</b><p>Displays the build log as flat text output."));
    connect(flatButton, &QToolButton::clicked, this, &OutputWindow::showFlat);
    toolBar->addWidget(flatButton);
    toolBar->addSeparator();
    // Looked up once, here: the toolbar has the action only if Actions exists before this window
    // is built.
    if (Actions::instance() && Actions::instance()->editLocateNext)
        toolBar->addAction(Actions::instance()->editLocateNext);

    stack = new QStackedWidget(this);
    layout->addSpacing(2);
    // With a stretch of 100 against the toolbar's 0, the stack takes the extra height.
    layout->addWidget(stack, 100);

    // The activated signal comes from the user's choice only, so raiseWidget can set the combo
    // box's index without being called again.
    connect(selector, &QComboBox::activated, this, &OutputWindow::raiseWidget);
}

// Removes every ampersand, doubled ones too: "&Build" becomes "Build". Selector texts are stored
// in this form, so names must pass through here before they are compared with them.
QString OutputWindow::stripAccelerators(QString name)
{
    return name.remove(u'&');
}

void OutputWindow::addPane(const QString& name, QWidget* widget)
{
    // The count before appending is the new pane's index in the stack, the selector and the list
    // alike.
    const int index = static_cast<int>(panes.size());
    stack->insertWidget(index, widget);
    selector->insertItem(index, stripAccelerators(name));
    panes.append({ name, widget });
    // Adding a pane never changes the visible one.
    if (index == 0) {
        // The first pane has no earlier choice to keep, so it is raised, which also sets the view
        // buttons for it.
        stack->setCurrentIndex(0);
        selector->setCurrentIndex(0);
        raiseWidget(0);
    } else {
        stack->setCurrentIndex(selector->currentIndex());
    }
}

// Every match is raised in turn, so among panes of the same name the last one stays visible. An
// unknown name changes nothing.
void OutputWindow::showPane(const QString& name)
{
    const QString stripped = stripAccelerators(name);
    for (int i = 0; i < selector->count(); ++i) {
        if (selector->itemText(i) == stripped)
            raiseWidget(i);
    }
}

bool OutputWindow::isPaneShown(const QString& name) const
{
    // An empty selector has an empty current text, which an empty name would match without the
    // count check.
    return selector->count() > 0 && stripAccelerators(name) == selector->currentText();
}

QStringList OutputWindow::paneNames() const
{
    QStringList names;
    for (const auto& pane : panes)
        names.append(pane.first);
    return names;
}

QWidget* OutputWindow::visiblePane() const
{
    return panes.isEmpty() ? nullptr : stack->currentWidget();
}

void OutputWindow::locateNext()
{
    // The cast gives null for no pane as well as for a pane of another type, so both cases end
    // here quietly.
    if (auto* log = qobject_cast<BuildLog*>(visiblePane()))
        log->locateNext();
}

void OutputWindow::locateFirstError()
{
    if (auto* log = qobject_cast<BuildLog*>(visiblePane()))
        log->locateFirstError();
}

void OutputWindow::locatePrevious()
{
    if (auto* log = qobject_cast<BuildLog*>(visiblePane()))
        log->locatePrevious();
}

void OutputWindow::showHierarchical()
{
    auto* log = qobject_cast<BuildLog*>(visiblePane());
    if (!log)
        return;
    log->showHierarchical();
    // A click has already toggled the button, so clicking the view in use would leave it
    // unchecked; setting both states keeps exactly one checked.
    treeButton->setChecked(true);
    flatButton->setChecked(false);
}

void OutputWindow::showFlat()
{
    auto* log = qobject_cast<BuildLog*>(visiblePane());
    if (!log)
        return;
    log->showFlat();
    treeButton->setChecked(false);
    flatButton->setChecked(true);
}

void OutputWindow::raiseWidget(int index)
{
    // Also stops the -1 a combo box uses for no selection; with three panes, 0 to 2 pass.
    if (index < 0 || index >= selector->count())
        return;
    selector->setCurrentIndex(index);
    stack->setCurrentIndex(index);
    auto* log = qobject_cast<BuildLog*>(stack->widget(index));
    // The pointer serves as the flag: null, for a pane that is not a build log, disables both
    // buttons and leaves their checked states as they were.
    treeButton->setEnabled(log);
    flatButton->setEnabled(log);
    if (log) {
        // Each log has its own presentation, so the buttons are read from the raised log and not
        // carried over from the previous pane.
        treeButton->setChecked(log->isHierarchical());
        flatButton->setChecked(!log->isHierarchical());
    }
}
