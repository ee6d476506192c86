#pragma once

#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// The source a component's files are copied from: a folder tree copied file by file, or a
// single file. Extraction is plain copying; a file the user chose not to overwrite is
// skipped and still counts towards the progress.
class Archive : public QObject {
    Q_OBJECT
public:
    // Null when nothing exists at the path; a folder archive for a directory, a single-file
    // archive otherwise.
    static std::unique_ptr<Archive> open(const QString& path);

    const QString& sourcePath() const { return source; }

    // Names relative to the source folder, with '/' separators.
    virtual QStringList fileList() = 0;
    // Copies the files of the list into the destination folder, below their relative
    // names; throws InstallException when a folder cannot be made or a file not copied.
    // Files copied before a failure stay.
    virtual void extract(const QStringList& list, const QDir& destination);
    // The bytes of the files of the list.
    virtual qint64 totalSize(const QStringList& list) = 0;
    // The names of the last extraction that are in place: copied, or kept as they were
    // because the user chose so. After a failure, what the extraction got to.
    const QStringList& handledFiles() const { return handled; }

signals:
    void extractingArchive(const QString& path);
    void extractingFile(const QString& name);
    // Bytes handled so far in this extraction.
    void extractedFile(qint64 bytes);

protected:
    explicit Archive(const QString& path);
    // Copies one file into the target's folder when shouldCopyFile agrees.
    void copyInto(const QString& sourceFile, const QString& targetFile);

    QString source;
    QStringList handled;
};

class FileSystemArchive : public Archive {
    Q_OBJECT
public:
    explicit FileSystemArchive(const QString& path);
    // The regular files below the folder, hidden ones left out, each folder's entries by
    // name without regard to case. A folder reached again through a link is not walked
    // twice.
    QStringList fileList() override;
    void extract(const QStringList& list, const QDir& destination) override;
    qint64 totalSize(const QStringList& list) override;
};

class SingleFileArchive : public Archive {
    Q_OBJECT
public:
    explicit SingleFileArchive(const QString& path);
    // The file's bare name.
    QStringList fileList() override;
    // Copies the one file under its own name, whatever the list.
    void extract(const QStringList& list, const QDir& destination) override;
    qint64 totalSize(const QStringList& list) override;
};
