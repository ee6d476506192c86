#pragma once

#include "debugger/MemoryDump.h"
#include "ide/debugwindows/DisplayWindow.h"
#include "ide/services/SessionObject.h"
#include "ide/widgets/VindleLabel.h"
#include "ide/widgets/VindleListView.h"

#include <QList>
#include <QMap>
#include <QPair>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QToolBar;
class QToolButton;
class VindleAction;
class VindlePopupMenu;

// The address and size fields of a memory window; it tells Backspace and Delete apart.
class MemoryWindowLineEdit : public VindleLineEdit {
    Q_OBJECT

public:
    explicit MemoryWindowLineEdit(QWidget* parent = nullptr, const char* name = nullptr);

signals:
    void deletePressed();
    void backspacePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The grid of a memory window: unsorted, in a small fixed-pitch font.
class MemoryWindowListView : public VindleListView {
    Q_OBJECT

public:
    explicit MemoryWindowListView(QWidget* parent = nullptr, const char* name = nullptr);
};

// One row of the grid: the address of its first value and which of its value cells
// changed since they were last shown.
class MyListViewItem : public VindleListViewItem {
public:
    // A row not yet in a view when view is null.
    MyListViewItem(uint32_t address, int columns, QTreeWidget* view, QTreeWidgetItem* after);

    // Value column 1 to columns.
    bool cellChanged(int column) const;
    void paintCell(
        QPainter* painter, const QPalette& palette, int column, int width, int align) override;

    uint32_t address;
    int columns;
    std::vector<uint8_t> changed;
    // The ASCII column's text as the values of a byte row arrive.
    QString ascii;
};

// A stretch of target memory as a grid of values in a chosen radix and width, with the
// values that changed since they were last shown in red. The main window makes four.
class MemoryWindow : public DisplayWindow, public MemoryDump, public SessionObject {
    Q_OBJECT
    Q_PROPERTY(QString addressText READ addressText WRITE setAddressText)
    Q_PROPERTY(QString sizeText READ sizeText WRITE setSizeText)
    Q_PROPERTY(QString addressSpace READ addressSpace WRITE setAddressSpace)
    Q_PROPERTY(int radix READ radixCode WRITE setRadixCode)
    Q_PROPERTY(int dataSize READ valueSize WRITE setValueSize)
    Q_PROPERTY(int autoEvaluate READ autoEvaluate WRITE setAutoEvaluate)
    Q_PROPERTY(int numColumns READ columnCount WRITE setColumnCount)

public:
    // The widest grid there is; a session or the column dialog cannot ask for more.
    static constexpr int maximumColumns = 64;
    // Larger stretches are shown only when the user confirms.
    static constexpr uint32_t largeDisplaySize = 4096;
    // The rows an empty size field shows at least, however small the grid is.
    static constexpr int minimumDefaultRows = 8;

    MemoryWindow(QWidget* parent, int number);
    ~MemoryWindow() override;

    // The window that other windows show memory through: window 1 until another one
    // updates with a target connected.
    static MemoryWindow* current();
    static void setCurrent(MemoryWindow* window);

    int number() const { return windowNumber; }
    QString addressText() const;
    void setAddressText(const QString& text);
    QString sizeText() const;
    void setSizeText(const QString& text);
    QString addressSpace() const;
    void setAddressSpace(const QString& name);
    int radixCode() const { return radix; }
    void setRadixCode(int code);
    int valueSize() const { return dataSize; }
    void setValueSize(int size);
    int autoEvaluate() const;
    void setAutoEvaluate(int on);
    int columnCount() const { return numColumns; }
    void setColumnCount(int count);

    uint32_t shownAddress() const { return uint32_t(startAddress); }
    uint32_t shownSize() const { return uint32_t(displaySize); }
    int cellWidth() const { return valueWidth; }
    // The memory space of the debugger that the space chooser names; 0 without one.
    int spaceIndex() const;

    MemoryWindowListView* grid() const { return listView; }
    VindlePopupMenu* menu() const { return popup; }
    MemoryWindowLineEdit* addressField() const { return addressEdit; }
    MemoryWindowLineEdit* sizeField() const { return sizeEdit; }
    QToolButton* evaluateCommand() const { return evaluateButton; }
    QList<VindleAction*> moveCommands() const;
    QList<VindleAction*> radixCommands() const { return radixActions; }
    QList<VindleAction*> widthCommands() const { return widthActions; }
    QAction* accessByWidthCommand() const { return accessByWidthAction; }
    QAction* autoEvaluateCommand() const { return autoEvaluateAction; }
    // Export, then the five save and the five load commands.
    QList<QAction*> fileCommands() const;
    // The grid's cell that shows the address; null and 0 when none does.
    QPair<MyListViewItem*, int> cellOf(uint32_t address) const;

    // Shows the stretch when it passes the range check.
    void setRange(uint32_t address, uint32_t size);
    // Puts the texts into the fields and evaluates them.
    void locate(const QString& addressText, const QString& sizeText);
    void updateDisplay() override;
    void reset() override;
    // Refuses an address outside every memory range, and asks before a large stretch.
    bool checkRange(uint32_t address, uint32_t size);
    // The bytes of the rows the grid has room for: the size of a stretch given no size.
    uint32_t defaultDisplaySize() const;
    // Shows the stored stretch again.
    void redisplay();
    // The right-button menu's commands as the menu is about to run.
    void prepareMenu();

    void beginDump(uint32_t address, int addressDigits, int unitSize, uint32_t unitCount) override;
    void dumpValue(uint32_t address, uint64_t value) override;

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(const QDomDocument& document, const QDomElement& element) override;

    // The column count dialog; a test installs an answer. It gets the count offered.
    using ColumnCountAnswer = std::function<int(int offered)>;
    static void setColumnCountAnswer(ColumnCountAnswer answer);

public slots:
    // The stretch to a file, to a new binary editor, or a file into target memory.
    void saveToBinary();
    void saveToSRecord();
    void saveToHex();
    void saveToIntelHex();
    void saveToTIHex();
    void exportToBinary();
    void loadFromBinary();
    void loadFromSRecord();
    void loadFromHex();
    void loadFromIntelHex();
    void loadFromTIHex();
    void setNumColumnsClicked();
    void buttonBigJumpUpPressed();
    void buttonBigJumpDownPressed();
    void buttonSmallJumpUpPressed();
    void buttonSmallJumpDownPressed();
    void sizeInBytesSelected(int size);
    void radixSelected(int code);
    void onItemRenamed(QTreeWidgetItem* item, int column, const QString& text);
    void evaluate();
    void viewBase2Toggled(bool on);
    void viewBase8Toggled(bool on);
    void viewBase10Toggled(bool on);
    void viewSignedBase10Toggled(bool on);
    void viewBase16Toggled(bool on);
    void viewWidth8Toggled(bool on);
    void viewWidth16Toggled(bool on);
    void viewWidth32Toggled(bool on);
    void displayBaseMenu();
    void displayWidthMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void layOutColumns();
    void showPendingRows();
    void discardPendingRows();
    // The file a save writes, the key's extension added; empty when the save ends here.
    QString saveFileName(const QString& key);
    bool readStretch(QByteArray& bytes);
    void saveInFormat(const QString& key);
    void loadFormat(const QString& key);
    void reportError(const QString& text);
    uint32_t evaluateText(const QString& text) const;
    bool targetConnected() const;
    void moveTo(uint32_t start);
    void setMoveCommandsEnabled(bool on);

    int windowNumber;
    MemoryWindowLineEdit* addressEdit = nullptr;
    MemoryWindowLineEdit* sizeEdit = nullptr;
    QComboBox* spaceCombo = nullptr;
    MemoryWindowListView* listView = nullptr;
    VindlePopupMenu* popup = nullptr;
    VindleAction* moveUpLineAction = nullptr;
    VindleAction* moveDownLineAction = nullptr;
    VindleAction* moveUpSizeAction = nullptr;
    VindleAction* moveDownSizeAction = nullptr;
    QToolButton* evaluateButton = nullptr;
    QAction* autoEvaluateAction = nullptr;
    QAction* accessByWidthAction = nullptr;
    QAction* setColumnsAction = nullptr;
    QToolButton* baseButton = nullptr;
    QToolButton* widthButton = nullptr;
    QList<VindleAction*> radixActions;
    QList<VindleAction*> widthActions;
    QAction* exportAction = nullptr;
    QList<QAction*> saveActions;
    QList<QAction*> loadActions;
    QMap<uint32_t, QPair<MyListViewItem*, int>> cellMap;
    QMap<uint32_t, uint32_t> lastValues;
    // Rows of the dump in progress, and how many of its values are still to come.
    QList<QTreeWidgetItem*> pendingRows;
    uint32_t pendingValues = 0;
    int dataSize = 1;
    int numColumns = 0;
    int radix = 16;
    int valueWidth = 2;
    uint64_t startAddress = 0;
    uint64_t displaySize = 0;
    // The row in place edits go to, and its column, while an editor is open.
    MyListViewItem* editingRow = nullptr;
    int editingColumn = 0;
};

// Lets start-up make the four memory windows ("Memory1Window" to "Memory4Window").
void registerMemoryWindows();
