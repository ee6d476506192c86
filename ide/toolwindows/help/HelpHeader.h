#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QList>
#include <QRect>
#include <QStringList>

// The caption bar of the help view: a breadcrumb of links to the pages above the current
// one over a banner, and the page title in large type with a shadow below it.
class HelpHeader : public QFrame {
    Q_OBJECT
public:
    explicit HelpHeader(QWidget* parent = nullptr, const char* name = nullptr);

    virtual void setTitle(const QString& text);
    // Pairs of title and URL from the root down to the current page.
    virtual void setPath(const QStringList& list);

    QString title() const { return title_; }
    QStringList path() const { return path_; }
    const QList<QRect>& links() const { return linkRects; }
    int highlightedLink() const { return hoverIndex; }

signals:
    void linkClicked(const QString& url);
    // Null when the mouse leaves the links.
    void linkHighlighted(const QString& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void hover(const QPoint& position);

    QString title_;
    QStringList path_;
    QList<QRect> linkRects;
    QFont titleFont;
    QFont pathFont;
    QFontMetrics titleMetrics;
    QFontMetrics pathMetrics;
    int hoverIndex = -1;
};
