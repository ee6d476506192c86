#pragma once

#include "ide/widgets/FindInterface.h"

#include <QTextBrowser>
#include <QWidget>

#include <memory>

class HelpHeader;
class QPainter;
class QTextDocument;

// The read-only page area of the help view. It follows no link itself: a click only
// reports the link. Highlights are extra selections over the text.
class HTMLView : public QTextBrowser, public FindInterface {
    Q_OBJECT
public:
    explicit HTMLView(QWidget* parent = nullptr);

    bool findText(const QRegularExpression& pattern, bool backwards, bool wholeWord) override;
    void addHighlight(int paraFrom, int indexFrom, int paraTo, int indexTo);
    void clearHighlights();
    int highlightCount() const { return int(extraSelections().size()); }
    QVariant loadResource(int type, const QUrl& name) override;

signals:
    void linkClicked(const QString& href);
    void highlighted(const QString& href);
    void contextMenuRequested(const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool historyButton(QMouseEvent* event);
};

// The help browser: the page header over the page area.
class HelpView : public QWidget {
    Q_OBJECT
public:
    explicit HelpView(QWidget* parent = nullptr, const char* name = nullptr);
    ~HelpView() override;

    void setSource(const QString& url, const QString& title);
    void setContents(const QString& html, const QString& title, const QString& context);
    // The page last loaded by setSource without its anchor; empty after setContents.
    QString currentPage() const { return page; }
    QString pageDirectory() const { return directory; }
    HTMLView* htmlView() const { return view; }
    HelpHeader* helpHeader() const { return header; }

    // Printing: the page laid out to a body of that size, cut into pages of its height.
    void setPageLayout(const QSizeF& body);
    int pageCount() const;
    // The laid-out page's height in pixels.
    int printHeight() const;
    // Page n, counted from 0, with the painter's origin at the top left of the body.
    void printPage(QPainter* painter, int page) const;

public slots:
    void findWords(const QStringList& words) { findWords(words, true); }
    void findWords(const QStringList& words, bool caseSensitive);
    void findNextWord();
    void setHelpTextSize(int pointSize);
    // Follows the link-underline setting.
    void settingChanged(const QString& key);

signals:
    void message(const QString& text);
    void linkClicked(const QString& url);
    void highlighted(const QString& url);
    void contextMenuRequested(const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setHeader(const QString& title, const QString& context);
    void underlineLinks();

    int currentHighlight = 0;
    QString page;
    HTMLView* view;
    HelpHeader* header;
    QString directory;
    std::unique_ptr<QTextDocument> printText;
    QSizeF printBody;
};

// The rules the help pages are shown and printed with.
QString helpStyleSheet();
