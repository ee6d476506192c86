#pragma once

#include "cli/LoaderScripts.h"
#include "core/Path.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class LoadFileInterface;
class TargetInterface;
class TextProgressBar;

// The loader's central object: the selected target interface, the load file and the
// settings that shape a load, and each loading step. Scripts see it as "Loader".
class Loader : public ESQObject {
    Q_OBJECT
    Q_PROPERTY(QString target READ targetText WRITE setTarget)
    Q_PROPERTY(QString loadFile READ loadFilePathText WRITE setLoadFile)
    Q_PROPERTY(uint loadAddress READ loadAddress WRITE setLoadAddress)

public:
    enum {
        SetTargetId = 2,
        GetArgumentsId,
        ConnectTargetId,
        DisconnectTargetId,
        SetLoadFileId,
        DownloadId,
        VerifyId,
        ResetTargetId,
        SetTargetPropertyId,
        GetTargetPropertyId,
    };

    Loader();
    ~Loader() override;

    // Throws "No target selected" / "No load file selected".
    TargetInterface* target() const;
    bool hasTarget() const { return targetInterface != nullptr; }
    LoadFileInterface* loadFile() const;
    // The load file, when it holds something to download; throws when it holds nothing.
    LoadFileInterface* loadFileWithContents() const;

    void setTarget(const QString& name);
    bool connectTarget();
    void disconnectTarget();
    void setLoadFile(const QString& fileName);
    void setFileType(const char* type) { forcedType = type; }
    void setLoadAddress(unsigned int address);
    unsigned int loadAddress() const { return address; }
    const Path& loadFilePath() const { return path; }
    void setArguments(const QStringList& list) { arguments = list; }
    const QStringList& scriptArguments() const { return arguments; }
    void download();
    bool verify();
    void resetTarget();

    // Starts the target at address and lets it run (TargetInterface::start with true).
    void startTarget(uint32_t address);
    // Throws the error the target last reported, once: a run that a script's own call of
    // the target stopped that way fails like one the loader started.
    void throwTargetError();
    // The context in which a newly selected target's script class is defined.
    ESContext* scriptContext = nullptr;

    // The quiet and verbose options that the relayed target signals obey.
    bool quiet = false;
    bool verbose = false;

    // The target list of the unknown-target message.
    static QString targetListText();

    ESObject* defineScriptClass(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;

public slots:
    void message(const QString& text);
    void progress(int step, int steps, const char* taskdesc, const char* units);

private:
    QString targetText() const { return QString(); }
    QString loadFilePathText() const;
    void requireConnection() const;
    // Runs an operation that lets the target run. A simulator runs in this thread until
    // its program stops, and a program that ends in a loop never does: since the
    // simulated processor cannot outlive the loader anyway, it is stopped after the
    // simulator's time limit, which standard error reports, and the loader goes on.
    void runTarget(const std::function<void()>& operation);

    std::unique_ptr<TargetInterface> targetInterface;
    std::unique_ptr<LoadFileInterface> file;
    Path path;
    unsigned int address = 0;
    bool addressGiven = false;
    std::unique_ptr<TextProgressBar> progressBar;
    QStringList arguments;
    const char* forcedType = nullptr;
    // What the target said through its error signal since it was last reported.
    QString targetError;
};
