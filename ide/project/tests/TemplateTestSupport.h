/*
 * Gives the template tests a working project system and explorer window in a temporary folder,
 * with a recording double for the main window's services. The fixture's constructor registers it
 * in global places, namely the macro table, the template services and the modal dialog runner, and
 * its destructor takes it out again. Two fixtures must therefore not be alive together, since the
 * newer would take over the hooks and the first to go would clear them.
 */
#pragma once

#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/GlobalMacros.h"
#include "core/ProjectElement.h"
#include "ide/project/ProjectWindow.h"
#include "ide/project/TemplateServices.h"
#include "ide/services/ExplorerServices.h"
#include "ide/settings/PropertyControlsInstall.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/PropertyControls.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWizard>

#include <functional>

// The main window as the template dialogs see it: the explorer, and a record of the files
// they open.
struct TemplateServicesDouble : TemplateServices, ExplorerServices {
    // Filled in by the fixture's constructor, as the window is itself built with a pointer to this
    // object.
    ProjectWindow* window = nullptr;
    QStringList opened;
    QStringList edited;
    bool allowClose = true;

    ProjectWindow* projectWindow() const override { return window; }
    QString buildConfiguration() const override { return QStringLiteral("Debug"); }
    void openFile(const QString& path, bool) override { opened.append(path); }
    void editFile(const QString& path, bool) override { edited.append(path); }
    bool canExit(const QString&) override { return allowClose; }

    void openTextEditorAt(const QString&, int, int) override { }
    void addFavorite(const QString&, const QString&) override { }
};

// A project system, build system, settings and explorer in a folder of their own, with
// $(VindleDir) at a chosen installation. Message boxes are answered Ok (or Yes) and
// recorded; the wizard is handed to wizardRunner.
class TemplateFixture {
public:
    explicit TemplateFixture(const QString& installation = QStringLiteral(ORV_BUILD_DIR))
    {
        installPropertyControls();
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), installation);
        services.window = &window;
        setTemplateServices(&services);
        // A wizard without a wizardRunner is accepted unseen. A dialog that is neither a wizard
        // nor a message box is rejected and recorded as an empty message, so a test that expects
        // no messages notices it.
        setModalDialogRunner([this](QDialog* dialog) -> int {
            if (auto* wizard = qobject_cast<QWizard*>(dialog))
                return wizardRunner ? wizardRunner(wizard) : QDialog::Accepted;
            auto* box = qobject_cast<VindleMessageBox*>(dialog);
            messages.append(box ? box->windowTitle() + " | " + box->text() : QString());
            return box ? box->buttonCode(0) : QDialog::Rejected;
        });
    }
    // The hooks point into this object, so they are cleared before its members go. $(VindleDir)
    // returns to the build folder because a test may have chosen another.
    ~TemplateFixture()
    {
        setModalDialogRunner({});
        setTemplateServices(nullptr);
        window.closeSolution();
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
    }

    // A saved solution "Demo" in the work folder, shown in the explorer.
    ProjectElement* openSolution(const QByteArray& text)
    {
        const QString path = dir.filePath(QStringLiteral("Demo.hzp"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        // Closed before loading, so that the whole text is on disk when the window reads it.
        f.close();
        window.loadSolution(path);
        return projects.root();
    }
    // Writes the open solution over its own file and reads the bytes back.
    QByteArray saved()
    {
        projects.saveSolutionAs(projects.root(), projects.root()->fileInfo().absoluteFilePath());
        QFile f(projects.root()->fileInfo().absoluteFilePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // A missing file and an empty one both give an empty array.
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }

    EnvironmentSettings settings;
    QTemporaryDir dir;
    MSP430ProjectSystem projects;
    MSP430BuildSystem build { QStringList() };
    TemplateServicesDouble services;
    // Declared after projects and services because it refers to both, and so destroyed before
    // them.
    ProjectWindow window { projects, &services };
    QStringList messages;
    std::function<int(QWizard*)> wizardRunner;
};
