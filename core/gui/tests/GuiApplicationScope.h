#pragma once

#include <QGuiApplication>

#include <memory>

// Pixmaps need a GUI application; a test makes one for its own duration unless an
// application object exists already.
class GuiApplicationScope {
public:
    GuiApplicationScope()
    {
        if (QCoreApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    GuiApplicationScope(const GuiApplicationScope&) = delete;
    GuiApplicationScope& operator=(const GuiApplicationScope&) = delete;

private:
    int argc = 1;
    char name[16] = "core_tests";
    char* argv[2] = { name, nullptr };
    std::unique_ptr<QGuiApplication> app;
};
