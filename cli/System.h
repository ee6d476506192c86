#pragma once

#include "cli/Loader.h"
#include "cli/LoaderScriptHost.h"
#include "cli/LoaderScripts.h"
#include "tools/support/ArgParse.h"

#include <QMetaProperty>
#include <QString>
#include <QStringList>

class Path;
class ProjectElement;

// The loader's command line and the owner of a loader run's objects. Target selection,
// property setting and the listings act while the command line is parsed.
class System : public ArgParse {
public:
    // The process-wide object, made on first use with the process-wide diagnostics.
    static System& instance();

    explicit System(Diagnostics& diagnostics);
    ~System() override;

    // Parses the words after the program name and loads; 0, or throws.
    int run(int argc, const char* const* argv);
    void runScriptFile(const Path& file);

    QString configuration() const { return configurationName; }

    Console console;
    Loader loader;
    ConsoleScriptSystem scriptSystem;
    // Set by -script: the file that runs instead of the usual loading steps.
    QString scriptFile;
    bool quiet = false;
    bool verbose = false;
    bool download = true;
    bool verify = true;
    bool help = false;
    bool disconnect = true;
    QStringList files;
    QString targetName;
    QString solutionFile;
    QString projectName;
    ProjectElement* project = nullptr;
    QString configurationName;
    // Runs the targets' project scripts in the loader's script system.
    LoaderScriptHost scriptHost { project, configurationName, scriptSystem };

    // The three lists and the property option, as the options do them.
    static void printTargetList();
    static void printFileTypeList();
    void printPropertyList();
    void setTargetProperty(const QString& assignment);
    static unsigned int parseLoadAddress(const QString& text);
    void printUsage();

protected:
    void argument(const char* word) override;

private:
    // The target's writable properties in meta-object order, root class first, with their
    // display names and descriptions; those without either are left out.
    struct ListedProperty {
        QMetaProperty property;
        QString name;
        QString description;
    };
    QList<ListedProperty> targetProperties(bool writableOnly);
    void forceFileType(const QString& name);
};

// Turns the HTML of a message into plain text: "<p>" becomes a line end, other tags go.
void plainText(QString& text);

// The whole loader: start-up, the run, the failure report and the exit status.
int tamselMain(int argc, char** argv);
