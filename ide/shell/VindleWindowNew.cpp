// New things from the File and Project menus: untitled documents, and the templates the
// main window puts into the New File and New Project dialogs.

#include "ide/shell/VindleWindow.h"

#include "core/ProductIdentity.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/editors/binary/BinaryEdit.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/ActiveProjectServices.h"
#include "ide/services/NewItemDialogs.h"
#include "ide/widgets/VindleHost.h"

namespace {

// This product builds C only; the C++ templates stay out of the New File dialog.
constexpr bool cppSupport = false;

// Numbers are never reused within a run, whichever window asks for the next one.
int untitledTextCount = 0;
int untitledBinaryCount = 0;

// What a file added to the active project goes under. The active row may be a file (the
// explorer makes the selected row of any kind active); a file holds no files, so they go
// to its nearest project or folder.
ProjectElement* activeProjectElement()
{
    auto* explorer
        = dynamic_cast<ActiveProjectServices*>(findGuiObject(QStringLiteral("ProjectWindow")));
    ProjectElement* element = explorer ? explorer->activeProject() : nullptr;
    while (element && element->kind() == ProjectElement::File)
        element = element->parent();
    return element;
}

ProjectElement* currentExplorerElement()
{
    ExplorerSelection* selection = ShellServices::explorerSelection();
    return selection ? selection->currentElement() : nullptr;
}

} // namespace

VindleCodeEdit* VindleWindow::newUntitledDocument(const QString& nameTemplate)
{
    VindleCodeEdit* editor = createCodeEditor();
    const QString name
        = QString(nameTemplate).replace(QStringLiteral("%1"), QString::number(++untitledTextCount));
    editor->setPath(Path(name), false);
    editor->setWindowIconText(name);
    editor->setWindowIcon(QIcon(*fileIcon()));
    addWindow(editor);
    focusWindow(editor);
    updateEditInfo(editor);
    return editor;
}

BinaryEdit* VindleWindow::newUntitledBinaryDocument()
{
    BinaryEdit* editor = createBinaryEditor();
    const QString name
        = QStringLiteral("Binary%1").arg(++untitledBinaryCount) + QStringLiteral(".bin");
    editor->setPath(Path(name));
    editor->setWindowIconText(name);
    editor->setWindowIcon(QIcon(*binaryFileIcon()));
    addWindow(editor);
    focusWindow(editor);
    updateEditInfo(editor);
    return editor;
}

void VindleWindow::newBlankFile()
{
    newUntitledDocument(QStringLiteral("File%1.txt"));
}

void VindleWindow::pasteNewDocument()
{
    VindleCodeEdit* editor = newUntitledDocument(QStringLiteral("File%1.txt"));
    editor->paste();
    editor->documentStart();
}

void VindleWindow::newFile()
{
    addNewFileTemplates(activeProjectElement());
}

void VindleWindow::addNewFileToActiveProject()
{
    addNewFileTemplates(activeProjectElement());
}

void VindleWindow::addNewFileToSelection()
{
    addNewFileTemplates(currentExplorerElement());
}

void VindleWindow::addExistingFileToActiveProject()
{
    addExistingItems(activeProjectElement());
}

void VindleWindow::addExistingFileToSelection()
{
    addExistingItems(currentExplorerElement());
}

void VindleWindow::addNewProjectToSolution()
{
    ProjectElement* solution = currentExplorerElement();
    while (solution && solution->kind() != ProjectElement::Solution)
        solution = solution->parent();
    addNewSolutionTemplates(solution, false);
}

void VindleWindow::newProject()
{
    addNewSolutionTemplates(nullptr, false);
}

void VindleWindow::newBlankSolution()
{
    addNewSolutionTemplates(nullptr, true);
}

void VindleWindow::addNewFileTemplates(ProjectElement* target)
{
    const ShellServices::NewFileDialogMaker maker = ShellServices::newFileDialogMaker();
    std::unique_ptr<NewFileDialogInterface> dialog = maker ? maker(this, target) : nullptr;
    if (!dialog)
        return;
    addTargetFileTemplates(dialog.get());
    const QString assemblyDescription = QStringLiteral("Creates an assembly language source file.");
    if (cppSupport) {
        dialog->addTemplate({ QStringLiteral("C C++"), QStringLiteral("C++ File"),
            QStringLiteral("Creates a C++ source file."), QStringLiteral("cpp"),
            newCppFileImage() });
        dialog->addTemplate({ QStringLiteral("C C++"), QStringLiteral("C File"),
            QStringLiteral("Creates a C source file."), QStringLiteral("c"), newCFileImage() });
        dialog->addTemplate({ QStringLiteral("C C++"), QStringLiteral("Header File"),
            QStringLiteral("Creates a C/C++ header file."), QStringLiteral("h"),
            newHeaderFileImage() });
    } else {
        dialog->addTemplate({ QStringLiteral("C"), QStringLiteral("C File"),
            QStringLiteral("Creates a C source file."), QStringLiteral("c"), newCFileImage() });
        dialog->addTemplate({ QStringLiteral("C"), QStringLiteral("Header File"),
            QStringLiteral("Creates a C header file."), QStringLiteral("h"),
            newHeaderFileImage() });
    }
    const QString sourceExtension = QString::fromUtf8(assemblerSourceExtension());
    QStringList assembly;
    if (!sourceExtension.isEmpty())
        assembly.append(sourceExtension);
    assembly << QStringLiteral("asm") << QStringLiteral("s");
    for (const QString& extension : assembly)
        dialog->addTemplate({ QStringLiteral("Assembly"), QStringLiteral("Assembly File"),
            assemblyDescription, extension, newAssemblyFileImage() });
    dialog->addTemplate({ QStringLiteral("Assembly"), QStringLiteral("Include File"),
        QStringLiteral("Creates an assembly language include file."), QStringLiteral("inc"),
        newIncludeFileImage() });
    dialog->addTemplate({ QStringLiteral("Misc"), QStringLiteral("Memory Map File"),
        QStringLiteral("Creates a memory map file."), QStringLiteral("xml"), newMiscFileImage() });
    dialog->addTemplate({ QStringLiteral("Misc"), QStringLiteral("Linker Placement File"),
        QStringLiteral("Creates a linker placement file."), QStringLiteral("xml"),
        newMiscFileImage() });
    dialog->addTemplate({ QStringLiteral("Misc"), QStringLiteral("JavaScript File"),
        QStringLiteral("Creates a JavaScript file."), QStringLiteral("js"),
        newJavaScriptFileImage() });
    dialog->addTemplate({ QStringLiteral("Misc"), QStringLiteral("XML File"),
        QStringLiteral("Creates an XML file."), QStringLiteral("xml"), newMiscFileImage() });
    dialog->setCurrentGroup(cppSupport ? QStringLiteral("C C++") : QStringLiteral("C"));
    dialog->exec();
}

void VindleWindow::addNewSolutionTemplates(ProjectElement* solution, bool blankSolution)
{
    const ShellServices::NewProjectDialogMaker maker = ShellServices::newProjectDialogMaker();
    std::unique_ptr<NewProjectDialogInterface> dialog = maker ? maker(this, solution) : nullptr;
    if (!dialog)
        return;
    // A broken target file is left out of the dialog; the user learns which and why.
    for (const QString& error : dialog->unreadFiles())
        noteInOutput(QStringLiteral("Target definition file skipped: ") + error);
    addTargetSolutionTemplates(dialog.get());
    const QString group = QStringLiteral("(Other Projects)");
    dialog->addTemplate({ group, QStringLiteral("Empty Solution"), QStringLiteral("Empty Solution"),
        QStringLiteral("Create an empty solution containing no projects."), newEmptySolutionImage(),
        true });
    dialog->addTemplate({ group, QStringLiteral("Staging"), QStringLiteral("Staging"),
        QStringLiteral("A project for copying files to a target directory."),
        stagingSolutionIcon() });
    dialog->addTemplate({ group, QStringLiteral("Combining"), QStringLiteral("Combining"),
        QStringLiteral("A project for running a custom build when files have changed."),
        combiningSolutionIcon() });
    dialog->setCurrentPage(
        group, blankSolution ? QStringLiteral("Empty Solution") : QStringLiteral("Executable"));
    auto openSolutionFile = [] {
        ProjectElement* root = theProjectSystem ? theProjectSystem->root() : nullptr;
        return root ? root->fileInfo().absoluteFilePath() : QString();
    };
    const QString before = openSolutionFile();
    dialog->exec();
    // A solution the dialog made is shown as an opened one is: in the Project Explorer.
    if (const QString made = openSolutionFile(); !made.isEmpty() && made != before)
        showSolutionExplorer();
}

void VindleWindow::addExistingItems(ProjectElement* target)
{
    ExplorerSelection* selection = ShellServices::explorerSelection();
    if (!target || !selection)
        return;
    const QStringList files = chooseFilesToOpen(ProjectSystem::projectDirectory(target), QString(),
        QStringLiteral("Add Existing Items"), QStringLiteral("Add"));
    if (!files.isEmpty())
        selection->addFiles(target, files);
}
