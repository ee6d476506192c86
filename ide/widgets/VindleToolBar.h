#pragma once

#include "ide/widgets/VindleLabel.h"

#include <QAction>
#include <QIcon>
#include <QListView>
#include <QToolBar>

class QMainWindow;

// The IDE's tool bar: whether it shows is remembered per workspace (editing, debugging,
// full screen) as environment settings, and the user's changes are written back.
class VindleToolBar : public QToolBar {
    Q_OBJECT

public:
    VindleToolBar(QMainWindow* window, const char* name = nullptr);

    // The "workspaces" attribute of the tool bar's definition: a ","-separated list of
    // "edit", "debug" and "fullscreen", the workspaces that show the tool bar by default.
    void setWorkspaceVisibility(const QString& workspaces);

public slots:
    void toolbarVisibilityChanged(bool visible);
};

// An action that stands for a link and reports its URL when triggered.
class QuickLinkAction : public QAction {
    Q_OBJECT

public:
    // Without an icon the link shows the IDE's default link image.
    QuickLinkAction(const QString& url, const QString& text, const QIcon& icon,
        const QString& menuText, const QKeySequence& key, QObject* parent, const char* name,
        bool toggle = false);

    QString url() const { return url_; }

public slots:
    void emitURL();

signals:
    void urlSelected(const QString& url);

private:
    QString url_;
};

// A label that draws up to four icon-and-text segments in a row.
class TextIconLabel : public VindleLabel {
    Q_OBJECT

public:
    static constexpr int segmentCount = 4;

    explicit TextIconLabel(
        QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // Indices outside 0..3 are ignored.
    virtual void setIcon(int segment, const QIcon& icon);
    virtual void setText(int segment, const QString& text);
    QString text(int segment) const;
    QIcon icon(int segment) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap segmentPixmap(int segment) const;

    QIcon icons[segmentCount];
    QString texts[segmentCount];
};

// A list box that widens itself to its longest item when shown. It is a view over any
// item model, so that a box given it as its list shows the box's own items.
class VindleListBox : public QListView {
    Q_OBJECT

public:
    explicit VindleListBox(QWidget* parent = nullptr, const char* name = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
};
