#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// Filled blocks of a block bar barWidth pixels wide with `blocks` blocks: never more than
// the bar holds, whatever the progress (a total of 0 counts as 1).
int progressBlocks(int progress, int total, int blocks, int barWidth);

// A block progress bar followed by a text, for the status bar during long work.
class ProgressLabel : public QWidget {
    Q_OBJECT

public:
    explicit ProgressLabel(QWidget* parent = nullptr, const char* name = nullptr);

    int progress() const { return current; }
    int totalSteps() const { return total; }
    QString text() const { return label; }

public slots:
    // Below 1 or unchanged: ignored. A progress above the new total comes down to it.
    void setTotalSteps(int steps);
    // Painted at once, so the bar moves during long synchronous work.
    void setProgress(int progress);
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int current = 0;
    int total = 1;
    QString label;
};

// A link: an icon and a text in the link colour, underlined under the mouse, that reports
// its URL when clicked.
class PixmapLabel : public QWidget {
    Q_OBJECT

public:
    explicit PixmapLabel(QWidget* parent = nullptr);

    QString text() const { return label; }
    void setText(const QString& text);
    QString url() const { return target; }
    void setUrl(const QString& url);
    QPixmap pixmap() const { return image; }
    void setPixmap(const QPixmap& pixmap);
    int spacing() const { return space; }
    int margin() const { return border; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    virtual void setSpacing(int spacing);
    virtual void setMargin(int margin);

signals:
    void linkClicked(const QString& url);
    // A null text when the mouse leaves.
    void linkHighlighted(const QString& url);
    void contextMenuRequested(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPixmap image;
    QString label;
    QString target;
    int border = 2;
    int space = 4;
    bool hovered = false;
};
