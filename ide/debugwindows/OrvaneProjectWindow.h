#pragma once

#include "ide/project/ProjectWindow.h"

#include <QString>

class VindleAction;
class VindlePopupMenu;

// The project explorer of the target-aware main window: an executable project's context
// menu also opens or imports the memory map and section placement its build uses, and
// chooses its target processor.
class OrvaneProjectWindow : public ProjectWindow {
    Q_OBJECT

public:
    OrvaneProjectWindow(ProjectSystem& projects, ExplorerServices* services, QWidget* parent);

    QMenu* extendContextMenu(QMenu* menu, ProjectItem* item, const QString& configuration) override;

    // Copies the document into the project folder as the memory-map model writes it and
    // adds it to the project's "System Files" folder.
    void importIntoProject(const QString& source);

    VindleAction* viewMemoryMapAction = nullptr;
    VindleAction* importMemoryMapAction = nullptr;
    VindlePopupMenu* targetProcessorMenu = nullptr;
    VindleAction* viewSectionPlacementAction = nullptr;
    VindleAction* importSectionPlacementAction = nullptr;
    // What the last context menu of an executable project found.
    QString memoryMapPath;
    QString sectionPlacementPath;
    QString targetConfiguration;
    ProjectItem* contextItem = nullptr;

public slots:
    void viewMemoryMap();
    void importMemoryMap();
    void targetProcessorMenuAboutToShow();
    void targetProcessorChanged(int id);
    void viewSectionPlacement();
    void importSectionPlacement();

private:
    // The project's "Target" group definition, with its property-group file selected; null
    // when the project system defines none.
    class PropertyGroupClass* targetGroup(ProjectElement* project, const QString& configuration);
    QString currentTarget() const;
};
