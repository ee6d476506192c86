#pragma once

#include "ide/widgets/VindleListView.h"

#include <QPersistentModelIndex>
#include <QString>

#include <cstdint>
#include <functional>

class ProjectElement;
class QMimeData;

// The tree of solution elements, as the explorer and the project dialogs show it.
class ProjectListView : public VindleListView {
    Q_OBJECT

public:
    explicit ProjectListView(QWidget* parent = nullptr);
    // Wide enough for the shown rows' names and the size columns whole.
    QSize sizeHint() const override;

    // The drag of the selected row; null without a selection. The caller owns it.
    QMimeData* dragObject() const;
    // Closes an open in-place editor without taking its text.
    void cancelRename();
    QTreeWidgetItem* renamedItem() const
    {
        return editing.isValid() ? itemFromIndex(editing) : nullptr;
    }

signals:
    // The in-place editor put the typed text into the row.
    void itemRenamed(QTreeWidgetItem* item, int column);
    // Return on the current row, outside the in-place editor.
    void returnPressed(QTreeWidgetItem* item);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void startDrag(Qt::DropActions actions) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPersistentModelIndex editing;
    // The row whose typed name the editor put in, until the editor has closed.
    QPersistentModelIndex renamed;
};

// One row of a tree of solution elements: a solution, project, folder or file, or a row
// that builds add (an output or dependency file known by path, an "Output Files" group).
class ProjectItem : public VindleListViewItem {
public:
    enum Kind {
        SolutionKind = 0,
        ProjectKind = 1,
        FolderKind = 2,
        FileKind = 3,
        PathKind = 4,
        OutputFilesKind = 5,
    };

    ProjectItem(QTreeWidget* parent, QTreeWidgetItem* after, ProjectElement* element);
    ProjectItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, ProjectElement* element);
    ProjectItem(QTreeWidgetItem* parent, const QString& text, int kind);
    ~ProjectItem() override;

    void setElement(ProjectElement* element);
    void updateText();
    QString filePath() const;
    void setCodeSize(std::uint32_t size);
    void setDataSize(std::uint32_t size);
    bool isSolution() const { return kind == SolutionKind; }
    bool isFile() const { return kind == FileKind; }

    // A solution row is renamed from its bare name; cancelling shows its full text again.
    void startRename(int column);
    void cancelRename(int column);

    // Files before folders, "Output Files" last; sizes compare as numbers.
    int compare(const ProjectItem* other, int column) const;
    bool operator<(const QTreeWidgetItem& other) const override;

    void openChanged() override;
    QPixmap icon() const;

    QString name;
    ProjectElement* element = nullptr;
    QString storedPath;
    int kind = -1;
    std::uint32_t codeSize = 0;
    std::uint32_t dataSize = 0;

    // The source-control provider's word on the element's file.
    bool controlled = false;
    QString sourceControlFilePath;
    bool checkedOut = false;
    bool different = false;
    bool oldVersion = false;

private:
    void init(ProjectElement* element);
};

// How file rows look in the program: the icon of a file's type and the build configuration
// whose exclusions show dimmed. Without it rows show the default file icon and no exclusion.
struct ProjectItemLook {
    std::function<QPixmap(const QString& path)> fileTypeIcon;
    std::function<QString()> buildConfiguration;
};
void setProjectItemLook(ProjectItemLook look);

// Rows for a solution element and the solutions and projects in it, each appended as its
// parent's last child (at the top of the tree when parent is null), expanded when asked.
// Answers the row made for wanted, or null.
ProjectItem* addSolutionAndProjectRows(QTreeWidget* tree, QTreeWidgetItem* parent,
    ProjectElement* element, bool expand, const ProjectElement* wanted = nullptr);
