/*
 * Picks the type that governs a path and routes actions on the file to a handler.
 * FileTypeMap::find turns the path into a key, the FileType found forwards a requested action to
 * its FileTypeHandler with itself as first argument, and the handler's answer comes back
 * unchanged. The handler methods here refuse, so an implementation overrides just the actions it
 * supports.
 */
#include "core/gui/FileType.h"

#include "core/FileUtils.h"
#include "core/Path.h"
#include "core/StandardImages.h"

#include <QFileInfo>

namespace {

// The standard image of a file of no registered type; a null pixmap until a GUI program
// has installed its images.
const QPixmap& defaultIcon()
{
    // Asked again on each call, so images installed later are picked up here, whereas a FileType
    // keeps the icon it copied at construction.
    if (const QPixmap* icon = standardImage(StandardImage::DefaultFile))
        return *icon;
    // Never freed: pixmaps must not outlive the application object.
    static const QPixmap* none = new QPixmap;
    return *none;
}

} // namespace

bool FileTypeHandler::onFileView(FileType*, const Path&, ProjectFile*)
{
    return false;
}

bool FileTypeHandler::onFileOpen(FileType*, const Path&, ProjectFile*)
{
    return false;
}

bool FileTypeHandler::onFileOther(FileType*, const Path&, ProjectFile*)
{
    return false;
}

bool FileTypeHandler::onFileEdit(FileType*, const Path&, ProjectFile*)
{
    return false;
}

bool FileTypeHandler::onFileLoad(FileType*, const Path&, ProjectFile*)
{
    return false;
}

bool FileTypeHandler::onFileRun(FileType*, const Path&, ProjectFile*)
{
    return false;
}

bool FileTypeHandler::onFileCompile(FileType*, const Path&, ProjectFile*)
{
    return false;
}

bool FileTypeHandler::onFileBuild(FileType*, const Path&, ProjectFile*)
{
    return false;
}

FileTypeHandler::~FileTypeHandler() = default;

FileType::FileType(const QString& description, bool binary, quint32 capabilities,
    quint32 defaultActions, bool addsToRecentFiles, FileTypeHandler* handler, const QPixmap* icon)
    : description_(description)
    , binary_(binary)
    , icon_(icon ? *icon : defaultIcon())
    , capabilities_(capabilities)
    , defaultActions_(defaultActions)
    , addsToRecentFiles_(addsToRecentFiles)
    , handler_(handler)
{
}

FileType::~FileType() = default;

bool FileType::defaultAction(const Path& path, ProjectFile* node)
{
    // With capabilities 0x07 (View, Open, Edit) and defaults 0x14 (Edit, Run) only 0x04 remains,
    // so edit is called. The first match decides: if it returns false, no later action is tried.
    const quint32 actions = capabilities_ & defaultActions_;
    if (actions & Open)
        return open(path, node);
    if (actions & View)
        return view(path, node);
    if (actions & Edit)
        return edit(path, node);
    if (actions & Load)
        return load(path, node);
    if (actions & Run)
        return run(path, node);
    if (actions & Compile)
        return compile(path, node);
    if (actions & Build)
        return build(path, node);
    return false;
}

bool FileType::open(const Path& path, ProjectFile* node)
{
    // A null handler gives false. The masks are not consulted, so a direct call reaches the
    // handler even for an action missing from capabilities.
    return handler_ && handler_->onFileOpen(this, path, node);
}

// No Action bit stands for this one, so defaultAction never picks it.
bool FileType::other(const Path& path, ProjectFile* node)
{
    return handler_ && handler_->onFileOther(this, path, node);
}

bool FileType::view(const Path& path, ProjectFile* node)
{
    return handler_ && handler_->onFileView(this, path, node);
}

bool FileType::edit(const Path& path, ProjectFile* node)
{
    return handler_ && handler_->onFileEdit(this, path, node);
}

bool FileType::load(const Path& path, ProjectFile* node)
{
    return handler_ && handler_->onFileLoad(this, path, node);
}

bool FileType::run(const Path& path, ProjectFile* node)
{
    return handler_ && handler_->onFileRun(this, path, node);
}

bool FileType::compile(const Path& path, ProjectFile* node)
{
    return handler_ && handler_->onFileCompile(this, path, node);
}

bool FileType::build(const Path& path, ProjectFile* node)
{
    return handler_ && handler_->onFileBuild(this, path, node);
}

QString FileType::extensionKey(const Path& path)
{
    return path.fileInfo().suffix().toLower();
}

FileType* FileTypeMap::find(const Path& path) const
{
    // "Main.XML" gives "xml", so extension keys must be inserted in lower case to be found. A
    // document type is looked up exactly as returned.
    const QString key = FileType::extensionKey(path);
    if (key == QLatin1String("xml")) {
        const QString documentType = xmlDocumentType(path.toString());
        if (!documentType.isNull()) {
            if (FileType* type = types.value(documentType))
                return type;
        }
    }
    return types.value(key);
}

const QPixmap& FileTypeMap::icon(const Path& path) const
{
    // For a found type the reference points into that object and must not outlive it.
    if (const FileType* type = find(path))
        return type->icon();
    return defaultIcon();
}
