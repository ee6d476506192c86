#pragma once

#include "ide/widgets/VindleFrame.h"

#include <QMap>
#include <QVector>

class QEventLoop;
class QLabel;
class QToolButton;

// The popup of Ctrl+Tab: the shown tool windows and the open documents as two columns of
// buttons, and a box naming the selected document. While Ctrl stays down Tab and
// Shift+Tab walk the documents; releasing Ctrl focuses the selected one. A click on any
// button focuses its window at once.
class WindowSelector : public VindleFrame {
    Q_OBJECT

public:
    // direction +1 starts on the document after the active one, -1 on the one before.
    WindowSelector(QWidget* parent, const char* name, int direction);
    ~WindowSelector() override;

    // Shows the selector modally and returns once it is hidden.
    void exec();

    void setVisible(bool visible) override;

public slots:
    void updateInfoFrame();
    void switchFocus();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QToolButton* makeButton(QWidget* window);
    void select(int index);

    bool looping = false;
    QEventLoop* loop = nullptr;
    QVector<QToolButton*> documentButtons;
    QMap<QToolButton*, QWidget*> windows;
    int currentIndex = -1;
    QLabel* nameLabel = nullptr;
    QLabel* typeLabel = nullptr;
    QLabel* pathLabel = nullptr;
};

// The type of a file as the selector names it: of the filter entries ("Source Files|c;h")
// that list the extension, the one with the fewest extensions, " Files" made " File";
// ".xyz File" when none lists it.
QString fileTypeName(const QString& extension, const QStringList& filters);
