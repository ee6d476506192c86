/*
 * Shows help pages in a text browser below a header with the title and topic path. HelpView reads
 * and prepares a page and hands the HTML to HTMLView, which loads its images and style sheets,
 * searches it and turns clicks into signals. The fields page and directory remember what is shown,
 * so repeated requests and relative paths can be resolved. The highlights are the view's extra
 * selections, one list shared by findText(), findWords() and findNextWord(). Printing works on a
 * copy of the document, which setPageLayout() must make before the other print methods give a
 * result.
 */
#include "ide/toolwindows/help/HelpView.h"

#include "core/EnvironmentSettings.h"
#include "ide/commands/Actions.h"
#include "ide/toolwindows/help/HelpHeader.h"
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpText.h"
#include "ide/toolwindows/help/HelpWindows.h"
#include "ide/widgets/VindleAction.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

QString helpStyleSheet()
{
    return QStringLiteral(
        "p { margin-left: 5px; }"
        "h1 { margin: 25px 5px 25px 5px; }"
        "h2, h3 { margin: 15px 5px 15px 5px; }"
        "h4 { margin-left: 5px; margin-right: 5px; }"
        "h5 { margin: 15px 5px 15px 5px; font-size: 8pt; color: #00008b; }"
        "h6 { font-weight: bold; margin: 15px 5px 15px 5px; font-size: 8pt; color: #00008b; }"
        "dt { margin: 4px 5px 3px 40px; }"
        "dd { margin: 3px 10px 4px 60px; }"
        "pre, table { margin-left: 5px; margin-right: 5px; }"
        "li { margin-top: 4px; margin-bottom: 4px; }"
        "ul { list-style-type: square; }");
}

HTMLView::HTMLView(QWidget* parent)
    : QTextBrowser(parent)
{
    // The main window decides what a link means.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // A default style sheet affects only HTML set after it, so it is in place before the first
    // page arrives.
    document()->setDefaultStyleSheet(helpStyleSheet());
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    setPalette(colours);
    connect(this, &QTextBrowser::anchorClicked, this,
        [this](const QUrl& url) { emit linkClicked(url.toString()); });
    connect(this, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
        [this](const QUrl& url) { emit highlighted(url.toString()); });
}

// A relative name is looked for beside the page named by the document's base URL, then in the
// search paths. With the page /docs/a/b.html, the name img/x.png is first tried as
// /docs/a/img/x.png. Names with a scheme other than a local file go to the base class.
QVariant HTMLView::loadResource(int type, const QUrl& name)
{
    // A local file (a page's image or style sheet) is read as the pages are: a regular
    // file within the limit, never a device or a FIFO. What the document holds already
    // (set by the page's code) is its own.
    if (!name.scheme().isEmpty() && !name.isLocalFile())
        return QTextBrowser::loadResource(type, name);
    QString path = name.isLocalFile() ? name.toLocalFile() : name.path();
    if (QFileInfo(path).isRelative()) {
        QString found;
        const QUrl base = document()->baseUrl();
        if (base.isLocalFile())
            found = QFileInfo(base.toLocalFile()).absoluteDir().filePath(path);
        if (found.isEmpty() || !QFileInfo::exists(found)) {
            for (const QString& folder : searchPaths()) {
                const QString candidate = QDir(folder).filePath(path);
                if (QFileInfo::exists(candidate)) {
                    found = candidate;
                    break;
                }
            }
        }
        // When no candidate exists, this is either empty or the place beside the page; the failed
        // read of the latter supplies the reason for the message.
        path = found;
    }
    QByteArray bytes;
    QString why;
    if (path.isEmpty() || !readHelpFile(path, &bytes, &why)) {
        if (!why.isEmpty())
            qDebug("QTextBrowser: no mimesource for %s (%s)", qPrintable(name.toString()),
                qPrintable(why));
        // Empty rather than null: for a null answer the document reads the file itself.
        return QByteArray("");
    }
    // Text resources are returned as a string decoded from UTF-8, everything else as raw bytes.
    if (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource
        || type == QTextDocument::MarkdownResource)
        return QString::fromUtf8(bytes);
    return bytes;
}

// Offsets count from the start of their block, and indexTo is exclusive: 0, 4, 0, 7 marks
// characters 4 to 6 of the first block. Extra selections are only painted, so the document's own
// text and formats do not change.
void HTMLView::addHighlight(int paraFrom, int indexFrom, int paraTo, int indexTo)
{
    QTextCursor cursor(document());
    cursor.setPosition(document()->findBlockByNumber(paraFrom).position() + indexFrom);
    cursor.setPosition(
        document()->findBlockByNumber(paraTo).position() + indexTo, QTextCursor::KeepAnchor);
    QTextEdit::ExtraSelection selection;
    selection.cursor = cursor;
    selection.format.setBackground(Qt::darkBlue);
    selection.format.setForeground(Qt::white);
    // setExtraSelections() replaces the whole list, so the new mark is added to the ones already
    // there.
    QList<QTextEdit::ExtraSelection> all = extraSelections();
    all.append(selection);
    setExtraSelections(all);
}

void HTMLView::clearHighlights()
{
    setExtraSelections({});
}

// Searches block by block from the cursor and wraps round at the end of the document, so a hit
// cannot span two paragraphs. It first clears all highlights, including those of findWords(), and
// leaves one on the hit. The cursor it sets is where the next call starts.
bool HTMLView::findText(const QRegularExpression& pattern, bool backwards, bool wholeWord)
{
    clearHighlights();
    const QTextCursor start = textCursor();
    QTextBlock block = start.block();
    const int startBlock = block.blockNumber();
    int index = start.positionInBlock();
    bool wrapped = false;
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (;;) {
        const QString text = block.text();
        int found = -1;
        int length = 0;
        // A forward search stops at the first hit from index on. A backward one lets each later
        // hit replace the earlier, which leaves the last hit before index.
        for (auto it = pattern.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const int at = int(match.capturedStart());
            const int size = int(match.capturedLength());
            // An empty match has no characters to highlight.
            if (size == 0)
                continue;
            if (wholeWord
                && ((at > 0 && isWordChar(text[at - 1]))
                    || (at + size < text.size() && isWordChar(text[at + size]))))
                continue;
            if (!backwards && at >= index) {
                found = at;
                length = size;
                break;
            }
            if (backwards && at < index) {
                found = at;
                length = size;
            }
        }
        if (found >= 0) {
            addHighlight(block.blockNumber(), found, block.blockNumber(), found + length);
            // In "foo foo", searched forward from 0, the hit at 0 puts the cursor at 1, so the
            // next hit is the one at 4. A backward search stays on the start of its hit, which the
            // test "at < index" then excludes.
            QTextCursor cursor(block);
            // The next search starts past this hit.
            cursor.setPosition(block.position() + found + (backwards ? 0 : 1));
            setTextCursor(cursor);
            return true;
        }
        // The start block is searched twice: first on one side of the cursor, then whole after the
        // wrap. Stopping before the second pass would miss hits on the other side.
        if (wrapped && block.blockNumber() == startBlock)
            return false;
        if (!backwards) {
            block = block.next();
            if (!block.isValid()) {
                block = document()->firstBlock();
                wrapped = true;
            }
            index = 0;
        } else {
            block = block.previous();
            if (!block.isValid()) {
                block = document()->lastBlock();
                wrapped = true;
            }
            // Lies past the end of the block, so every hit in it counts as being before the index.
            index = int(block.text().size()) + 1;
        }
    }
}

// True means the button was a history button and the base class must not see the event, even when
// the command is absent or disabled.
bool HTMLView::historyButton(QMouseEvent* event)
{
    Actions* actions = Actions::instance();
    VindleAction* command = nullptr;
    if (event->button() == Qt::BackButton)
        command = actions ? actions->webBrowserBack : nullptr;
    else if (event->button() == Qt::ForwardButton)
        command = actions ? actions->webBrowserForward : nullptr;
    else
        return false;
    event->accept();
    // The release is swallowed without a step, so one click moves once. A quick second click
    // arrives as a double click instead of a press, which is why that event activates the command
    // too.
    if (command && command->isEnabled() && event->type() != QEvent::MouseButtonRelease)
        command->activate();
    return true;
}

void HTMLView::mousePressEvent(QMouseEvent* event)
{
    if (!historyButton(event))
        QTextBrowser::mousePressEvent(event);
}

void HTMLView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!historyButton(event))
        QTextBrowser::mouseReleaseEvent(event);
}

void HTMLView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!historyButton(event))
        QTextBrowser::mouseDoubleClickEvent(event);
}

void HTMLView::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepting keeps the event from travelling on to HelpView, whose own handler would send the
    // request a second time.
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

HelpView::HelpView(QWidget* parent, const char* name)
    : QWidget(parent)
    , view(new HTMLView(this))
    , header(new HelpHeader(this))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header, 0);
    layout->addWidget(view, 0);
    QFont font(QStringLiteral("Verdana"), 8);
    font.setStyleHint(QFont::SansSerif);
    view->setFont(font);
    view->viewport()->setMouseTracking(true);
    view->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    view->setLineWidth(1);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Focus given to the header or to the whole panel ends up in the text, where the keys for
    // scrolling work.
    header->setFocusProxy(view);
    setFocusProxy(view);
    // Links of the page and of the header leave through the same signals, so a receiver handles
    // them alike.
    connect(view, &HTMLView::linkClicked, this, &HelpView::linkClicked);
    connect(view, &HTMLView::highlighted, this, &HelpView::highlighted);
    connect(view, &HTMLView::contextMenuRequested, this, &HelpView::contextMenuRequested);
    connect(header, &HelpHeader::linkClicked, this, &HelpView::linkClicked);
    connect(header, &HelpHeader::linkHighlighted, this, &HelpView::highlighted);
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        connect(settings, &EnvironmentSettings::settingChanged, this, &HelpView::settingChanged);
}

void HelpView::settingChanged(const QString& key)
{
    if (key.startsWith(QLatin1String("Environment/Underline Web Links"))) {
        underlineLinks();
        view->viewport()->update();
    }
}

// Merges the underline into each link's own format, so colour and target are kept. Newly set HTML
// brings new formats, hence the call after each setHtml(); a changed setting is applied to the
// page already shown. Links are underlined when the setting is not available.
void HelpView::underlineLinks()
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    const bool underline
        = !settings || !settings->underlineWebLinks || settings->underlineWebLinks->toBool();
    QTextCharFormat format;
    format.setFontUnderline(underline);
    for (QTextBlock block = view->document()->firstBlock(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor())
                continue;
            QTextCursor cursor(view->document());
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
        }
    }
}

HelpView::~HelpView() = default;

// Loads a page, or only moves within it when it is already shown. The anchor is split off first
// because both the contents lookup and the file read need the plain path.
void HelpView::setSource(const QString& url, const QString& title)
{
    // Kept for the whole call, so the wait cursor is restored exactly when it was set, even if the
    // visibility changes in between.
    const bool visible = isVisible();
    if (visible)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    QString source = url;
    QString anchor;
    if (const int hash = url.indexOf(QLatin1Char('#')); hash >= 0) {
        source = url.left(hash);
        anchor = url.mid(hash + 1);
    }
    // The conversion also decodes the URL, so "my%20page.html" becomes "my page.html".
    if (source.startsWith(QLatin1String("file:")))
        source = QUrl(source).toLocalFile();
    HelpContentsWidget* contents = helpContentsWindow();
    HelpContentsListItem* entry = contents ? contents->findItemByUrl(source) : nullptr;
    // A relative path is taken from the folder of the last page shown by an absolute path: with
    // /docs/a as that folder, "../b/c.html" becomes /docs/b/c.html.
    const QString absolute = QFileInfo(source).isRelative() && !directory.isEmpty()
        ? QDir::cleanPath(directory + QLatin1Char('/') + source)
        : source;
    // Going from /docs/a.html#x to /docs/a.html#y gives the same path, so nothing is read again
    // and only the scrolling below happens.
    if (absolute != page) {
        // Even a page that cannot be read becomes the current one: asking again does not
        // retry it.
        page = absolute;
        QString text;
        if (!QFileInfo(absolute).isRelative()) {
            directory = QFileInfo(absolute).absolutePath();
            view->setSearchPaths({ QDir::toNativeSeparators(directory) });
        }
        if (!source.isEmpty()) {
            QByteArray bytes;
            QString why;
            if (!readHelpFile(absolute, &bytes, &why))
                qDebug(
                    "QTextBrowser: no mimesource for %s (%s)", qPrintable(source), qPrintable(why));
            else
                text = QString::fromUtf8(bytes);
        }
        // The "links" tag only asks for the list: the list itself goes in front of the closing
        // body tag. It names the entry's children that have a URL, and its heading appears only if
        // there is at least one. Titles are escaped because they are plain text.
        if (entry && text.contains(QLatin1String("<links"))) {
            QString list;
            for (int i = 0; i < entry->childCount(); ++i) {
                const auto* child = static_cast<const HelpContentsListItem*>(entry->child(i));
                if (child->url().isEmpty())
                    continue;
                if (list.isEmpty())
                    list = QStringLiteral("<h5>In this section</h5><p><ul>");
                list += QStringLiteral("<li><a href=\"") + child->url() + QStringLiteral("\">")
                    + child->title().toHtmlEscaped() + QStringLiteral("</a></li>");
            }
            if (!list.isEmpty())
                list += QStringLiteral("</ul>");
            text.replace(QLatin1String("</body>"), list + QStringLiteral("</body>"));
        }
        processHtmlConditionals(text);
        view->setUpdatesEnabled(false);
        view->clearHighlights();
        // Set before the HTML, because loadResource() resolves the page's relative images and
        // style sheets against this URL.
        view->document()->setBaseUrl(QUrl::fromLocalFile(absolute));
        view->setHtml(text);
        underlineLinks();
        view->setUpdatesEnabled(true);
    }
    // An empty title falls back on the one in the document, so this has to follow the loading. An
    // entry missing from the contents gives an empty context and thus a header without a path.
    setHeader(
        title.isEmpty() ? view->documentTitle() : title, entry ? entry->url(true) : QString());
    // Only a visible view goes to the anchor; a hidden one is set to the start of the page.
    if (visible && !anchor.isEmpty())
        view->scrollToAnchor(anchor);
    else
        view->moveCursor(QTextCursor::Start);
    if (visible)
        QApplication::restoreOverrideCursor();
}

void HelpView::setContents(const QString& html, const QString& title, const QString& context)
{
    // The text shown no longer comes from a file. Forgetting the path makes the next setSource()
    // load its page, even if it is the one shown before.
    page.clear();
    view->setUpdatesEnabled(false);
    view->clearHighlights();
    view->setHtml(html);
    underlineLinks();
    view->setUpdatesEnabled(true);
    setHeader(title, context);
}

// An empty title hides the header altogether. A context that is empty or not found in the contents
// leaves the title with an empty path.
void HelpView::setHeader(const QString& title, const QString& context)
{
    if (title.isEmpty()) {
        header->hide();
        return;
    }
    HelpContentsWidget* contents = helpContentsWindow();
    HelpContentsListItem* entry
        = contents && !context.isEmpty() ? contents->findItemByUrl(context) : nullptr;
    header->setTitle(title);
    header->setPath(entry ? HelpContentsWidget::topicPath(entry) : QStringList());
    header->show();
}

// Highlights each occurrence of the words and goes to the first. An empty list keeps the present
// highlights and moves to the next one. Words are cut with isHelpWordChar(), as the index cuts
// them, so a word found through the index can be found here.
void HelpView::findWords(const QStringList& words, bool caseSensitive)
{
    if (words.isEmpty()) {
        findNextWord();
        return;
    }
    view->viewport()->setUpdatesEnabled(false);
    view->clearHighlights();
    QStringList wanted = words;
    if (!caseSensitive) {
        for (QString& word : wanted)
            word = word.toLower();
    }
    int paragraph = 0;
    for (QTextBlock block = view->document()->firstBlock(); block.isValid();
         block = block.next(), ++paragraph) {
        // Latin-1 gives one byte for each character of the block, so the byte offsets below can be
        // used as positions in it. A character outside Latin-1 becomes a question mark, which ends
        // a word.
        const QByteArray text = block.text().toLatin1();
        for (int i = 0; i < text.size();) {
            if (!isHelpWordChar(text[i])) {
                ++i;
                continue;
            }
            int end = i;
            while (end < text.size() && isHelpWordChar(text[end]))
                ++end;
            QString word = QString::fromLatin1(text.mid(i, end - i));
            if (!caseSensitive)
                word = word.toLower();
            if (wanted.contains(word))
                view->addHighlight(paragraph, i, paragraph, end);
            i = end;
        }
    }
    // Zero means before the first highlight, so the call that follows selects number 1.
    currentHighlight = 0;
    findNextWord();
    view->viewport()->setUpdatesEnabled(true);
}

void HelpView::findNextWord()
{
    const QList<QTextEdit::ExtraSelection> highlights = view->extraSelections();
    if (highlights.isEmpty())
        return;
    // Counts from 1 and wraps: with three highlights the calls give 1, 2, 3, 1. The comparison
    // also copes with a list that has become shorter since the last call.
    currentHighlight = currentHighlight >= highlights.size() ? 1 : currentHighlight + 1;
    QTextCursor cursor = highlights[currentHighlight - 1].cursor;
    // Reduces the cursor to the start of the word, so no selection covers the highlight's colours.
    cursor.setPosition(cursor.selectionStart());
    view->setTextCursor(cursor);
    view->viewport()->update();
}

void HelpView::setHelpTextSize(int pointSize)
{
    QFont font = view->font();
    font.setPointSize(pointSize);
    view->setFont(font);
}

void HelpView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

// Makes the copy that the print methods use. It is a snapshot: a page loaded later does not change
// it, and a new page size needs a new call. The text width wraps the lines to the body, while the
// height serves only to cut the result into pages.
void HelpView::setPageLayout(const QSizeF& body)
{
    printBody = body;
    printText.reset(view->document()->clone());
    printText->setDefaultStyleSheet(helpStyleSheet());
    printText->setDefaultFont(view->font());
    printText->setDocumentMargin(0);
    printText->setTextWidth(body.width());
}

// Draws one page, counted from 0, by moving the long document up behind the page. With a body
// height of 800, page 2 starts at 1600: the painter is shifted by -1600 and just the strip from
// 1600 to 2400 is drawn. Does nothing before setPageLayout().
void HelpView::printPage(QPainter* painter, int page) const
{
    if (!printText)
        return;
    const qreal top = page * printBody.height();
    painter->save();
    painter->translate(0, -top);
    printText->drawContents(painter, QRectF(QPointF(0, top), printBody));
    painter->restore();
}

// Rounded up, so a last line that ends in a fraction of a unit still counts; 0 when there is no
// copy.
int HelpView::printHeight() const
{
    return printText ? int(std::ceil(printText->documentLayout()->documentSize().height())) : 0;
}

int HelpView::pageCount() const
{
    const int body = int(printBody.height());
    // Division rounded up: a height of 1601 with a body of 800 gives 2400 / 800 = 3 pages, a
    // height of 1600 gives 2. A body of no height gives 0 instead of a division by zero.
    return body > 0 ? (printHeight() + body - 1) / body : 0;
}
