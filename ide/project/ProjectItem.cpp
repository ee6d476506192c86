/*
 * Turns solution elements into tree rows and keeps each row's text, icon, sizes and sort order in
 * step with its element. The constructors settle the row's kind, on which nearly everything else
 * depends: its text, path, icon and place in the order. After a change to an element, updateText
 * brings its row up to date. Rows point at their elements without owning them, so an element must
 * outlive its row or be replaced through setElement. The functions that choose file icons and the
 * build configuration are shared by the rows of all trees.
 */
#include "ide/project/ProjectItem.h"

#include "core/BuildSystem.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/TextUtils.h"
#include "ide/images/EmbeddedImages.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Direct children only: a solution with two projects and a linked solution holding three more
// counts 2.
int countProjects(const ProjectElement* solution)
{
    int n = 0;
    for (const ProjectElement* c = solution->firstChild(); c; c = c->nextSibling())
        n += c->kind() == ProjectElement::Project;
    return n;
}

// The image set has no checked-out mark: a red tick in the top right corner, drawn once.
const QPixmap& checkedOutMark()
{
    // Built on the first call and not at program start, because a QPixmap needs the application
    // object to exist.
    static const QPixmap mark = [] {
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setPen(QPen(QColor(0xc0, 0, 0), 2));
        painter.drawLine(9, 3, 11, 6);
        painter.drawLine(11, 6, 15, 0);
        return p;
    }();
    return mark;
}

// The mark with the icon's opaque pixels drawn over it at the bottom left.
QPixmap overlay(const QPixmap& mark, const QPixmap& icon)
{
    QPixmap result(qMax(mark.width(), icon.width()), qMax(mark.height(), icon.height()));
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawPixmap(0, 0, mark);
    painter.drawPixmap(0, result.height() - icon.height(), icon);
    return result;
}

ProjectItemLook& look()
{
    static ProjectItemLook value;
    return value;
}

QString sizeText(std::uint32_t size)
{
    return size == 0 ? QStringLiteral("  ") : u' ' + formatNumber(size) + u' ';
}

} // namespace

// The row's place below its parent, after the row given (first without one). The explorer
// fills a folder row by row, each after the one before, which is then the last: taking
// the end without looking for it keeps a folder of thousands of files from being searched
// once for each.
static int indexAfter(QTreeWidgetItem* parent, QTreeWidgetItem* after)
{
    const int count = parent->childCount();
    if (after && count > 0 && parent->child(count - 1) == after)
        return count;
    // indexOfChild gives -1 for null or for a row that is not a child here, so both end up at
    // index 0.
    return parent->indexOfChild(after) + 1;
}

// The base is built without a parent because the row picks its own position. It is inserted before
// init, so that the icon is chosen with the row already in its view.
ProjectItem::ProjectItem(QTreeWidget* parent, QTreeWidgetItem* after, ProjectElement* e)
    : VindleListViewItem(static_cast<QTreeWidgetItem*>(nullptr))
{
    if (parent)
        parent->insertTopLevelItem(indexAfter(parent->invisibleRootItem(), after), this);
    init(e);
}

ProjectItem::ProjectItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, ProjectElement* e)
    : VindleListViewItem(static_cast<QTreeWidgetItem*>(nullptr))
{
    if (parent)
        parent->insertChild(indexAfter(parent, after), this);
    init(e);
}

// A path row keeps the whole path but shows the last part: out/debug/main.obj reads main.obj. Such
// rows have no element, so updateText leaves them alone. The kind must be set before icon is
// called.
ProjectItem::ProjectItem(QTreeWidgetItem* parent, const QString& text, int k)
    : VindleListViewItem(parent)
{
    kind = k;
    if (kind == PathKind) {
        storedPath = text;
        name = QFileInfo(text).fileName();
        setText(0, name);
    } else if (kind == OutputFilesKind) {
        setText(0, text);
    }
    VindleListViewItem::setPixmap(0, icon());
}

// File rows are left without the editable flag, so startRename opens no editor on them.
void ProjectItem::init(ProjectElement* e)
{
    setElement(e);
    if (kind == SolutionKind || kind == ProjectKind || kind == FolderKind)
        setFlags(flags() | Qt::ItemIsEditable);
}

// Null, or an element of some other kind, leaves the row's kind as it was, which is -1 on a new
// row. With null the old text and icon stay too.
void ProjectItem::setElement(ProjectElement* e)
{
    element = e;
    if (e) {
        switch (e->kind()) {
        case ProjectElement::Solution:
            kind = SolutionKind;
            break;
        case ProjectElement::Project:
            kind = ProjectKind;
            break;
        case ProjectElement::Folder:
            kind = FolderKind;
            break;
        case ProjectElement::File:
            kind = FileKind;
            break;
        default:
            break;
        }
    }
    updateText();
}

// name stays bare while a solution row shows more: Demo with one project reads Solution 'Demo' (1
// project), and with none just Solution 'Demo'.
void ProjectItem::updateText()
{
    if (!element)
        return;
    name = element->name();
    QString shown = name;
    if (kind == SolutionKind) {
        const int n = countProjects(element);
        if (n == 0)
            shown = QStringLiteral("Solution '%1'").arg(name);
        else if (n == 1)
            shown = QStringLiteral("Solution '%1' (%2 project)").arg(name).arg(n);
        else
            shown = QStringLiteral("Solution '%1' (%2 projects)").arg(name).arg(n);
    }
    // A row tells its view only of what changed: the view places each changed row anew,
    // which over a tree of thousands of rows, refreshed whole, grows with the square of
    // their count.
    if (text(0) != shown)
        setText(0, shown);
    // Marked and dimmed icons are drawn afresh by each call of icon, so their cache keys differ
    // even when the pictures match. The pixels are therefore compared, but only after the cheaper
    // tests.
    const QPixmap picture = icon();
    const QPixmap before = VindleListViewItem::pixmap(0);
    if (before.isNull() != picture.isNull()
        || (before.cacheKey() != picture.cacheKey() && before.toImage() != picture.toImage()))
        VindleListViewItem::setPixmap(0, picture);
}

QString ProjectItem::filePath() const
{
    if ((kind == SolutionKind || kind == FileKind) && element)
        return QDir::toNativeSeparators(element->filePath().toString());
    if (kind == PathKind)
        return storedPath;
    return QString();
}

void ProjectItem::setCodeSize(std::uint32_t size)
{
    if (size == codeSize)
        return;
    codeSize = size;
    setText(1, sizeText(size));
}

void ProjectItem::setDataSize(std::uint32_t size)
{
    if (size == dataSize)
        return;
    dataSize = size;
    setText(2, sizeText(size));
}

void ProjectItem::startRename(int column)
{
    // The editor starts from the row's text, so the bare name must be in place before it opens.
    if (kind == SolutionKind && column == 0)
        setText(0, name);
    if (QTreeWidget* view = treeWidget())
        view->editItem(this, column);
}

void ProjectItem::cancelRename(int column)
{
    if (QTreeWidget* view = treeWidget())
        view->closePersistentEditor(this, column);
    updateText();
}

int ProjectItem::compare(const ProjectItem* other, int column) const
{
    if (column == 0) {
        if (kind == OutputFilesKind)
            return 1;
        if (other->kind == OutputFilesKind)
            return -1;
    }
    const bool folder = kind == FolderKind;
    const bool otherFolder = other->kind == FolderKind;
    if (folder != otherFolder)
        return folder ? 1 : -1;
    // Sizes are compared from the stored numbers, because as text 1000 would sort before 900.
    // Folders have no such comparison and go on to their text.
    if (!folder && (column == 1 || column == 2)) {
        const std::uint32_t a = column == 1 ? codeSize : dataSize;
        const std::uint32_t b = column == 1 ? other->codeSize : other->dataSize;
        if (a == b)
            return 0;
        return static_cast<std::int32_t>(a - b) < 0 ? -1 : 1;
    }
    return text(column).localeAwareCompare(other->text(column));
}

// The cast requires that a sorted tree hold ProjectItem rows alone. A row outside a tree compares
// by column 0.
bool ProjectItem::operator<(const QTreeWidgetItem& other) const
{
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return compare(static_cast<const ProjectItem*>(&other), column) < 0;
}

void ProjectItem::openChanged()
{
    VindleListViewItem::setPixmap(0, icon());
}

QPixmap ProjectItem::icon() const
{
    auto image = [](const QPixmap* p) { return p ? *p : QPixmap(); };
    const auto fileIcon = [&](const QString& path) {
        QPixmap typeIcon
            = look().fileTypeIcon && !path.isEmpty() ? look().fileTypeIcon(path) : QPixmap();
        return typeIcon.isNull() ? image(defaultFileIcon()) : typeIcon;
    };
    switch (kind) {
    case SolutionKind:
        return image(
            element && element->isLinked() ? projectAddLinkToSolutionIcon() : solutionIcon());
    case ProjectKind:
        return image(projectIcon());
    case FolderKind:
    case OutputFilesKind:
        return image(isExpanded() ? folderOpenIcon() : folderClosedIcon());
    case FileKind: {
        QPixmap result = fileIcon(element ? element->filePath().toString() : QString());
        if (element) {
            // A file kept outside its project's folder carries the linked-file mark.
            const QString directory = QFileInfo(element->filePath().toString()).absolutePath();
            if (ProjectElement* project = element->project())
                if (directory != ProjectSystem::projectDirectory(project))
                    if (const QPixmap* mark = externalFileMarkIcon())
                        result = overlay(*mark, result);
        }
        if (controlled && checkedOut)
            result = overlay(checkedOutMark(), result);
        // Dimming comes last so that it covers the marks drawn above as well. It needs the build
        // system, its exclusion property and a configuration function; without one of them the
        // icon stays bright.
        if (element && theBuildSystem && theBuildSystem->excludeFromBuildProperty
            && look().buildConfiguration
            && ProjectSystem::lookupProperty(
                   element, theBuildSystem->excludeFromBuildProperty, look().buildConfiguration())
                == QLatin1String("Yes"))
            result = QIcon(result).pixmap(result.size(), QIcon::Disabled, QIcon::Off);
        return result;
    }
    case PathKind:
        return fileIcon(storedPath);
    default:
        return QPixmap();
    }
}

// Rows already made keep their icons until their next updateText or openChanged.
void setProjectItemLook(ProjectItemLook value)
{
    look() = std::move(value);
}

// Folders and files get no row and answer null. The recursion goes down through solutions, linked
// ones included, but not into projects. A match is handed up through the calls: with B wanted in a
// solution of A and B, A answers null, B its row, and the solution passes that row on.
ProjectItem* addSolutionAndProjectRows(QTreeWidget* tree, QTreeWidgetItem* parent,
    ProjectElement* element, bool expand, const ProjectElement* wanted)
{
    if (!element
        || (element->kind() != ProjectElement::Solution
            && element->kind() != ProjectElement::Project))
        return nullptr;
    ProjectItem* item = nullptr;
    if (parent) {
        item = new ProjectItem(parent,
            parent->childCount() ? parent->child(parent->childCount() - 1) : nullptr, element);
    } else {
        const int count = tree->topLevelItemCount();
        item = new ProjectItem(tree, count ? tree->topLevelItem(count - 1) : nullptr, element);
    }
    if (expand)
        item->setExpanded(true);
    ProjectItem* found = element == wanted ? item : nullptr;
    if (element->kind() == ProjectElement::Solution) {
        for (ProjectElement* child = element->firstChild(); child; child = child->nextSibling())
            if (ProjectItem* row = addSolutionAndProjectRows(tree, item, child, expand, wanted))
                found = row;
    }
    return found;
}

// Accepting the event keeps Return from going on to the parent, where a dialog would press its
// default button. While a name is being edited the key takes its usual way.
void ProjectListView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && state() != QAbstractItemView::EditingState && currentItem()) {
        emit returnPressed(currentItem());
        event->accept();
        return;
    }
    VindleListView::keyPressEvent(event);
}

// A top-level row has no parent item and is taken from the view by index instead; a row in neither
// has nothing to leave.
ProjectItem::~ProjectItem()
{
    // The row leaves the list while it is still whole: taking it out may move the list's
    // current row, and whatever follows the current row walks the rows as explorer rows.
    if (QTreeWidgetItem* up = parent())
        up->removeChild(this);
    else if (QTreeWidget* view = treeWidget())
        view->takeTopLevelItem(view->indexOfTopLevelItem(this));
}
