#pragma once

#include "ide/widgets/VindleLabel.h"

#include <QDialog>
#include <QString>

// The product picture with the release line written over its bottom-left corner.
class AboutLabel : public VindleLabel {
    Q_OBJECT
public:
    explicit AboutLabel(QWidget* parent = nullptr, const char* name = nullptr);

    // "Release " + release number + " Build " + build number.
    static QString releaseLine();

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void drawContents(QPainter* painter);
};

// The product's picture and release, and the licence agreement when the installation
// carries one.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
        Qt::WindowFlags flags = {});
    // The same with the licence looked up under the given installation directory.
    AboutDialog(const QString& installDirectory, QWidget* parent, const char* name, bool modal,
        Qt::WindowFlags flags);
};

// The build number of the program's identity.
int buildNumber();
