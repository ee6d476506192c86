// The vocabulary of files the main window knows: the kind of each extension and what
// opening, loading or running one does, the editor's languages, the open-file filters,
// the recent lists and the file choosers.

#include "ide/shell/VindleWindow.h"

#include "core/EnvironmentSettings.h"
#include "core/FileUtils.h"
#include "core/ProductIdentity.h"
#include "core/ProjectSystem.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/editors/languages/CodeEditAssemblyParser.h"
#include "ide/editors/languages/CodeEditBatchParser.h"
#include "ide/editors/languages/CodeEditCParser.h"
#include "ide/editors/languages/CodeEditJavaParser.h"
#include "ide/editors/languages/CodeEditJavaScriptParser.h"
#include "ide/editors/languages/CodeEditSVFParser.h"
#include "ide/editors/languages/CodeEditVHDLParser.h"
#include "ide/editors/languages/CodeEditXMLParser.h"
#include "ide/editors/languages/CodeSyntaxXMLChecker.h"
#include "ide/editors/memorymap/MemoryMapFileType.h"
#include "ide/shell/FileKinds.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/widgets/FileDialog.h"

#include <QFile>

#include <memory>
#include <typeinfo>
#include <vector>

namespace {

// Asked for at each use, so no pointer to the settings object is kept in this code.
EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

// The language registry is the program's; the first window fills it. The parsers and the
// checker live as long as the program and go at its end.
void registerEditorLanguages()
{
    // Registration goes to static functions of VindleCodeEdit, not to one window. Without this
    // flag a second window would create and register each parser again.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    static std::vector<std::unique_ptr<CodeEditParser>> parsers;
    static CodeSyntaxXMLChecker xmlChecker;
    // The registry is handed a plain pointer, so ownership stays in the static vector. A parser
    // registered without going through here would have no owner.
    const auto kept = [](CodeEditParser* parser) {
        parsers.emplace_back(parser);
        return parser;
    };
    // One list serves both the parser and the syntax checker, so the two cover the same
    // extensions.
    const QStringList xml { QStringLiteral("xml"), QStringLiteral("htm"), QStringLiteral("hzp"),
        QStringLiteral("hzs") };
    VindleCodeEdit::registerParser(
        { QStringLiteral("java") }, QStringLiteral("&Java"), kept(new CodeEditJavaParser));
    VindleCodeEdit::registerParser({ QStringLiteral("js"), QStringLiteral("jse") },
        QStringLiteral("JavaScri&pt"), kept(new CodeEditJavaScriptParser));
    VindleCodeEdit::registerParser(
        xml, QStringLiteral("&XML and HTML"), kept(new CodeEditXMLParser));
    VindleCodeEdit::registerParser({ QStringLiteral("vhd"), QStringLiteral("vhdl"),
                                       QStringLiteral("bsd"), QStringLiteral("bsdl") },
        QStringLiteral("&VHDL"), kept(new CodeEditVHDLParser));
    VindleCodeEdit::registerSyntaxChecker(xml, QStringLiteral("&XML"), &xmlChecker);
    VindleCodeEdit::registerParser(
        { QStringLiteral("c"), QStringLiteral("cpp"), QStringLiteral("cxx"), QStringLiteral("cc"),
            QStringLiteral("h"), QStringLiteral("hpp"), QStringLiteral("hxx") },
        QStringLiteral("&C/C++"), kept(new CodeEditCParser));
    VindleCodeEdit::registerParser(
        { QStringLiteral("svf") }, QStringLiteral("&SVF"), kept(new CodeEditSVFParser));
    QStringList assembly { QStringLiteral("asm"), QStringLiteral("s"), QStringLiteral("inc") };
    // The assembler's own source extension is added to the fixed ones. An empty answer is left
    // out, as it would register the language for files with no extension.
    const QString sourceExtension = QString::fromUtf8(assemblerSourceExtension());
    if (!sourceExtension.isEmpty())
        assembly.append(sourceExtension);
    VindleCodeEdit::registerParser(
        assembly, QStringLiteral("&Assembly Language"), kept(new CodeEditAssemblyParser));
    VindleCodeEdit::registerParser(
        { QStringLiteral("bat") }, QStringLiteral("&Batch File"), kept(new CodeEditBatchParser));
}

} // namespace

// The table holds a plain pointer and ownedFileTypes owns the object, so a kind must stay owned as
// long as the table can return it. The pointer is taken before the move; after it, kind would be
// null.
void VindleWindow::addFileKind(const QString& extension, std::unique_ptr<FileType> kind)
{
    fileTypes.insert(extension, kind.get());
    ownedFileTypes.push_back(std::move(kind));
}

void VindleWindow::registerFileKinds()
{
    addFileKind(QStringLiteral("hzp"), std::make_unique<ProjectFileType>(this));
    addFileKind(QStringLiteral("htm"), std::make_unique<HtmlFileType>(this));
    addFileKind(QStringLiteral("html"), std::make_unique<HtmlFileType>(this));
    addFileKind(QStringLiteral("pdf"), std::make_unique<PDFFileType>(this));
    addFileKind(QStringLiteral("js"), std::make_unique<JavaScriptFileType>(this));
    addFileKind(QStringLiteral("bin"), std::make_unique<BinaryFileType>(this));
    addFileKind(QStringLiteral("xml"),
        std::make_unique<FileType>(QStringLiteral("XML File"), false, FileType::Edit,
            FileType::Edit, true, this, nullptr));
    addFileKind(QStringLiteral("c"), std::make_unique<CFileType>(this));
    addFileKind(QStringLiteral("h"), std::make_unique<HFileType>(this));
    addFileKind(QStringLiteral("s"), std::make_unique<AsmFileType>(this));
    addFileKind(QStringLiteral("asm"), std::make_unique<AsmFileType>(this));
    addFileKind(QStringLiteral("inc"), std::make_unique<IncFileType>(this));
    // Also used for the dialog filter below, so the assembler's extension gets a kind and is
    // offered in the chooser together.
    const QString sourceExtension = QString::fromUtf8(assemblerSourceExtension());
    if (!sourceExtension.isEmpty())
        addFileKind(sourceExtension, std::make_unique<AsmFileType>(this));
    // Memory definition and placement files are XML: their document types name them.
    addFileKind(QStringLiteral("Board_Memory_Definition_File"),
        std::make_unique<MemoryMapFileType>(this, true));
    addFileKind(
        QStringLiteral("Linker_Placement_File"), std::make_unique<MemoryMapFileType>(this, false));
    // The object format's own kinds come last, opening their files as listings here.
    for (std::unique_ptr<FileType>& kind : registerZelkFileTypes(fileTypes, this))
        ownedFileTypes.push_back(std::move(kind));

    // Repeated for each window but effective once in the program, while the kinds above belong to
    // this window.
    registerEditorLanguages();

    fileDialog = new FileDialog(this, "vindle-file-dialog");
    fileDialog->addFilter(QStringLiteral("*.txt"), QStringLiteral("Text Files"));
    fileDialog->addFilter(QStringLiteral("*.xml"), QStringLiteral("XML Files"));
    fileDialog->addFilter(QStringLiteral("*.htm;*.html"), QStringLiteral("HTML Files"));
    fileDialog->addFilter(QStringLiteral("*.java"), QStringLiteral("Java Files"));
    fileDialog->addFilter(QStringLiteral("*.js"), QStringLiteral("Java Script Files"));
    fileDialog->addFilter(QStringLiteral("*.c;*.h"), QStringLiteral("C Files"));
    // With a source extension of "xyz" the pattern becomes "*.xyz;*.asm;*.s;*.inc"; without one,
    // the leading part is omitted so that no bare "*." appears.
    fileDialog->addFilter(sourceExtension.isEmpty()
            ? QStringLiteral("*.asm;*.s;*.inc")
            : QStringLiteral("*.") + sourceExtension + QStringLiteral(";*.asm;*.s;*.inc"),
        QStringLiteral("Assembly Code Files"));
    // Selected after the filters are added; the text is the same as that of the C filter above.
    fileDialog->selectFilterForExtension(QStringLiteral("*.c;*.h"));
}

// The handler side of the kinds.

bool VindleWindow::onFileView(FileType* type, const Path& path, ProjectFile*)
{
    // The kind chooses the editor and the icon, so this needs one: null is refused. The result is
    // false as well when the user declines a question or the file cannot be loaded.
    if (!type)
        return false;
    const QPixmap icon = type->icon();
    if (type->binary())
        return openBinaryFile(path, true, Edit::Modifiable, icon) != nullptr;
    return openTextFile(path, true, Edit::Modifiable, icon) != nullptr;
}

// Viewing already opens a modifiable editor, so editing needs no way of its own.
bool VindleWindow::onFileEdit(FileType* type, const Path& path, ProjectFile* node)
{
    return onFileView(type, path, node);
}

bool VindleWindow::onFileLoad(FileType* type, const Path& path, ProjectFile*)
{
    // Only solution files themselves: a kind derived from them loads in its own way.
    if (!type || typeid(*type) != typeid(ProjectFileType))
        return false;
    // True means that the request was taken on here; it does not report how opening the solution
    // went.
    openSolution(path.toString());
    return true;
}

// Running needs a project node. For a loose file, where node is null, the answer is false;
// compiling and building follow the same rule.
bool VindleWindow::onFileRun(FileType*, const Path&, ProjectFile* node)
{
    return node != nullptr;
}

bool VindleWindow::onFileCompile(FileType*, const Path&, ProjectFile* node)
{
    return node != nullptr;
}

bool VindleWindow::onFileBuild(FileType*, const Path&, ProjectFile* node)
{
    return node != nullptr;
}

// Files of no known kind are ignored without a message, unlike in runFile. A recent entry needs
// three things: the edit succeeded, the caller wants it, and the kind allows it.
void VindleWindow::editFile(const Path& path, bool addToRecent)
{
    FileType* kind = fileTypes.find(path);
    if (!kind)
        return;
    if (kind->edit(path, nullptr) && addToRecent && kind->addsToRecentFiles())
        addRecentFile(path);
}

void VindleWindow::runFile(const Path& path)
{
    // The kind gets a null node, as the file is run by its path and not as part of a project. What
    // the kind answers is not passed on.
    if (FileType* kind = fileTypes.find(path)) {
        kind->run(path, nullptr);
        return;
    }
    ShellQuestion question;
    question.icon = QMessageBox::Critical;
    question.parent = this;
    question.caption = QStringLiteral("Error");
    question.text = QStringLiteral("Don't know how to run '%1'.").arg(path.toString());
    askUser(question);
}

// False is a definite finding of a non-text byte. True also covers a file that cannot be opened or
// read, so it must not be taken as proof that the content is text.
bool VindleWindow::isPlainTextFile(const Path& path)
{
    // Only a regular file is looked into, a piece at a time up to the first byte that is
    // not text: a pipe would never answer and a device never end. What is not a regular
    // file is left to the text editor, which refuses it with a message.
    if (!QFileInfo(path.toString()).isFile())
        return true;
    QFile file(path.toString());
    if (!file.open(QIODevice::ReadOnly))
        return true;
    char buffer[1 << 16];
    for (;;) {
        const qint64 count = file.read(buffer, sizeof buffer);
        // Zero is the end of the file and a negative count a read error; both end the search with
        // nothing found. An empty file therefore counts as text.
        if (count <= 0)
            return true;
        for (qint64 i = 0; i < count; ++i) {
            // Plain char may be signed, and a byte such as 0xC3 would then be negative; the cast
            // keeps it at 195 for the comparisons.
            const auto byte = static_cast<unsigned char>(buffer[i]);
            const bool printable = byte >= 0x20 && byte <= 0x7e;
            const bool blank
                = byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
            // Just ASCII passes: the letter é in UTF-8 is 0xC3 0xA9 and fails at its first byte,
            // so openFile asks how to open such a file when its kind is unknown.
            if (!printable && !blank && byte != 0x1a)
                return false;
        }
    }
}

// Recent lists.

void VindleWindow::addRecent(
    EnvironmentPropertyValue* list, EnvironmentPropertyValue* maximum, const QString& text)
{
    QStringList entries = list->toStringList();
    // Removing the text before putting it in front keeps entries unique and newest first. With a
    // maximum of 3, [a, b, c] becomes [b, a, c] when b is used again, and [d, a, b] when d is new.
    entries.removeAll(text);
    entries.prepend(text);
    // The maximum may have been lowered since the list grew: it never stays longer.
    const int most = std::clamp(maximum->toInt(), 1, 20);
    while (entries.size() > most)
        entries.removeLast();
    list->setValue(entries);
}

void VindleWindow::addRecentFile(const Path& path)
{
    addRecent(settings()->recentFiles, settings()->maxRecentFiles, path.toString());
}

void VindleWindow::addRecentProject(const Path& path)
{
    addRecent(settings()->recentProjects, settings()->maxRecentProjects, path.toString());
}

void VindleWindow::recentFileSelected(int index)
{
    // A copy is taken, since opening the file can rewrite the stored list. The index counts from
    // the newest entry, and one outside the list, as after the list has shrunk, is ignored.
    const QStringList entries = settings()->recentFiles->toStringList();
    if (index >= 0 && index < entries.size())
        openFile(Path(entries.at(index)), true, Edit::Modifiable);
}

// File choosers and the open commands.

QStringList VindleWindow::chooseFilesToOpen(
    const QString& folder, const QString& name, const QString& caption, const QString& okText)
{
    // The dialog's own folder comes first, then the one the caller proposes, then the install
    // directory, so folder matters only while the dialog has none.
    QString start = fileDialog->startDirectory();
    if (start.isEmpty())
        start = folder;
    if (start.isEmpty())
        start = installDirectory();
    return fileDialog->getFileNames(true, false, start, name, caption, okText);
}

// The single-file form of chooseFilesToOpen, with the same order of start folders; change both
// together.
QString VindleWindow::chooseFileToOpen(
    const QString& folder, const QString& name, const QString& caption, const QString& okText)
{
    QString start = fileDialog->startDirectory();
    if (start.isEmpty())
        start = folder;
    if (start.isEmpty())
        start = installDirectory();
    return fileDialog->getFileName(true, false, start, name, caption, okText);
}

// Where the open commands start while the dialog has no folder of its own yet: the folder
// of the open solution's session.
QString VindleWindow::sessionFolder() const
{
    ProjectSystem* projects = theProjectSystem;
    // With no solution open the result is empty, which the choosers read as no proposal and go on
    // to the install directory.
    if (!projects || !projects->hasSolution())
        return {};
    return QFileInfo(sessionFileName(projects->solutionFilePath())).absolutePath();
}

void VindleWindow::fileOpenFileClicked()
{
    // Each chosen file goes through openFile, so its kind decides and one selection can lead to
    // several questions. An empty list opens nothing.
    for (const QString& name :
        chooseFilesToOpen(sessionFolder(), QString(), QStringLiteral("Open File"), QString()))
        openFile(Path(name), true, Edit::Modifiable);
}

void VindleWindow::fileOpenTextFileClicked()
{
    // Skips the file's kind and the plain-text test, so the user's choice of editor holds; the
    // size question of openTextFile still applies.
    for (const QString& name :
        chooseFilesToOpen(sessionFolder(), QString(), QStringLiteral("Open As Text"), QString()))
        openTextFile(Path(name), true, Edit::Modifiable);
}

void VindleWindow::fileOpenBinaryFileClicked()
{
    // Goes straight to the binary editor, with no question about content or size.
    for (const QString& name :
        chooseFilesToOpen(sessionFolder(), QString(), QStringLiteral("Open As Binary"), QString()))
        openBinaryFile(Path(name), true, Edit::Modifiable);
}

void VindleWindow::fileOpenHTMLFileClicked()
{
    // Also skips the kind, so a file with any extension can be opened in the HTML editor; a large
    // one is first offered to the binary editor.
    for (const QString& name :
        chooseFilesToOpen(sessionFolder(), QString(), QStringLiteral("Open As HTML"), QString()))
        openHTMLFile(Path(name), true, Edit::Modifiable);
}
