#pragma once

#include "ide/editors/code/CodeEditClipboardRing.h"

#include <QList>
#include <QScrollArea>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

class QButtonGroup;
class QToolBar;
class QVBoxLayout;

// The ring's scroll area, with the IDE's flat frame.
class ClipboardScrollView : public QScrollArea {
public:
    explicit ClipboardScrollView(QWidget* parent);
};

// One fragment: a toggle button that draws the fragment's first three lines beside the
// fragment icon and offers Paste and Delete from its menu.
class ClipboardToolButton : public QToolButton {
public:
    ClipboardToolButton(QWidget* parent, const QString& text);
    QString fragment() const { return text_; }
    QSize sizeHint() const override { return QSize(1, 1); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// The "Clipboard Ring" tool window: the texts last cut or copied in the code editors, newest
// on top, for pasting again one by one, all at once or by stepping through them from the
// editor. The texts survive a restart only while "Environment/Clipboard Ring/Save" is on:
// fragments may hold passwords, so with it off nothing is kept in the settings store.
class ClipboardRingWindow : public QWidget, public CodeEditClipboardRing {
    Q_OBJECT

public:
    explicit ClipboardRingWindow(QWidget* parent = nullptr);
    ~ClipboardRingWindow() override;

    // All fragments' texts, oldest first, with nothing between them.
    QString allText() const;
    // The text of the fragment that is on; empty when none is.
    QString selectedText() const;
    // Turns on the next older fragment, wrapping from the oldest to the newest.
    void cycle();

    QString allFragments() const override { return allText(); }
    QString currentFragment() const override { return selectedText(); }
    void step() override { cycle(); }

    // The live fragment buttons, oldest first.
    QList<ClipboardToolButton*> fragments() const { return fragmentList; }
    QWidget* fragmentGroup() const { return group; }
    QToolBar* toolBar() const { return tools; }

public slots:
    void addClipboardItem(const QString& text);
    void clearRing();
    void fragmentClicked();
    void fragmentDelete();
    void fragmentPaste();

signals:
    void pasteText(const QString& text);

private:
    void storeContents();
    void saveSettingChanged(const QString& key);
    void forget(ClipboardToolButton* button);
    ClipboardToolButton* owningFragment(QObject* command) const;

    ClipboardScrollView* scroll = nullptr;
    QWidget* group = nullptr;
    QVBoxLayout* groupLayout = nullptr;
    QButtonGroup* buttons = nullptr;
    QToolBar* tools = nullptr;
    QList<ClipboardToolButton*> fragmentList;
    // The texts as the store would hold them, oldest first; trimming counts these, so the
    // bound holds whether or not they are stored.
    QStringList contents;
};
