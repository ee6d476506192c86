#pragma once

#include "debugger/SymbolInformation.h"
#include "ide/widgets/PrintInterface.h"
#include "ide/widgets/VindleListView.h"

#include <QFont>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

#include <memory>

class EnvironmentPropertyValue;
class Path;
class QActionGroup;
class QComboBox;
class QToolButton;
class VindleAction;
class VindlePopupMenu;

// The tree of the symbol browser: columns stay in place, rows in the order given.
class SymbolsListView : public VindleListView {
    Q_OBJECT

public:
    explicit SymbolsListView(QWidget* parent = nullptr);
};

// One symbol of the executable; the row owns its record.
class SymbolsListViewItem : public VindleListViewItem {
public:
    SymbolsListViewItem(QTreeWidget* list, SymbolInformation* record);
    SymbolsListViewItem(QTreeWidgetItem* parent, SymbolInformation* record);

    QVariant data(int column, int role) const override;
    QString columnText(int column) const;
    bool operator<(const QTreeWidgetItem& other) const override;
    // -1, 0 or 1 as the row sorts before, with or after the other in the column.
    int compare(const SymbolsListViewItem& other, int column) const;

    const SymbolInformation& symbol() const { return *record; }

private:
    std::unique_ptr<SymbolInformation> record;
};

// The symbol browser: the sections and symbols of the active project's executable, read
// from the file itself, grouped by section, source file or kind, or sorted by name, and
// filtered by a wildcard prefix of their names.
class SymbolsWindow : public QWidget, public PrintInterface {
    Q_OBJECT

public:
    // The optional columns, in the order they are appended.
    enum Field { ValueField, RangeField, SizeField, SectionField, TypeField, fieldCount };
    // Kinds besides SymbolInformation's own.
    static constexpr int sourceFileKind = 4096;

    explicit SymbolsWindow(QWidget* parent = nullptr);
    ~SymbolsWindow() override;

    // Lists the symbols of the file; a file that is no object file or executable lists
    // nothing.
    void loadSymbols(const Path& path);
    // The column a field is shown in, 0 when it is not shown.
    static int fieldColumn(Field field) { return columnIndex[field]; }
    // Whether the name passes the filter: the wildcard pattern matched from its start.
    static bool passesFilter(const QString& name);

    SymbolsListView* symbolList() const { return list; }
    QComboBox* filterBox() const { return filter; }
    VindleAction* groupingAction(int grouping) const;
    VindleAction* fieldAction(Field field) const { return columnActions[field]; }
    int grouping() const;
    bool isLoaded() const { return loaded; }

    // Printing: the text lines of every row, each column padded to its longest text.
    QStringList printLines() const;
    void beginPrinting(const PrintPageLayout& layout) override;
    void setPageLayout(const PrintPageLayout& layout) override;
    int pageCount() const override;
    void printPage(int page) override;

public slots:
    void update();
    void show();
    void invalidate();
    void groupByType();
    void groupBySection();
    void groupBySourceFile();
    void groupByNone();
    void cycleGroupByType();
    void settingChanged(const QString& key);
    void columnDisplayChanged();
    void setUpColumns();
    void setUpGrouping();
    void popUpColumnsMenu();
    void setExpressionBreakpoint();
    void addToWatch();
    void locateMemory();
    void locateDisassembly();
    void noColumns();
    void allColumns();
    void goToDefinition();
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int column);
    // Describes the row in the Properties window's "symbol-properties" set.
    void showProperties(QTreeWidgetItem* item);
    void properties();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void defineSettings();
    void setGrouping(int value);
    void addSymbol(SymbolInformation* record);
    QTreeWidgetItem* groupRow(const QString& name, const QPixmap* icon, bool folder);
    const SymbolInformation* currentSymbol() const;
    void applyFont();
    void reloadWhenVisible();

    EnvironmentPropertyValue* groupingSetting = nullptr;
    EnvironmentPropertyValue* displaySettings[fieldCount] = {};
    SymbolsListView* list = nullptr;
    QToolButton* groupButton = nullptr;
    QToolButton* columnsButton = nullptr;
    QComboBox* filter = nullptr;
    VindleAction* groupBySourceFileAction = nullptr;
    VindleAction* groupByTypeAction = nullptr;
    VindleAction* groupBySectionAction = nullptr;
    VindleAction* sortAlphabeticallyAction = nullptr;
    QActionGroup* groupingGroup = nullptr;
    VindleAction* columnActions[fieldCount] = {};
    VindleAction* allFieldsAction = nullptr;
    VindleAction* noFieldsAction = nullptr;
    VindleAction* goToDefinitionAction = nullptr;
    VindleAction* locateDisassemblyAction = nullptr;
    VindlePopupMenu* groupingMenu = nullptr;
    VindlePopupMenu* columnsMenu = nullptr;
    bool loaded = false;
    bool polished = false;
    QFont printFont { QStringLiteral("Courier New,courier"), 8 };
    int lineSpacing = 0;
    int ascent = 0;
    int linesPerPage = 1;
    int printedRows = 0;
    PrintPageLayout pageLayout;

    static inline QRegularExpression nameFilter;
    static inline bool filtering = false;
    static inline int columnIndex[fieldCount] = {};
    static inline bool suppress = false;
};
