// Feeds arbitrary bytes to the GUI builder as the UI definition file, then builds from it
// what the main window builds: the menu bar, every tool bar, the popup menus and every
// window layout, over a few registered commands, menus and windows.
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "testsupport/DeadWire.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void writeInput(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

class NoDocking : public WindowDockHost {
public:
    void dock(QWidget*, int position, int) override
    {
        if (position < 0 || position > 6)
            __builtin_trap();
    }
};

struct Program {
    Program()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
        // The file's problems are warnings by design; they would flood the output. A dead wire
        // is no problem of the file and ends the run.
        qInstallMessageHandler(testsupport::silentUnlessDeadWire);
        application = std::make_unique<QApplication>(argc, argv);
        for (const char* name : { "FileNew", "FileSave", "EditCut" })
            new VindleAction(QString::fromLatin1(name), QString::fromLatin1(name), QKeySequence(),
                &commands, name);
        newMenu = std::make_unique<VindlePopupMenu>(nullptr, "NewMenu");
        newMenu->setTitle(QStringLiteral("New"));
        registerGuiObject(newMenu.get());
        project = std::make_unique<QWidget>();
        registerGuiObject(project.get(), QStringLiteral("ProjectWindow"));
    }

    QTemporaryDir settingsHome;
    int argc = 1;
    char name[5] = "fuzz";
    char* argv[2] = { name, nullptr };
    std::unique_ptr<QApplication> application;
    QObject commands;
    std::unique_ptr<VindlePopupMenu> newMenu;
    std::unique_ptr<QWidget> project;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Program program;
    static QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    const QString file = dir.filePath(QStringLiteral("vindle.xml"));
    writeInput(file, data, size);
    GUIBuilder builder;
    NoDocking docking;
    builder.setDockHost(&docking);
    if (!builder.load(file))
        return 0;
    // A fresh widget per input: widgets that a file places belong to what they are placed
    // in, and each registered widget is placed at most once.
    auto field = std::make_unique<QLineEdit>();
    field->setObjectName(QStringLiteral("FindCombo"));
    registerGuiObject(field.get());
    QPointer<QLineEdit> guard(field.get());
    {
        QMainWindow window;
        builder.populate(window.menuBar(), QStringLiteral("MainMenuBar"));
        for (const QString& name : builder.toolbarNames()) {
            auto* bar = new QToolBar(&window);
            bar->setObjectName(name);
            builder.populate(bar, name);
        }
        for (const char* name : { "ViewMenu", "NewMenu", "WindowsMenu" }) {
            auto* popup = new VindlePopupMenu(&window);
            builder.populate(popup, QString::fromLatin1(name));
        }
        QWidget plain;
        builder.populate(&plain, QStringLiteral("MainMenuBar"));
        const int layouts
            = builder.document().elementsByTagName(QStringLiteral("definelayout")).size();
        for (int i = 0; i < layouts && i < 8; ++i)
            builder.layoutWindows(i);
        for (const QString& name : builder.elementNames(QStringLiteral("definelayout")))
            builder.layoutWindows(name);
    }
    if (guard)
        field.reset();
    else
        (void)field.release();
    return 0;
}
