/*
 * Checks that the rows of an object tree mirror a QObject hierarchy and that commands on rows act
 * on the objects behind them. Each test starts from one small tree with its modified flag cleared,
 * so a flag seen later comes from the test's own steps. Copy, paste, drop, save and load go
 * through XML in which an element is named after a class and its attributes are properties;
 * makeObject turns the elements back into objects. The tree owns its objects unless
 * setOwnObjects(false) is called. The clipboard and the dialog runner are process-wide, so tests
 * have to leave them empty.
 */
#include "ide/widgets/ObjectTree.h"
#include "core/HException.h"
#include "core/ObjectTreeObject.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A target as the target window holds them: the library it would load is only a text here.
class TestTarget : public ObjectTreeObject {
    Q_OBJECT
    Q_PROPERTY(QString libraryPath MEMBER libraryPath)
    Q_PROPERTY(int speed MEMBER speed)

public:
    // The text given to the base class is what the tree shows in its second column.
    explicit TestTarget(QObject* parent = nullptr)
        : ObjectTreeObject(parent, "Test Target")
    {
    }

    QString libraryPath;
    int speed = 0;
};

// Decides which classes XML can bring to life. The match is exact, and null makes paste skip the
// element, so a class missing here cannot be created from clipboard data.
QObject* makeObject(const char* className, QObject* parent)
{
    if (qstrcmp(className, "ObjectTreeFolder") == 0)
        return new ObjectTreeFolder(parent);
    if (qstrcmp(className, "TestTarget") == 0)
        return new TestTarget(parent);
    return nullptr;
}

// The parent is passed to the constructor, before name and library are set, so a tree that watches
// the parent meets a child still without a name. With a null parent the caller must hand the
// object to a tree or delete it.
TestTarget* makeTarget(QObject* parent, const QString& name, const QString& library = {})
{
    auto* target = new TestTarget(parent);
    target->setObjectName(name);
    target->libraryPath = library;
    return target;
}

ObjectTreeFolder* makeFolder(QObject* parent, const QString& name)
{
    auto* folder = new ObjectTreeFolder(parent);
    folder->setObjectName(name);
    return folder;
}

// Returns an empty array both for an empty clipboard and for data of another type.
QByteArray clipboardBytes()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data ? data->data(QString::fromLatin1(objectDragMimeType)) : QByteArray();
}

void setClipboardBytes(const QByteArray& bytes, const QString& type = objectDragMimeType)
{
    auto* data = new QMimeData;
    data->setData(type, bytes);
    // The clipboard takes ownership of the data.
    QApplication::clipboard()->setMimeData(data);
}

// Wraps elements the way the tree writes them to the clipboard. The zero byte is added as a single
// char, because a string literal is read just up to its first zero. Tests that need a document
// without it use chopped(1).
QByteArray dragDocument(const QByteArray& elements)
{
    return "<!DOCTYPE Object_Drag_Store>\n<objects>" + elements + "</objects>\n" + '\0';
}

// Folders/Board (a target in a folder), Folders/Inner/Chip, and a top-level target Solo.
class ObjectTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Folder rows draw their pictures from the embedded images, so these are installed before
        // the tree is filled.
        installEmbeddedImages();
        QApplication::clipboard()->clear();
        tree = std::make_unique<ObjectTree>(makeObject, nullptr);
        folders = makeFolder(nullptr, QStringLiteral("Folders"));
        // The whole branch is built before it is inserted, so its rows exist right after
        // insertObject, without a run of the event loop.
        board = makeTarget(folders, QStringLiteral("Board"), QStringLiteral("/opt/board.so"));
        inner = makeFolder(folders, QStringLiteral("Inner"));
        chip = makeTarget(inner, QStringLiteral("Chip"));
        solo = makeTarget(nullptr, QStringLiteral("Solo"));
        tree->insertObject(folders, nullptr);
        tree->insertObject(solo, nullptr);
        tree->setModified(false);
    }

    void TearDown() override
    {
        // Deletes the objects too, as long as the tree still owns them.
        tree->clear();
        QApplication::clipboard()->clear();
    }

    void select(QObject* object)
    {
        ObjectTreeItem* item = tree->findItem(object);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_NE(item, nullptr);
        tree->setCurrentItem(item);
    }

    std::unique_ptr<ObjectTree> tree;
    ObjectTreeFolder* folders = nullptr;
    TestTarget* board = nullptr;
    ObjectTreeFolder* inner = nullptr;
    TestTarget* chip = nullptr;
    TestTarget* solo = nullptr;
};

TEST_F(ObjectTreeTest, RowsShowNamesTypesAndTheObjectHierarchy)
{
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    EXPECT_EQ(top->text(0), "Folders");
    EXPECT_EQ(top->text(1), "Folder");
    // Children appear in the order they were made, Board first and Inner second. Other tests rely
    // on these positions.
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->text(0), "Board");
    EXPECT_EQ(top->child(0)->text(1), "Test Target");
    EXPECT_EQ(top->child(1)->child(0)->text(0), "Chip");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Solo");
    EXPECT_EQ(tree->topLevelObjects(), (QObjectList { folders, solo }));
    // Only folders take drops.
    EXPECT_TRUE(top->flags() & Qt::ItemIsDropEnabled);
    EXPECT_FALSE(top->child(0)->flags() & Qt::ItemIsDropEnabled);
    EXPECT_TRUE(top->child(0)->flags() & Qt::ItemIsDragEnabled);
}

TEST_F(ObjectTreeTest, RowsFollowChildrenMadeRemovedAndDestroyed)
{
    // Made with its parent: the row comes once the object is fully made.
    auto* late = makeTarget(inner, QStringLiteral("Late"));
    // Delivers the pending work that adds the row; before this the new child need not have one.
    QCoreApplication::processEvents();
    ObjectTreeItem* lateItem = tree->findItem(late);
    ASSERT_NE(lateItem, nullptr);
    EXPECT_EQ(lateItem->parent(), tree->findItem(inner));
    EXPECT_EQ(lateItem->text(1), "Test Target");

    // The row goes at once, without the event loop. The object has no parent from here on, so the
    // test deletes it.
    late->setParent(nullptr);
    EXPECT_EQ(tree->findItem(late), nullptr);
    delete late;

    // Takes Chip along, so Folders goes from two rows to one.
    delete inner;
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 1);
    delete solo;
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

TEST_F(ObjectTreeTest, ClassFilterHidesOtherObjects)
{
    // The filter accepts subclasses: the folder and the target both pass as ObjectTreeObject,
    // while a bare QObject does not.
    ObjectTree filtered(makeObject, "ObjectTreeObject");
    auto* folder = makeFolder(nullptr, QStringLiteral("F"));
    auto* plain = new QObject(folder);
    plain->setObjectName(QStringLiteral("plain"));
    makeTarget(folder, QStringLiteral("T"));
    ASSERT_TRUE(filtered.insertObject(folder, nullptr));
    ASSERT_EQ(filtered.topLevelItemCount(), 1);
    // The folder has two children, but the hidden one gets no row. It stays alive as a child of
    // the folder.
    ASSERT_EQ(filtered.topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(filtered.topLevelItem(0)->child(0)->text(0), "T");
    EXPECT_EQ(filtered.findItem(plain), nullptr);

    // At top level a hidden object would have nothing to keep it.
    QObject stray;
    EXPECT_FALSE(filtered.insertObject(&stray, nullptr));
    EXPECT_EQ(filtered.topLevelItemCount(), 1);
    filtered.clear();
}

TEST_F(ObjectTreeTest, CopyPutsOneObjectsDocumentEndingInOneZeroByteOnTheClipboard)
{
    select(board);
    tree->copy();
    const QByteArray bytes = clipboardBytes();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes.back(), '\0');
    // With the last byte checked above, a count of one rules out a zero anywhere inside the
    // document.
    EXPECT_EQ(bytes.count('\0'), 1);

    QDomDocument doc;
    // The final zero byte is not XML and has to be cut off before parsing.
    ASSERT_TRUE(doc.setContent(QString::fromUtf8(bytes.chopped(1))));
    EXPECT_EQ(doc.doctype().name(), "Object_Drag_Store");
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), "objects");
    ASSERT_EQ(root.childNodes().count(), 1);
    const QDomElement element = root.firstChildElement();
    EXPECT_EQ(element.tagName(), "TestTarget");
    EXPECT_EQ(element.attribute("objectName"), "Board");
    EXPECT_EQ(element.attribute("libraryPath"), "/opt/board.so");

    const QMimeData* data = QApplication::clipboard()->mimeData();
    // formats() names just the tree's own type, while a direct question for plain text is still
    // answered with yes.
    EXPECT_EQ(data->formats(), QStringList { "tavolen.object.xml" });
    EXPECT_TRUE(data->hasFormat("text/plain"));
    EXPECT_TRUE(tree->canPaste());
    // Copying changes nothing in the tree.
    EXPECT_FALSE(tree->isModified());
    EXPECT_EQ(board->parent(), folders);
}

TEST_F(ObjectTreeTest, PasteLandsInTheNearestFolderOrAtTopLevel)
{
    // Copying from a second tree keeps the copied object out of the tree under test, so a pasted
    // object cannot be mistaken for it.
    ObjectTree source(makeObject, nullptr);
    auto* original = makeTarget(nullptr, QStringLiteral("Copied"), QStringLiteral("/lib/x.so"));
    source.insertObject(original, nullptr);
    source.setCurrentItem(source.findItem(original));
    source.copy();

    struct Case {
        const char* name;
        QObject* selected;
        QObject* expectedParent;
    };
    // Board lies in Folders, so the copy becomes a child of Folders, next to Board. Solo has no
    // folder above it, so its copy lands at top level.
    const Case cases[] = {
        { "no selection", nullptr, nullptr },
        { "a folder", inner, inner },
        { "a target in a folder", board, folders },
        { "a target deep in folders", chip, inner },
        { "a top-level target", solo, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are cleared, since a current row may remain without a selection and would still
        // steer the paste.
        tree->clearSelection();
        tree->setCurrentItem(nullptr);
        if (c.selected)
            select(c.selected);
        // Taken anew for each case, because objects pasted earlier stay in the tree.
        const QObjectList before = tree->topLevelObjects();
        tree->paste();

        QObject* pasted = nullptr;
        if (c.expectedParent) {
            pasted = c.expectedParent->children().last();
        } else {
            ASSERT_EQ(tree->topLevelObjects().size(), before.size() + 1);
            pasted = tree->topLevelObjects().last();
        }
        EXPECT_NE(pasted, original);
        EXPECT_EQ(pasted->objectName(), "Copied");
        // Compared as QByteArray to match the characters and not the pointers. It also backs the
        // cast on the next line.
        EXPECT_EQ(pasted->metaObject()->className(), QByteArray("TestTarget"));
        EXPECT_EQ(static_cast<TestTarget*>(pasted)->libraryPath, "/lib/x.so");
        ObjectTreeItem* item = tree->findItem(pasted);
        ASSERT_NE(item, nullptr);
        if (c.expectedParent)
            EXPECT_EQ(item->parent(), tree->findItem(c.expectedParent));
        else
            EXPECT_EQ(item->parent(), nullptr);
        EXPECT_TRUE(tree->isModified());
    }
    source.clear();
}

TEST_F(ObjectTreeTest, PastingOntoTheCopiedObjectItselfIsRefused)
{
    // Two copies in a row, so that the data of the first is released after the second has taken
    // its place.
    select(solo);
    tree->copy();
    select(inner);
    tree->copy();
    // The newer copy names the object, though the older one left the clipboard after it.
    EXPECT_FALSE(tree->drop(tree->findItem(inner), QApplication::clipboard()->mimeData()));
    // The one child is Chip, so nothing was added.
    EXPECT_EQ(inner->children().size(), 1);
    EXPECT_FALSE(tree->isModified());

    // Onto anything else the same data goes in.
    EXPECT_TRUE(tree->drop(tree->findItem(folders), QApplication::clipboard()->mimeData()));
    // Board, Inner and the new copy of Inner make three.
    EXPECT_EQ(folders->children().size(), 3);
}

TEST_F(ObjectTreeTest, ForeignClipboardDataMakesOnlyKnownClassesWithDeclaredProperties)
{
    // One outer folder with 300 nested inside it makes 301 levels of folders.
    QByteArray deep = "<ObjectTreeFolder objectName=\"d\">";
    for (int i = 0; i < 300; ++i)
        deep += "<ObjectTreeFolder>";
    for (int i = 0; i < 300; ++i)
        deep += "</ObjectTreeFolder>";
    deep += "</ObjectTreeFolder>";

    struct Case {
        const char* name;
        QByteArray bytes;
        int newTopLevel;
    };
    // QTimer is a real Qt class, but the factory does not know it, so of three elements one row
    // results. The half document loses its last 12 bytes, which are the closing tag of 10, the
    // newline and the zero, so it ends inside a tag. Malformed or too deeply nested input adds
    // nothing at all. A missing zero byte is accepted, and reading stops at a zero if there is
    // one.
    const Case cases[] = {
        { "unknown classes are skipped",
            dragDocument("<QTimer interval=\"1\"/><Loader library=\"/tmp/evil.so\"/>"
                         "<TestTarget objectName=\"Known\" libraryPath=\"/lib/a.so\"/>"),
            1 },
        { "not well-formed", dragDocument("<TestTarget objectName=\"Half\"").chopped(12), 0 },
        { "nested too deeply", dragDocument(deep), 0 },
        { "no zero byte at the end", dragDocument("<TestTarget objectName=\"NoZero\"/>").chopped(1),
            1 },
        { "text after the zero byte is not read",
            dragDocument("<TestTarget objectName=\"First\"/>") + "<garbage", 1 },
        { "empty", QByteArray(), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted in each case, since rows from earlier cases remain.
        const int before = tree->topLevelItemCount();
        setClipboardBytes(c.bytes);
        tree->setCurrentItem(nullptr);
        tree->clearSelection();
        tree->paste();
        EXPECT_EQ(tree->topLevelItemCount(), before + c.newTopLevel);
    }

    // An attribute the class does not declare sets nothing, not even a dynamic property.
    setClipboardBytes(dragDocument("<TestTarget objectName=\"Strict\" loadNow=\"true\"/>"));
    tree->paste();
    QObject* strict = tree->topLevelObjects().last();
    EXPECT_EQ(strict->objectName(), "Strict");
    // Setting an undeclared name through QObject::setProperty would have left a dynamic property
    // here.
    EXPECT_TRUE(strict->dynamicPropertyNames().isEmpty());
    EXPECT_FALSE(strict->property("loadNow").isValid());
}

TEST_F(ObjectTreeTest, DataOfAnotherTypeCannotBePastedAndDropsNothing)
{
    setClipboardBytes("<objects/>", QStringLiteral("text/plain"));
    EXPECT_FALSE(tree->canPaste());
    tree->paste();
    // True comes back although nothing was made. False is what dropping an object onto itself
    // gives.
    EXPECT_TRUE(tree->drop(nullptr, QApplication::clipboard()->mimeData()));
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_FALSE(tree->isModified());
}

TEST_F(ObjectTreeTest, DroppingOntoARowTakesFoldersOnly)
{
    // The rows need a size, open parents and a shown window before visualItemRect can give a
    // usable position for Inner.
    tree->resize(300, 400);
    tree->expandItem(tree->findItem(folders));
    tree->expandItem(tree->findItem(inner));
    showAndActivate(tree.get());
    QMimeData data;
    data.setData(objectDragMimeType, dragDocument("<TestTarget objectName=\"Dropped\"/>"));

    struct Case {
        const char* name;
        QObject* row;
        QObject* expectedParent;
    };
    // Unlike paste, a drop on Board does not move on to the folder around it, and one on empty
    // space does not go to top level. Both are turned down.
    const Case cases[] = {
        { "a folder", inner, inner },
        { "a target", board, nullptr },
        { "empty space", nullptr, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The point for empty space lies 5 pixels above the lower edge of the viewport, below the
        // last row.
        const QPoint at = c.row ? tree->visualItemRect(tree->findItem(c.row)).center()
                                : QPoint(10, tree->viewport()->height() - 5);
        const int rowsBefore = tree->topLevelItemCount();
        // What the drag manager sends as the drag crosses the row and is let go.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Item views receive drag events through their viewport, so that is where the events go.
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &drop);
        EXPECT_EQ(drop.isAccepted(), c.expectedParent != nullptr);
        if (c.expectedParent) {
            EXPECT_EQ(c.expectedParent->children().last()->objectName(), "Dropped");
        } else {
            EXPECT_EQ(tree->topLevelItemCount(), rowsBefore);
            // Still Board and Inner: a drop on the target must not have fallen through to its
            // folder.
            EXPECT_EQ(folders->children().size(), 2);
        }
    }

    // A drag carries the selected object the same way the clipboard does.
    select(chip);
    std::unique_ptr<ObjectDrag> drag(tree->dragObject());
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(ObjectDrag::draggedObject(), chip);
    EXPECT_TRUE(drag->xmlText().contains("objectName=\"Chip\""));
    // The dragged object is known for as long as the drag lives and is forgotten with it.
    drag.reset();
    EXPECT_EQ(ObjectDrag::draggedObject(), nullptr);
}

TEST_F(ObjectTreeTest, AContextMenuRequestWithNoEntriesIsPassedOnAtOnce)
{
    // The tree has two members of this name, one taking a row and one taking an object, so the
    // signal has to be picked by its arguments.
    QSignalSpy requested(
        tree.get(), qOverload<QObject*, const QPoint&>(&ObjectTree::contextMenuRequested));
    tree->contextMenuRequested(tree->findItem(board), QPoint(5, 6), 0);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).value<QObject*>(), board);
    EXPECT_EQ(requested.at(0).at(1).toPoint(), QPoint(5, 6));
    // Outside every row nothing is reported.
    tree->contextMenuRequested(nullptr, QPoint(5, 6), -1);
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(ObjectTreeTest, CutMovesTheObjectToTheClipboard)
{
    select(board);
    ASSERT_TRUE(tree->canCut());
    tree->cut();
    // The whole list is compared, so this also shows that Inner was left alone.
    EXPECT_EQ(folders->children(), QObjectList { inner });
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_TRUE(tree->isModified());

    // Paste builds a new object from the XML; board points to the one that was cut and must not be
    // used any more.
    select(inner);
    tree->paste();
    ASSERT_EQ(inner->children().size(), 2);
    EXPECT_EQ(inner->children().last()->objectName(), "Board");
}

// The filter holds for commands as well: a row that got in past it can be neither taken away by
// cut nor written by save.
TEST_F(ObjectTreeTest, AnObjectOutsideTheFilterIsNeitherCutNorSaved)
{
    ObjectTree filtered(makeObject, "ObjectTreeObject");
    QObject plain;
    plain.setObjectName(QStringLiteral("plain"));
    // A row made by hand, past the filter that insertObject applies.
    auto* item = new ObjectTreeItem(&filtered, &plain);
    filtered.setCurrentItem(item);
    // The object lives on the stack, so the tree must not delete it. The spy would show an
    // attempt.
    QSignalSpy destroyed(&plain, &QObject::destroyed);

    filtered.cut();
    EXPECT_EQ(destroyed.count(), 0);
    EXPECT_EQ(filtered.topLevelItemCount(), 1);
    // A refused cut must not have put anything on the clipboard either.
    EXPECT_FALSE(filtered.canPaste());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("targets.xml"));
    try {
        filtered.save(file, QStringLiteral("Orvane_Target_Definition_File"));
        ADD_FAILURE() << "saved";
    } catch (const HException& e) {
        // The message names the object by its path, which lets the user find it in the tree.
        EXPECT_NE(e.message.find("/plain"), std::string::npos) << e.message;
    }
    // The check comes before writing, so a refused save leaves no partial file behind.
    EXPECT_FALSE(QFile::exists(file));
    // Needed before clear(), which would otherwise delete the object on the stack.
    filtered.setOwnObjects(false);
    filtered.clear();
}

TEST_F(ObjectTreeTest, SavedTreePassesXmllintAndLoadsBackEqual)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.xml"));
    const QString second = dir.filePath(QStringLiteral("second.xml"));
    const QString docType = QStringLiteral("Orvane_Target_Definition_File");
    // Holds the characters with a meaning in XML, so the round trip fails if one is not escaped.
    chip->libraryPath = QStringLiteral("C:/Orvane/targets/<fet> & \"usb\".dll");
    chip->speed = 3;
    tree->save(first, docType);
    EXPECT_FALSE(tree->isModified());

    QProcess lint;
    // Runs xmllint as an outside judge of the file. It has to be installed, or the wait below
    // fails.
    lint.start(QStringLiteral("xmllint"), { QStringLiteral("--noout"), first });
    ASSERT_TRUE(lint.waitForFinished());
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    ObjectTree loaded(makeObject, nullptr);
    loaded.load(first, docType);
    // A load counts as a change, in contrast to a save, which clears the flag.
    EXPECT_TRUE(loaded.isModified());
    ASSERT_EQ(loaded.topLevelItemCount(), 2);
    auto* loadedChip
        = qobject_cast<TestTarget*>(loaded.findObjectByPath(QStringLiteral("/Folders/Inner/Chip")));
    ASSERT_NE(loadedChip, nullptr);
    EXPECT_EQ(loadedChip->libraryPath, chip->libraryPath);
    EXPECT_EQ(loadedChip->speed, 3);
    // Every row is there at once.
    EXPECT_NE(loaded.findItem(loadedChip), nullptr);
    EXPECT_EQ(loaded.topLevelItem(0)->child(1)->child(0)->text(0), "Chip");

    loaded.save(second, docType);
    QFile a(first);
    QFile b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // Equal bytes show that the order of objects and attributes survives a load and a second save.
    EXPECT_EQ(a.readAll(), b.readAll());
    loaded.clear();
}

TEST_F(ObjectTreeTest, LoadFailuresLeaveTheTreeAsItWas)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.xml"));
    // This file is well-formed but carries another document type. With the one cut off inside a
    // tag and the one that does not exist, that makes three ways to fail.
    tree->save(file, QStringLiteral("Other_Document"));
    const QString broken = dir.filePath(QStringLiteral("broken.xml"));
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<!DOCTYPE Orvane_Target_Definition_File>\n<objects><TestTarget");
    // Closed before the load, so that the bytes have reached the file.
    out.close();

    for (const QString& name : { file, broken, dir.filePath(QStringLiteral("missing.xml")) }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(tree->load(name, QStringLiteral("Orvane_Target_Definition_File")), HException);
        // The two rows of the setup are still there, so load must not empty or fill the tree
        // before it has accepted the whole file.
        EXPECT_EQ(tree->topLevelItemCount(), 2);
        EXPECT_FALSE(tree->isModified());
    }
}

TEST_F(ObjectTreeTest, FindObjectByPath)
{
    // Has the same name as the top-level target, so a search by name alone would confuse the two.
    auto* shadow = makeTarget(inner, QStringLiteral("Solo"));
    QCoreApplication::processEvents();
    auto* nameless = makeTarget(inner, QString());
    struct Case {
        const char* path;
        QObject* expected;
    };
    // A path starts with a slash and names each level from the top, with case counting. So
    // "/Folders/Chip" finds nothing, as Chip lies one level deeper, while "/Folders/Inner/" ends
    // in an empty name and finds the child that has none.
    const Case cases[] = {
        { "/Folders", folders },
        { "/Folders/Board", board },
        { "/Folders/Inner/Chip", chip },
        { "/Solo", solo },
        { "/Folders/Inner/Solo", shadow },
        { "Folders/Board", nullptr },
        { "", nullptr },
        { "/Board", nullptr },
        { "/Chip", nullptr },
        { "/Folders/Chip", nullptr },
        { "/Folders/Board/Nothing", nullptr },
        { "/folders", nullptr },
        { "/Folders/Inner/", nameless },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(tree->findObjectByPath(QString::fromLatin1(c.path)), c.expected);
    }
    EXPECT_EQ(ObjectTree::objectPath(chip), "/Folders/Inner/Chip");
    EXPECT_EQ(ObjectTree::objectPath(nullptr), "");
}

TEST_F(ObjectTreeTest, RenamingTheRowRenamesTheObject)
{
    // The editor gets the keyboard focus only in a shown and active window, and the test looks it
    // up by that focus.
    showAndActivate(tree.get());
    select(board);
    QSignalSpy changed(tree.get(), &ObjectTree::propertyValueChanged);
    tree->rename();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Selects the old name, so the typed text replaces it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Launchpad"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the event loop runs.
    QCoreApplication::processEvents();

    EXPECT_EQ(board->objectName(), "Launchpad");
    EXPECT_EQ(tree->findItem(board)->text(0), "Launchpad");
    EXPECT_TRUE(tree->isModified());
    // One edit gives one report, naming the object and its objectName property.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QObject*>(), board);
    EXPECT_STREQ(changed.at(0).at(1).value<QMetaProperty>().name(), "objectName");
    // The row is renamed in place only through the command.
    EXPECT_FALSE(tree->findItem(board)->flags() & Qt::ItemIsEditable);
}

TEST_F(ObjectTreeTest, DeleteAsksFirst)
{
    select(solo);
    QString asked;
    // The runner refers to this variable, so changing it later changes the answer to the next
    // question.
    int answer = VindleMessageBox::No;
    setModalDialogRunner([&](QDialog* dialog) {
        auto* box = qobject_cast<VindleMessageBox*>(dialog);
        asked = box ? box->text() : QString();
        // Answers without showing the dialog, which is enough here as just the text and the result
        // matter.
        return answer;
    });
    QSignalSpy destroyed(solo, &QObject::destroyed);
    tree->del();
    EXPECT_EQ(asked, "Are you sure you want to delete Solo?");
    // Answering No leaves the object alive and the tree unmodified.
    EXPECT_EQ(destroyed.count(), 0);
    EXPECT_FALSE(tree->isModified());

    answer = VindleMessageBox::Yes;
    tree->del();
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_TRUE(tree->isModified());
    // The runner refers to local variables, so it must be gone before they are.
    setModalDialogRunner({});
}

TEST_F(ObjectTreeTest, ReadOnlyAndForeignObjectsBlockCutAndDelete)
{
    // Nothing is selected yet, so there is nothing to cut or copy.
    EXPECT_FALSE(tree->canCut());
    EXPECT_FALSE(tree->canCopy());
    select(board);
    EXPECT_TRUE(tree->canCut());
    EXPECT_TRUE(tree->canDelete());

    tree->setReadOnly(true);
    EXPECT_FALSE(tree->canCut());
    EXPECT_FALSE(tree->canDelete());
    // Read-only stops what would take the object away; renaming and copying stay possible.
    EXPECT_TRUE(tree->canRename());
    EXPECT_TRUE(tree->canCopy());
    int asked = 0;
    setModalDialogRunner([&](QDialog*) {
        ++asked;
        return int(VindleMessageBox::Yes);
    });
    tree->del();
    // The command checks for itself and does not even ask, so it does not depend on a disabled
    // menu entry.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(board->parent(), folders);
    setModalDialogRunner({});

    tree->setReadOnly(false);
    tree->setOwnObjects(false);
    // Cutting would delete an object that belongs to somebody else, so it is refused without
    // read-only as well.
    EXPECT_FALSE(tree->canCut());
    QSignalSpy destroyed(solo, &QObject::destroyed);
    // Without ownership this drops the rows and leaves the objects alone.
    tree->clear();
    EXPECT_EQ(destroyed.count(), 0);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    // The objects are the test's own now. Folders takes Board, Inner and Chip with it, and Solo is
    // deleted by itself.
    delete folders;
    delete solo;
}

TEST_F(ObjectTreeTest, FolderRowShowsItsOpenState)
{
    ObjectTreeItem* item = tree->findItem(inner);
    const QImage closed = closedFolderImage().toImage();
    const QImage open = openFolderImage().toImage();
    // If both pictures were the same, the checks below would hold without the row ever changing.
    ASSERT_NE(closed, open);
    EXPECT_EQ(item->pixmap(0).toImage(), closed);
    // Inner has a child, so it can really open. The picture changes within the call, with no event
    // loop in between.
    tree->expandItem(item);
    EXPECT_EQ(item->pixmap(0).toImage(), open);
    tree->collapseItem(item);
    EXPECT_EQ(item->pixmap(0).toImage(), closed);
}

} // namespace

#include "ObjectTreeTest.moc"
