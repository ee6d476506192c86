#pragma once

#include "core/EnvironmentSettings.h"
#include "ide/widgets/VindleHost.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

// A main window for the kit: the widget the alternate shortcuts live on, and the
// workspace state a test sets.
class TestHost : public VindleHost {
public:
    TestHost();
    ~TestHost() override;

    QWidget* mainWindow() const override { return window.get(); }
    int currentWorkspace() const override { return workspace; }
    bool isSwitchingWorkspace() const override { return switching; }
    void openFile(const Path& path, bool addToRecent) override;
    void focusWindow(QWidget* window) override
    {
        if (raised)
            raised(window);
    }

    std::unique_ptr<QWidget> window;
    int workspace = 1;
    bool switching = false;
    // What openFile was asked, in order.
    QStringList openedFiles;
    QList<bool> openedAddToRecent;
    // Called with each window the kit asks to show and focus.
    std::function<void(QWidget*)> raised;
};

// The program's settings with every setting defined, stored in the tests' own folder.
std::unique_ptr<EnvironmentSettings> makeSettings();

// Shows the widget and waits until it can be painted and has the focus.
void showAndActivate(QWidget* widget);

QImage grabImage(QWidget* widget);
QColor pixelColour(const QImage& image, int x, int y);
std::string colourName(const QColor& colour);
// The colour with which the widget paints the role, in its current colour group.
QColor roleColour(const QWidget* widget, QPalette::ColorRole role);
