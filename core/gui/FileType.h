#pragma once

#include <QMap>
#include <QPixmap>
#include <QString>

class FileType;
class Path;
class ProjectFile;

// Carries out the actions that file types offer; the main window implements it. Each
// operation answers whether the action was carried out; by default none is.
class FileTypeHandler {
public:
    virtual bool onFileView(FileType* type, const Path& path, ProjectFile* node);
    virtual bool onFileOpen(FileType* type, const Path& path, ProjectFile* node);
    virtual bool onFileOther(FileType* type, const Path& path, ProjectFile* node);
    virtual bool onFileEdit(FileType* type, const Path& path, ProjectFile* node);
    virtual bool onFileLoad(FileType* type, const Path& path, ProjectFile* node);
    virtual bool onFileRun(FileType* type, const Path& path, ProjectFile* node);
    virtual bool onFileCompile(FileType* type, const Path& path, ProjectFile* node);
    virtual bool onFileBuild(FileType* type, const Path& path, ProjectFile* node);
    virtual ~FileTypeHandler();
};

// What the IDE can do with files of one kind. Each action goes to the handler unless a
// subclass carries it out itself.
class FileType {
public:
    // Action bits of capabilities and defaultActions.
    enum Action : quint32 {
        View = 0x01,
        Open = 0x02,
        Edit = 0x04,
        Load = 0x08,
        Run = 0x10,
        Compile = 0x20,
        Build = 0x40,
    };

    // A null icon selects the default file icon (StandardImage::DefaultFile). The handler
    // is not owned and may be null.
    FileType(const QString& description, bool binary, quint32 capabilities, quint32 defaultActions,
        bool addsToRecentFiles, FileTypeHandler* handler, const QPixmap* icon);
    FileType(const FileType&) = delete;
    FileType& operator=(const FileType&) = delete;
    virtual ~FileType();

    // Performs the first action offered by both masks, in the order open, view, edit, load,
    // run, compile, build; false when the masks share none.
    virtual bool defaultAction(const Path& path, ProjectFile* node);
    virtual bool open(const Path& path, ProjectFile* node);
    virtual bool other(const Path& path, ProjectFile* node);
    virtual bool view(const Path& path, ProjectFile* node);
    virtual bool edit(const Path& path, ProjectFile* node);
    virtual bool load(const Path& path, ProjectFile* node);
    virtual bool run(const Path& path, ProjectFile* node);
    virtual bool compile(const Path& path, ProjectFile* node);
    virtual bool build(const Path& path, ProjectFile* node);

    const QString& description() const { return description_; }
    void setDescription(const QString& text) { description_ = text; }
    bool binary() const { return binary_; }
    const QPixmap& icon() const { return icon_; }
    quint32 capabilities() const { return capabilities_; }
    void addCapabilities(quint32 bits) { capabilities_ |= bits; }
    quint32 defaultActions() const { return defaultActions_; }
    bool addsToRecentFiles() const { return addsToRecentFiles_; }
    FileTypeHandler* handler() const { return handler_; }

    // The file name's last suffix in lower case, without the dot; empty when it has none.
    static QString extensionKey(const Path& path);

private:
    QString description_;
    bool binary_;
    QPixmap icon_;
    quint32 capabilities_;
    quint32 defaultActions_;
    bool addsToRecentFiles_;
    FileTypeHandler* handler_;
};

// Finds the type of a file: by its lower-case extension and, for ".xml" files, first by the
// document type the file declares. The map does not own the types.
class FileTypeMap {
public:
    void insert(const QString& key, FileType* type) { types.insert(key, type); }
    FileType* value(const QString& key) const { return types.value(key); }
    const QMap<QString, FileType*>& entries() const { return types; }

    // Reads an ".xml" file to learn its document type; one that is unregistered,
    // unreadable or not well-formed falls back to the "xml" entry. Null for no type.
    FileType* find(const Path& path) const;
    // The found type's icon, or the default file icon.
    const QPixmap& icon(const Path& path) const;

private:
    QMap<QString, FileType*> types;
};
