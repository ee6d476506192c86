#include "ide/debugwindows/LoadFileDisassembly.h"

#include "core/HException.h"
#include "debugger/CodeTextBlock.h"
#include "debugger/ZelkLoadFileFactory.h"
#include "ide/debugwindows/ZelkOrvaneWindow.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/DocumentKind.h"
#include "ide/shell/ShellQuestions.h"

#include <QFileInfo>

LoadFileFileType::LoadFileFileType(
    FileTypeHandler* handler, bool binary, const QString& description, const char* type)
    : FileType(description, binary, Open | Edit | Load, Edit, false, handler, nullptr)
    , loadFileType(type)
{
}

bool LoadFileFileType::open(const Path& path, ProjectFile*)
{
    VindleWindow* window = VindleWindow::instance();
    if (!window)
        return false;
    if (QWidget* open = window->findEditor(path)) {
        window->focusWindow(open);
        return true;
    }
    auto* document = new LoadFileDisassemblyCodeEdit(window, path, loadFileType);
    document->setAttribute(Qt::WA_DeleteOnClose);
    markDocument(document, VindleDocument::CodeEdit);
    window->connectCodeEditor(document);
    document->reload(true);
    document->setCaption(path.fileInfo().fileName());
    window->addWindow(document);
    return true;
}

LoadFileDisassemblyCodeEdit::LoadFileDisassemblyCodeEdit(
    QWidget* parent, const Path& path, const char* type)
    : DisassemblyCodeEdit2(parent, path)
    , loadFileType(type)
{
}

LoadFileDisassemblyCodeEdit::~LoadFileDisassemblyCodeEdit()
{
    delete cacheEntry;
}

void LoadFileDisassemblyCodeEdit::reload(bool reportErrors)
{
    try {
        std::unique_ptr<LoadFileInterface> file = ZelkLoadFileFactory::instance().create(
            path().toString().toLocal8Bit().constData(), loadFileType);
        if (!file)
            throw HException(std::string("Unknown load file type ") + loadFileType);
        // A raw binary image carries no addresses: it shows from address 0.
        if (!file->hasAddresses())
            file->setLoadAddress(0);
        const LoadFileSections& sections = file->sections();
        delete cacheEntry;
        cacheEntry = new DisassemblyCacheEntry;
        auto* window = dynamic_cast<OrvaneWindow*>(VindleWindow::instance());
        if (!window)
            throw HException("No disassembler is available");
        QStringList lines;
        for (LoadFileSectionInterface* section : sections.list()) {
            if (!section || !section->data() || section->size() == 0)
                continue;
            window->disassembleLoadSection(
                section->address(), section->size(), section->data(), lines, *cacheEntry);
        }
        cacheEntry->sort();
        setLines(lines);
    } catch (const HException& e) {
        delete cacheEntry;
        cacheEntry = nullptr;
        if (reportErrors) {
            ShellQuestion box;
            box.icon = QMessageBox::Warning;
            box.caption = QStringLiteral("Failure");
            box.text = QString::fromStdString(e.message);
            askUser(box);
        }
        setLines(QStringList());
    }
}

std::vector<std::pair<QString, std::unique_ptr<FileType>>> makeLoadFileTypes(
    FileTypeHandler* handler)
{
    const struct {
        const char* key;
        const char* description;
        bool binary;
        const char* type;
    } kinds[] = {
        { "bin", "Binary load file", true, "bin" },
        { "rom", "Binary load file", true, "bin" },
        { "hex", "Intel Hex load file", false, "ihex" },
        { "lst", "Hex load file", false, "hex" },
        { "txt", "TI Hex load file", false, "tihex" },
        { "s19", "Motorola S-Record load file", false, "srec" },
        { "srec", "Motorola S-Record load file", false, "srec" },
    };
    std::vector<std::pair<QString, std::unique_ptr<FileType>>> types;
    for (const auto& kind : kinds)
        types.emplace_back(QString::fromLatin1(kind.key),
            std::make_unique<LoadFileFileType>(
                handler, kind.binary, QString::fromLatin1(kind.description), kind.type));
    return types;
}
