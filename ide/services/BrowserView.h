#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The page view of the main window's internal web browser. The help library makes the
// real one; the main window reaches it only through this and connects the view widget's
// signals highlighted(QString), linkClicked(QString), contextMenuRequested(QPoint) and
// message(QString) by their names.
class BrowserView {
public:
    virtual ~BrowserView() = default;
    virtual QWidget* viewWidget() = 0;
    // An HTML text under a title; the context is the address the text stands for.
    virtual void setContents(const QString& html, const QString& title, const QString& context) = 0;
    // A local page, with an optional "#" anchor; an empty title takes the page's own.
    virtual void showFile(const QString& url, const QString& title) = 0;
    // Marks the words in the page.
    virtual void findWords(const QStringList& words) = 0;
    virtual void setHelpTextSize(int points) = 0;
};

namespace ShellServices {

// Makes the browser's view with the main window as its parent; without a factory the
// IDE has no internal browser.
using BrowserViewFactory = std::function<BrowserView*(QWidget* mainWindow)>;
void setBrowserViewFactory(BrowserViewFactory factory);
BrowserViewFactory browserViewFactory();

} // namespace ShellServices
