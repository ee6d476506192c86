#include "ide/toolwindows/WindowsWindow.h"

#include "FindTestSupport.h"

#include "ide/widgets/VindleAction.h"

#include "core/EnvironmentSettings.h"

#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A document without line count or size, as a binary or memory-map view is.
class BinaryDocument : public QWidget, public Edit {
public:
    explicit BinaryDocument(QWidget* parent, const QString& path)
        : QWidget(parent)
        , path_(path)
    {
    }
    Path path() const override { return Path(path_); }
    void setModState(ModState, bool) override { }
    bool load(const Path&) override { return true; }
    bool isModified() const override { return false; }
    bool isReadOnly() const override { return false; }
    bool save() override { return true; }
    // Records the request before answering, so a refused close counts too.
    bool close(bool) override
    {
        closes << path_;
        return !refuses;
    }
    void setCaption(const QString&) override { }
    bool isCommandEnabled(int) const override { return true; }

    bool refuses = false;
    // Shared by all instances and kept between tests; clear it before counting.
    static inline QStringList closes;

private:
    QString path_;
};

class WindowsWindowTest : public ::testing::Test {
protected:
    WindowsWindowTest()
    {
        settings.defineProperties(QStringLiteral("/opt/orvane"));
        // In these tests 0 gives the list grouped by file type and 1 the flat one.
        settings.windowsListGrouping->setValue(0);
        settings.windowsListShowSizes->setValue(true);
    }
    ~WindowsWindowTest() override
    {
        // Stored values would otherwise carry over into the next test.
        settings.windowsListGrouping->remove();
        settings.windowsListShowSizes->remove();
        settings.windowsListShowSortIndicator->remove();
    }

    // The file is written before the host opens it, and the editor then joins the documents that
    // the list window shows.
    CodeEdit* open(const QString& name, const QByteArray& bytes)
    {
        writeFile(temp.path() + QLatin1Char('/') + name, bytes);
        CodeEdit* editor = host.open(temp.path() + QLatin1Char('/') + name);
        host.documents << editor;
        return editor;
    }
    // "group/name|lines|size" for every row, in list order.
    QStringList rows(const WindowsWindow& window) const
    {
        QStringList texts;
        QTreeWidget* list = window.listView();
        for (int t = 0; t < list->topLevelItemCount(); ++t) {
            QTreeWidgetItem* top = list->topLevelItem(t);
            auto row = [](QTreeWidgetItem* item, const QString& prefix) {
                return prefix + item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|')
                    + item->text(2);
            };
            // A top-level row without children is a document of the flat list and gets no group
            // prefix; a row with children is a folder, and only its children are reported.
            if (top->childCount() == 0)
                texts << row(top, QString());
            for (int c = 0; c < top->childCount(); ++c)
                texts << row(top->child(c), top->text(0) + QLatin1Char('/'));
        }
        return texts;
    }

    EnvironmentSettings settings;
    MainWindowDouble host;
    QTemporaryDir temp;
};

} // namespace

TEST_F(WindowsWindowTest, GroupsDocumentsByFileTypeWithTheirLinesAndSizes)
{
    // 1233 two-byte lines and a final "x" make 1234 lines and 2467 bytes, which is about 2.4 KB
    // and shows as 3 KB.
    QByteArray thousand = QByteArray("x\n").repeated(1233) + "x";
    CodeEdit* main = open(QStringLiteral("main.c"), thousand);
    open(QStringLiteral("util.h"), "");
    // The empty line after the final newline counts, so this file has 2 lines. The empty util.h
    // has 1 line and 0 KB.
    open(QStringLiteral("start.s43"), "a\n");
    // The upper-case extension still has to land among the text files.
    CodeEdit* readme = open(QStringLiteral("readme.TXT"), "text\n");
    host.documents << new BinaryDocument(&host.window, temp.path() + QStringLiteral("/image.bin"));
    // Typing marks the document as modified, which adds " *" to its name in the list.
    QTest::keyClick(main, Qt::Key_Y);
    ASSERT_TRUE(main->isModified());
    // Set before the window exists, because the active document is the row selected at the start.
    host.activeDocument = readme;

    WindowsWindow window;
    EXPECT_EQ(window.objectName(), "windows-dialog");
    EXPECT_EQ(rows(window),
        QStringList({ "C Header Files/util.h|1 |0 KB ", "C Source Files/main.c *|1,234 |3 KB ",
            "Other Files/image.bin||", "Other Files/start.s43|2 |1 KB ",
            "Text Files/readme.TXT|2 |1 KB " }))
        << rows(window).join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(window.selectedEditors(), QList<Edit*>({ readme }));
    EXPECT_TRUE(window.activateCommand()->isEnabled());
    EXPECT_TRUE(window.closeCommand()->isEnabled());

    // A second selected row leaves only saving and closing.
    window.listView()->topLevelItem(0)->child(0)->setSelected(true);
    EXPECT_FALSE(window.activateCommand()->isEnabled());
    EXPECT_TRUE(window.saveCommand()->isEnabled());
    EXPECT_EQ(window.selectedEditors().size(), 2);

    // Closing the last document of a group removes its folder at the next refresh.
    host.documents.removeOne(readme);
    window.refresh();
    EXPECT_EQ(window.listView()->topLevelItemCount(), 3);

    // The flat list, and the sizes switched off.
    window.sortAlphabetically();
    EXPECT_FALSE(window.isGrouped());
    EXPECT_TRUE(window.sortAlphabeticallyCommand()->isChecked());
    // Without folders, the four remaining documents are themselves the top-level rows.
    EXPECT_EQ(window.listView()->topLevelItemCount(), 4);
    EXPECT_EQ(window.listView()->topLevelItem(0)->text(0), "image.bin");
    window.sizesCommand()->setChecked(false);
    EXPECT_EQ(settings.windowsListShowSizes->toBool(), false);
    // Switching sizes off drops the line count column as well, leaving just the name.
    EXPECT_EQ(window.listView()->columnCount(), 1);
    window.sizesCommand()->setChecked(true);
    EXPECT_EQ(window.listView()->headerItem()->text(2), "Size");
}

TEST_F(WindowsWindowTest, EmptyListOffersNothingAndTheStoredIndicatorShows)
{
    settings.windowsListShowSortIndicator->setValue(true);
    WindowsWindow window;
    EXPECT_EQ(window.listView()->topLevelItemCount(), 0);
    EXPECT_FALSE(window.activateCommand()->isEnabled());
    EXPECT_FALSE(window.saveCommand()->isEnabled());
    EXPECT_FALSE(window.closeCommand()->isEnabled());
    EXPECT_TRUE(window.listView()->header()->isSortIndicatorShown());
    EXPECT_TRUE(window.sortIndicatorCommand()->isChecked());
}

TEST_F(WindowsWindowTest, CloseStopsAtTheFirstRefusalAndLinesSortByNumber)
{
    // Compared as text, "1,234" would come before "2"; the column has to compare the numbers.
    open(QStringLiteral("long.c"), QByteArray("x\n").repeated(1233) + "x");
    open(QStringLiteral("short.c"), "x\ny");
    QList<BinaryDocument*> views;
    for (const char* name : { "a.bin", "b.bin", "c.bin" }) {
        views << new BinaryDocument(&host.window, temp.path() + QLatin1Char('/') + name);
        host.documents << views.back();
    }
    // The flat list makes each document a top-level row, which the indexes below depend on.
    settings.windowsListGrouping->setValue(1);
    WindowsWindow window;
    QTreeWidget* list = window.listView();
    list->sortItems(1, Qt::AscendingOrder);
    QStringList order;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        order << list->topLevelItem(i)->text(0);
    // The three binary documents have no line count and take the first three places, so the
    // comparison starts after them.
    EXPECT_EQ(order.mid(3), QStringList({ "short.c", "long.c" })) << "2 lines before 1,234";

    // By name, the three .bin documents come first, so rows 0 to 2 are a, b and c.
    list->sortItems(0, Qt::AscendingOrder);
    views[1]->refuses = true;
    BinaryDocument::closes.clear();
    for (int i = 0; i < 3; ++i)
        list->topLevelItem(i)->setSelected(true);
    window.closeCommand()->trigger();
    // a.bin closes and b.bin refuses, which makes two requests; c.bin is not asked.
    EXPECT_EQ(BinaryDocument::closes.size(), 2) << "c.bin stays open";
}

// The size column rounds up to whole kilobytes: a file of exactly 1 KB shows as 1 KB, one
// byte more as 2 KB.
TEST_F(WindowsWindowTest, SizesRoundUpToWholeKilobytes)
{
    open(QStringLiteral("one.s43"), QByteArray(1024, 'x'));
    open(QStringLiteral("more.s43"), QByteArray(1025, 'x'));
    // An exact multiple gains nothing: 2048 bytes stay at 2 KB, the same as 1025 bytes.
    open(QStringLiteral("two.s43"), QByteArray(2048, 'x'));
    WindowsWindow window;
    EXPECT_EQ(rows(window),
        QStringList({ "Other Files/more.s43|1 |2 KB ", "Other Files/one.s43|1 |1 KB ",
            "Other Files/two.s43|1 |2 KB " }))
        << rows(window).join(QLatin1Char(';')).toStdString();
}
