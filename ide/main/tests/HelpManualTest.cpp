// The manual as the installed program shows it: the real start-up over an installation
// with the UI definition and the html/ folder of this build tree.

#include "ide/commands/Actions.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/main/StartUp.h"
#include "ide/main/ToolWindowRegistration.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/MenuBarEntries.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpWindows.h"
#include "ide/widgets/VindleAction.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Stands in for the browser so that no page is opened. The two ways of asking for one are kept
// apart: showHelpURL() fills pages, which the F1 test reads, and showURL() fills shown, which the
// Quick Links test reads.
class RecordingBrowser : public BrowserService {
public:
    void showHelpURL(const QString& url, const QStringList&) override { pages.append(url); }
    void showURL(const QString& url) override { shown.append(url); }
    QString currentURL() const override { return {}; }
    QStringList pages;
    QStringList shown;
};

// Every test gets a fresh fixture, so its installation folder, recorded pages and questions start
// empty. SetUp() only prepares the folder and the services. Each test calls start() itself and
// checks the window for null before using it.
class HelpManual : public ::testing::Test {
protected:
    void SetUp() override
    {
        programinstallation::emptySettingsHome();
        // A failed copy ends SetUp() here and GoogleTest skips the test body, but TearDown() still
        // runs.
        ASSERT_TRUE(programinstallation::copyInto(install.path(),
            QStringLiteral(ORV_BUILD_DIR "/bin/vindle.xml"), QStringLiteral("bin/vindle.xml")));
        programinstallation::copyManual(install.path());
        // A question asked by the shell is answered at once with its first button, so no test
        // waits for a user. The caption and text are kept, which lets a test show that nothing was
        // asked. A question must bring at least one button, since first() needs one.
        setShellAnswer([this](const ShellQuestion& question) {
            questions.append(question.caption + QStringLiteral(": ") + question.text);
            return question.buttons.first();
        });
        VindleCodeEdit::defineEditorSettings();
        registerProgramToolWindows();
        ShellServices::setBrowser(&browser);
    }
    void TearDown() override
    {
        // The answer function captures this fixture and the browser is one of its members, so both
        // are unhooked before the members are destroyed.
        setShellAnswer({});
        ShellServices::setBrowser(nullptr);
    }
    QString html() const { return install.filePath(QStringLiteral("html")); }
    // Runs the start-up on the prepared folder. The cast from qApp is unchecked, so the test
    // program's application object has to be a VindleApplication. The StartUp is held by the
    // fixture and so outlives the test body that uses the window.
    VindleWindow* start()
    {
        startUp
            = std::make_unique<StartUp>(QStringList { QStringLiteral("orvane") }, install.path());
        return startUp->run(static_cast<VindleApplication*>(qApp));
    }
    static QString pageOf(const QString& url)
    {
        const QString path = QUrl(url).isLocalFile() ? QUrl(url).toLocalFile() : url;
        return path.section(QLatin1Char('#'), 0, 0);
    }

    // Members are destroyed in reverse order, so startUp goes first, while the folder, the browser
    // and the question list still exist. Keep startUp last.
    QTemporaryDir install;
    RecordingBrowser browser;
    QStringList questions;
    std::unique_ptr<StartUp> startUp;
};

} // namespace

TEST_F(HelpManual, TheContentsListTheChaptersAndSearchFindsTheLinker)
{
    ASSERT_TRUE(QFileInfo::exists(html() + QStringLiteral("/contents.xml")))
        << "the build writes the manual into html/";
    VindleWindow* window = start();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(QFileInfo::exists(html() + QStringLiteral("/contents.bin")))
        << "the first start makes the help cache";

    auto* contents = window->findChild<HelpContentsList*>();
    ASSERT_NE(contents, nullptr);
    ASSERT_EQ(contents->topLevelItemCount(), 1);
    QTreeWidgetItem* manual = contents->topLevelItem(0);
    EXPECT_EQ(manual->text(0), QStringLiteral("Orvane for MSP430"));
    QStringList chapters;
    // Only the direct children of the manual's root are chapters here; deeper topics are not
    // collected.
    for (int i = 0; i < manual->childCount(); ++i)
        chapters.append(manual->child(i)->text(0));
    for (const char* chapter :
        { "Getting started", "The IDE", "The tools", "What the system does not do", "License" })
        EXPECT_TRUE(chapters.contains(QString::fromUtf8(chapter)))
            << chapter << " in " << chapters.join(", ").toStdString();

    auto* search = window->findChild<HelpSearchWindow*>();
    ASSERT_NE(search, nullptr);
    // The search is driven by setting the text and calling the click handler directly, so this
    // test needs no focus or active window.
    search->setText(QStringLiteral("ostrel"));
    search->searchClicked();
    QStringList found;
    // The iterator walks the whole tree, so a topic nested below another one is found too.
    for (QTreeWidgetItemIterator it(search->topicList()); *it; ++it)
        found.append((*it)->text(0));
    EXPECT_TRUE(found.contains(QStringLiteral("ostrel: the linker")))
        << found.join(", ").toStdString();
    // Neither the start nor the search may have raised a question. Without this check the
    // automatic answer would hide one.
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
}

TEST_F(HelpManual, F1InEveryWindowWithAHelpNameOpensItsPage)
{
    VindleWindow* window = start();
    ASSERT_NE(window, nullptr);
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // checks below depend on this wait.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // Every "$" name the running main window holds has its page.
    QStringList names;
    // The search covers all descendants, not only widgets, and takes each name once. The "$" is
    // dropped for the file name, so an object called "$sample" needs html/sample.htm.
    for (QObject* object : window->findChildren<QObject*>()) {
        const QString name = object->objectName();
        if (name.startsWith(QLatin1Char('$')) && !names.contains(name))
            names.append(name);
    }
    ASSERT_GE(names.size(), 10) << names.join(' ').toStdString();
    for (const QString& name : names)
        EXPECT_TRUE(QFileInfo::exists(html() + QLatin1Char('/') + name.mid(1) + ".htm"))
            << "no page for " << name.toStdString();

    // F1 with the focus in each window that can take it leads to that page.
    int pressed = 0;
    int shown = 0;
    QStringList unfocused;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->objectName().startsWith(QLatin1Char('$')))
            continue;
        window->focusWindow(widget);
        QApplication::processEvents();
        // Visibility is read only after focusWindow() and a round of events. A window still hidden
        // then is left out of both counts.
        if (!widget->isVisible())
            continue;
        ++shown;
        // The focus where a click would put it: the window, or the first part of it that
        // takes the focus.
        QWidget* focus = QApplication::focusWidget();
        // isAncestorOf() is false for the widget itself, so a window that holds the focus directly
        // needs its own comparison.
        if (!focus || (focus != widget && !widget->isAncestorOf(focus))) {
            QList<QWidget*> parts { widget };
            parts += widget->findChildren<QWidget*>();
            for (QWidget* part : parts) {
                if (part->isVisible() && part->focusPolicy() != Qt::NoFocus) {
                    part->setFocus(Qt::MouseFocusReason);
                    break;
                }
            }
            QApplication::processEvents();
            focus = QApplication::focusWidget();
        }
        // A window that still has no focus is noted and skipped. It was already counted in shown,
        // so the comparison after the loop fails and lists its name.
        if (!focus || (focus != widget && !widget->isAncestorOf(focus))) {
            unfocused.append(widget->objectName());
            continue;
        }
        // Cleared for each window, so that the size of 1 below means this key press opened exactly
        // one page. Zero or two pages end the test at that window.
        browser.pages.clear();
        QTest::keyClick(focus, Qt::Key_F1);
        ++pressed;
        ASSERT_EQ(browser.pages.size(), 1) << widget->objectName().toStdString();
        const QString page = pageOf(browser.pages.first());
        // The leading slash makes the whole file name count: for "$sample", "/html/sample.htm"
        // passes and "/html/mysample.htm" does not.
        EXPECT_TRUE(page.endsWith(QLatin1Char('/') + widget->objectName().mid(1) + ".htm"))
            << widget->objectName().toStdString() << " opened " << page.toStdString();
        EXPECT_TRUE(QFileInfo::exists(page)) << page.toStdString();
    }
    EXPECT_EQ(pressed, shown) << "shown windows that took no focus: "
                              << unfocused.join(' ').toStdString();
    // The equality above would also hold for 0 and 0, so a lower bound makes sure that windows
    // were really tried.
    EXPECT_GE(pressed, 10);
}

TEST_F(HelpManual, TheAboutBoxHasTheLicensePage)
{
    VindleWindow* window = start();
    ASSERT_NE(window, nullptr);
    QStringList tabs;
    QString licence;
    // The timer is set before the action is triggered because a modal dialog keeps trigger() from
    // returning. The dialog's own event loop then runs this function, which reads the box and
    // rejects it so that the test goes on. If no dialog is up, tabs and licence stay empty and the
    // checks below fail.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto* pages = dialog->findChild<QTabWidget*>()) {
            for (int i = 0; i < pages->count(); ++i)
                tabs.append(pages->tabText(i));
        }
        if (auto* text = dialog->findChild<QTextBrowser*>(QStringLiteral("about-dialog-license")))
            licence = text->toPlainText();
        dialog->reject();
    });
    auto* about = window->findChild<QAction*>(QStringLiteral("HelpAbout"));
    ASSERT_NE(about, nullptr);
    about->trigger();
    EXPECT_TRUE(tabs.contains(QStringLiteral("License"))) << tabs.join(", ").toStdString();
    EXPECT_TRUE(licence.contains(QStringLiteral("without any warranty"))) << licence.toStdString();

    // The terms the installer shows, word for word, under the IDE's product name where the
    // installer gives its own.
    QFile installer(QStringLiteral(ORV_SOURCE_DIR "/installer/data/License.htm"));
    ASSERT_TRUE(installer.open(QIODevice::ReadOnly));
    QTextDocument terms;
    terms.setHtml(QString::fromLatin1(installer.readAll()));
    // Both texts are compared with their white space collapsed, so different line breaks or
    // indents in the two layouts do not matter.
    QString installed = terms.toPlainText().simplified();
    // Checked before the replacement, which would silently change nothing if the installer's terms
    // no longer held this name.
    EXPECT_TRUE(installed.contains(QStringLiteral("Halvex for MSP430"))) << installed.toStdString();
    installed.replace(QStringLiteral("Halvex for MSP430"), QStringLiteral("Orvane for MSP430"));
    // The box may hold more than the installer's terms, such as the libraries checked next, so
    // this looks for containment and not equality.
    EXPECT_TRUE(licence.simplified().contains(installed))
        << "About box:\n"
        << licence.simplified().toStdString() << "\ninstaller:\n"
        << installed.toStdString();
    for (const char* library : { "zlib", "libusb", "libX11", "Qt 6" })
        EXPECT_TRUE(licence.contains(QLatin1String(library))) << library;
}

TEST_F(HelpManual, TheIndexHoldsWordsAndNoCodeTokens)
{
    VindleWindow* window = start();
    ASSERT_NE(window, nullptr);
    auto* index = window->findChild<HelpIndexWindow*>();
    ASSERT_NE(index, nullptr);
    HelpIndexList* keywords = index->indexList();
    // An empty list would pass the loop below without a single check, so the size is required
    // first.
    ASSERT_GT(keywords->topLevelItemCount(), 500);
    // A keyword starts with a letter and goes on with letters, digits and underscores.
    static const QRegularExpression word(QStringLiteral("^[a-z][a-z0-9_]*$"));
    QStringList tokens;
    // The pattern has lower-case letters only, so a keyword such as "Start" counts as a token,
    // just as "0x200" does.
    for (int i = 0; i < keywords->topLevelItemCount(); ++i)
        if (!word.match(keywords->topLevelItem(i)->text(0)).hasMatch())
            tokens.append(keywords->topLevelItem(i)->text(0));
    EXPECT_TRUE(tokens.isEmpty()) << tokens.join(' ').toStdString();
    for (const char* known : { "ostrel", "breakpoint", "simulator" })
        EXPECT_NE(index->findKeyword(QLatin1String(known)), nullptr) << known;
}

// The index holds every word of the pages, the words they show in code among them (a
// directive, an option, an example's function): a reader looks a word up as the source or
// the command line writes it. Only the index's stop words are left out: single letters,
// words that start with a digit or hold a sign, and the licence's library names.
TEST_F(HelpManual, TheIndexHoldsEveryWordOfThePagesTheirCodeIncluded)
{
    VindleWindow* window = start();
    ASSERT_NE(window, nullptr);
    auto* index = window->findChild<HelpIndexList*>();
    ASSERT_NE(index, nullptr);
    QSet<QString> keywords;
    for (int i = 0; i < index->topLevelItemCount(); ++i)
        keywords.insert(index->topLevelItem(i)->text(0));
    // This counts distinct keywords, since the set has already merged duplicates.
    ASSERT_GE(keywords.size(), 500);
    for (const char* word : { "loader", "breakpoint", "ostrel", "solution", "bss", "rseg", "org",
             "dw", "equ", "opt", "noopt", "settargetproperty" })
        EXPECT_TRUE(keywords.contains(QLatin1String(word))) << word;
    for (const char* stop : { "libqt6core", "projectit", "0x200", "r" })
        EXPECT_FALSE(keywords.contains(QLatin1String(stop))) << stop;

    // The words of the pages, read by an XML reader: text and code alike.
    QSet<QString> words;
    // Signs such as "/" and "#" belong to a word here, so that a token stays whole and can be
    // dropped whole later. "bin/sample.xml" gives "bin/sample", which the kept pattern rejects,
    // and "xml", which it accepts.
    const auto isWordCharacter = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || QStringLiteral("!#$%&/@\\_").contains(c);
    };
    for (QDirIterator it(html(), { QStringLiteral("*.htm") }, QDir::Files); it.hasNext();) {
        QFile page(it.next());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&page);
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isCharacters())
                continue;
            QString word;
            // The added space ends the last word of each text run. Words therefore never join
            // across a tag: "one<b>two</b>" gives "one" and "two".
            for (const QChar c : reader.text().toString() + QLatin1Char(' ')) {
                if (isWordCharacter(c)) {
                    word += c;
                } else if (!word.isEmpty()) {
                    // Lower case matches the form of the keywords: "SetTargetProperty" on a page
                    // is looked up as "settargetproperty".
                    words.insert(word.toLower());
                    word.clear();
                }
            }
        }
        // A page that is not well-formed ends the reading loop early. Without this check its
        // remaining words would go untested.
        ASSERT_FALSE(reader.hasError()) << page.fileName().toStdString();
    }
    // The "+" asks for at least two characters, which leaves out single letters.
    static const QRegularExpression kept(QStringLiteral("^[a-z][a-z0-9_]+$"));
    // Words starting with "lib" are stopped unless "rar" follows: "libusb" is dropped, while
    // "library" and "librarian" must be in the index.
    static const QRegularExpression stopped(QStringLiteral("^lib(?!rar)|^projectit$"));
    QStringList missing;
    for (const QString& word : std::as_const(words))
        if (kept.match(word).hasMatch() && !stopped.match(word).hasMatch()
            && !keywords.contains(word))
            missing << word;
    // A QSet has no fixed order, so the list is sorted to keep the failure message readable and
    // comparable between runs.
    missing.sort();
    EXPECT_TRUE(missing.isEmpty())
        << missing.size()
        << " words of the pages not in the index: " << missing.join(' ').toStdString();
    // The other direction uses the unfiltered words: each keyword has to occur on some page, which
    // catches entries left from text that is gone.
    QStringList foreign;
    for (const QString& keyword : std::as_const(keywords))
        if (!words.contains(keyword))
            foreign << keyword;
    EXPECT_TRUE(foreign.isEmpty())
        << foreign.size() << " keywords on no page: " << foreign.join(' ').toStdString();
}

TEST_F(HelpManual, TheHelpMenuHoldsTheManualsQuickLinks)
{
    VindleWindow* window = start();
    ASSERT_NE(window, nullptr);
    QMenu* help = menubar::menuBarMenu(window, QStringLiteral("Help"));
    ASSERT_NE(help, nullptr);
    QMenu* links = nullptr;
    for (QAction* entry : help->actions())
        if (entry->menu() && entry->menu()->objectName() == QLatin1String("QuickLinksMenu"))
            links = entry->menu();
    ASSERT_NE(links, nullptr) << "the Help menu has the Quick Links";
    // The menu is not opened here, so the signal that precedes its showing is sent by hand, for
    // entries that are filled in only then.
    emit links->aboutToShow();
    QStringList titles;
    QAction* started = nullptr;
    for (QAction* link : links->actions()) {
        // The "&" that marks a shortcut letter is removed, so "&Getting started" compares as
        // "Getting started".
        titles.append(link->text().remove(u'&'));
        if (titles.last() == QLatin1String("Getting started"))
            started = link;
    }
    // Compares the complete list, so an extra, missing or reordered link fails.
    EXPECT_EQ(titles, QStringList({ "Orvane for MSP430", "Getting started" }));
    ASSERT_NE(started, nullptr);
    // The count is taken just before the click, so addresses shown earlier do not disturb the
    // check for exactly one new one.
    const qsizetype before = browser.shown.size();
    started->trigger();
    ASSERT_EQ(browser.shown.size(), before + 1);
    EXPECT_TRUE(browser.shown.last().endsWith(QLatin1String("getting_started.htm")))
        << browser.shown.last().toStdString();
}
