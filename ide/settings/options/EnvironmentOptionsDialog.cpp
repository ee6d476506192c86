/*
 * Assembles the tree of option pages and commits their edits as one step on OK. The constructors
 * only create the pages and register each under a path; their editors come later, from
 * initialize(). When a page has been built, pageInitialized() links its check boxes to those of
 * pages built earlier, so both show the same choice. On OK, update() gathers the acceptors from
 * the application's widgets and tree rows and calls accept() on each, while Cancel skips that
 * step. Both ways of closing store the current path in lastPage, which showLastPage() uses the
 * next time.
 */
#include "ide/settings/options/EnvironmentOptionsDialog.h"

#include "ide/settings/options/EditorOptionPages.h"
#include "ide/settings/options/EnvironmentOptionPages.h"
#include "ide/widgets/PropertyAcceptors.h"
#include "ide/widgets/TreeDialogListView.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTreeWidgetItemIterator>

QString EnvironmentOptionsDialog::lastPage = QStringLiteral("Environment/Appearance");

namespace {

// Children first, then the item, then its next sibling.
void collectItems(QTreeWidgetItem* item, QList<PropertyAcceptorInterface*>& acceptors)
{
    for (int i = 0; i < item->childCount(); ++i)
        collectItems(item->child(i), acceptors);
    // Rows that edit a setting implement the interface beside QTreeWidgetItem, so a cross cast
    // finds them; plain rows such as the branches give null and are passed over.
    if (auto* acceptor = dynamic_cast<PropertyAcceptorInterface*>(item))
        acceptors.append(acceptor);
}

} // namespace

EnvironmentOptionsDialog::EnvironmentOptionsDialog(QWidget* parent)
    : TreeDialog(parent, "$environment-options-dialog", true)
{
    setWindowTitle(tr("Environment Options"));
    QWidget* s = stack;
    // The path does double duty: it places the page in the tree and is the value that lastPage
    // remembers. If "Environment/Appearance" is renamed, the initial value of lastPage has to
    // follow.
    const auto page = [this](const char* path, QWidget* widget) {
        stack->addWidget(widget);
        addPage(QString::fromUtf8(path), widget);
    };
    page("Environment/Appearance", new EnvironmentGeneralOptions(s, "#Environment/General"));
    page("Environment/Behavior", new EnvironmentMoreOptions(s, "#Environment/More"));
    page("Environment/Projects", new EnvironmentProjectOptions(s, "#Environment/Projects"));
    page("Environment/Printing", new EnvironmentPrintingOptions(s, "#Environment/Printing"));
    page("Environment/Workspaces", new EnvironmentWorkspaceOptions(s, "#Environment/Workspaces"));
    page("Text Editor/General", new EditorGeneralOptions(s, "#Text Editor/General"));
    page("Text Editor/More...", new EditorMoreOptions(s, "#Text Editor/More"));
    page("Text Editor/Even More...", new EditorEvenMoreOptions(s, "#Text Editor/Even More"));
    page("Tools/Symbol Browser",
        new EnvironmentSymbolBrowserOptions(s, "#Environment/Symbol Browser"));
    page("Languages/(Default)", new EditorLanguageOptions(s, QStringLiteral("Default")));
    page("Languages/C and C++", new EditorLanguageOptions(s, QStringLiteral("C/C++")));
    page("Languages/Java", new EditorLanguageOptions(s, QStringLiteral("Java")));
    page("Languages/Assembly language",
        new EditorLanguageOptions(s, QStringLiteral("Assembly Language")));
    page("Text Editor/Code Templates", new EditorCodeTemplateOptions(s));
    page("Text Editor/Color Schemes", new EditorColorSchemeOptions(s));
    page("Debugging/General", new DebuggerGeneralOptions(s, "#Debugger/More"));
    page("Debugging/Data Display", new DebuggerDataOptions(s, "#Debugger/General"));
    page("Source Control/General", new SourceControlGeneralOptions(s, "#Source Control/General"));
    page("Source Control/SourceOffSite",
        new SourceControlSourceOffSiteOptions(s, "#Source Control/SourceOffSite"));
    page("Source Control/CVS", new SourceControlCVSOptions(s, "#Source Control/CVS"));
}

EnvironmentOptionsDialog::~EnvironmentOptionsDialog()
{
    // The list only borrows its pointers; the editors belong to their own widgets or trees.
    acceptors.clear();
}

void EnvironmentOptionsDialog::accept()
{
    lastPage = tree->currentPath();
    // The dialog is closed before the commit. Its pages still exist at this point, so update()
    // finds their editors among the application's widgets.
    QDialog::accept();
    update();
}

void EnvironmentOptionsDialog::reject()
{
    lastPage = tree->currentPath();
    QDialog::reject();
}

void EnvironmentOptionsDialog::showLastPage()
{
    setCurrentPath(lastPage);
}

void EnvironmentOptionsDialog::update()
{
    // Gathered afresh on each commit, because editors come and go between two commits and old
    // pointers could refer to deleted ones. The list is completed before the first accept() runs,
    // so the search is over by the time settings start to change.
    acceptors.clear();
    for (QWidget* widget : QApplication::allWidgets()) {
        // Rows of a tree are not widgets, so allWidgets() does not list them and each tree has to
        // be walked. The tree itself may be an acceptor too, which the cast below tests.
        if (auto* list = qobject_cast<QTreeWidget*>(widget))
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                collectItems(list->topLevelItem(i), acceptors);
        if (auto* acceptor = dynamic_cast<PropertyAcceptorInterface*>(widget))
            acceptors.append(acceptor);
    }
    for (PropertyAcceptorInterface* acceptor : acceptors)
        acceptor->accept();
}

void EnvironmentOptionsDialog::pageInitialized(QWidget* page)
{
    const QList<BooleanCheckBoxPropertyAcceptor*> built
        = page->findChildren<BooleanCheckBoxPropertyAcceptor*>();
    for (BooleanCheckBoxPropertyAcceptor* earlier :
        stack->findChildren<BooleanCheckBoxPropertyAcceptor*>()) {
        // The search of the whole stack also returns the boxes of the new page; without this test
        // each would be paired with itself.
        if (page->isAncestorOf(earlier))
            continue;
        for (BooleanCheckBoxPropertyAcceptor* box : built) {
            // Two boxes belong together when they edit the very same setting object, whatever
            // their texts are.
            if (box->propertyValue() != earlier->propertyValue())
                continue;
            // The new box starts from the edited state, not the stored one.
            box->setChecked(earlier->isChecked());
            // Connected in both directions, and only after the state has been copied. This does
            // not loop, because toggled is emitted only on a change: the second box changes the
            // first back to the state it already has, and the exchange ends there.
            connect(box, &QCheckBox::toggled, earlier, &QCheckBox::setChecked);
            connect(earlier, &QCheckBox::toggled, box, &QCheckBox::setChecked);
        }
    }
}

OrvaneEnvironmentOptionsDialog::OrvaneEnvironmentOptionsDialog(QWidget* parent)
    : EnvironmentOptionsDialog(parent)
{
    // The base constructor has run by now, so stack exists and these two pages are added after the
    // common ones.
    auto* target = new TargetGeneralOptions(stack, "#Target/General");
    stack->addWidget(target);
    addPage(QStringLiteral("Debugging/Target"), target);
    auto* terminal = new TerminalEmulatorGeneralOptions(stack, "#Environment/Terminal Emulator");
    stack->addWidget(terminal);
    addPage(QStringLiteral("Tools/Terminal Emulator"), terminal);
}
