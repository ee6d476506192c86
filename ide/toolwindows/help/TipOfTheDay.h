#pragma once

#include "ide/widgets/VindleLabel.h"

#include <QDate>
#include <QStringList>
#include <QTextBrowser>

class PropertyAction;
class TipOfTheDay;
class VindleAction;
class VindlePopupMenu;

// The text of the tip window. Its menu is the window's; its "nextTip" link steps on.
class PrivateTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit PrivateTextBrowser(TipOfTheDay* parent);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    TipOfTheDay* tipWindow;
};

// The Tip of the Day tool window: one short hint with a link to the next. The first run
// greets the user; each later day's first start moves one tip on.
class TipOfTheDay : public VindleLabel {
    Q_OBJECT
public:
    explicit TipOfTheDay(QWidget* parent);

    // Start-up, once the layout is restored: picks the tip for today (the greeting on the
    // very first run, the next one on a new day, the same one again on the same day), shows
    // the window through the main window when tips show at start-up, and stores today.
    void showStartupTip(const QDate& today = QDate::currentDate());

    // Shows the tip; an index outside the list (or a negative one) shows tip 1.
    void showTip(int index);
    int tipIndex() const { return currentTip; }
    int tipCount() const { return int(tips.size()); }
    QString tip(int index) const { return tips.value(index); }
    QTextBrowser* textBrowser() const;

    // The window's menu: Next Tip, Previous Tip, a separator, Show Tips at Startup and
    // Permanently Disable Tips. The caller owns it.
    VindlePopupMenu* createContextMenu();

public slots:
    void nextTip();
    void prevTip();
    void permanentlyDisableTips();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    PrivateTextBrowser* browser;
    int currentTip = 0;
    QStringList tips;
    VindleAction* nextTipAction = nullptr;
    VindleAction* previousTipAction = nullptr;
    PropertyAction* showAtStartupAction = nullptr;
    VindleAction* disableTipsAction = nullptr;
};
