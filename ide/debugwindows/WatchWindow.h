#pragma once

#include "ide/debugwindows/DisplayWindow.h"
#include "ide/debugwindows/VariableView.h"
#include "ide/services/SessionObject.h"

#include <QPointer>

#include <cstdint>
#include <vector>

class CodeEdit;
class Path;
class QToolBar;
class QVBoxLayout;

// The list of a watch or autos window: the expressions the user (or the autos scan) chose,
// evaluated one by one at each update.
class WatchVariableView : public VariableView {
    Q_OBJECT

public:
    explicit WatchVariableView(QWidget* parent);

    void update(FrameContext* frame) override;
    // Over a row the view's menu; over empty space a menu with "Refresh".
    void showContextMenu(QTreeWidgetItem* item, const QPoint& point, int column) override;

public slots:
    // Removes the selected watch; the empty row stays.
    void del();
};

// A watch window: expressions typed into its empty last row or added from the editors and
// browsers, kept across debug sessions and in the session file.
class WatchWindow : public DisplayWindow, public SessionObject {
    Q_OBJECT

public:
    WatchWindow(QWidget* parent, const char* name = nullptr, bool editable = true);
    ~WatchWindow() override;

    // The watch window that receives added watches: the one refreshed last, or the one
    // whose session said it was active.
    static WatchWindow* current();
    static void setCurrent(WatchWindow* window);

    WatchVariableView* variableView() const { return view; }
    QToolBar* toolBar() const { return bar; }
    bool isEditable() const { return editable; }

    void updateDisplay() override;
    void reset() override;
    void saveSession(QDomDocument& document, QDomElement& parent) override;
    void loadSession(const QDomDocument& document, const QDomElement& parent) override;

    // Evaluates the expression into a row of its own; a failure shows as the row's value.
    void addWatch(
        const QString& fileName, int line, const QString& name, const QString& expression);
    void addWatch(const QString& expression) { addWatch(QString(), 0, expression, expression); }
    void addWatch(const QString& name, const QString& expression)
    {
        addWatch(QString(), 0, name, expression);
    }
    void addWatch(const QString& fileName, int line, const QString& expression)
    {
        addWatch(fileName, line, expression, expression);
    }
    // Removes the first watch named text.
    void removeWatch(const QString& fileName, int line, const QString& text);
    // An editable window keeps exactly one row to type a new expression into.
    void ensureEmptyRow();

public slots:
    void removeFromWatch();
    void clearAllWatches();
    // Keeps the watches' lines in step with lines inserted (count > 0) or removed at a line.
    void editorLinesChanged(const Path& path, int line, int count);
    void renamedItem(QTreeWidgetItem* item, int column, const QString& text);
    void clickedItem(QTreeWidgetItem* item, int column);

protected:
    QVBoxLayout* layout = nullptr;
    WatchVariableView* view = nullptr;
    QToolBar* bar = nullptr;
    VariableViewItem* renamingRow = nullptr;
    QString clickedName;
    bool editable;
};

// The expressions of the source line at the caret of the code editor used last, and for
// one more stop those of the line of the previous stop.
class AutosWindow : public WatchWindow {
    Q_OBJECT

public:
    explicit AutosWindow(QWidget* parent);

    void updateDisplay() override;
    void reset() override;
    // Ages the rows, adds the expressions of the caret line and drops the rows two stops old.
    void collectAutos();
    // As collectAutos, for a given line whose colouring starts in the parser state given;
    // the words the editor's language colours as its own (keywords, an assembly line's
    // mnemonic and directive) are not autos.
    void collectAutos(const QString& line, CodeEdit* editor, std::int32_t startState = 0);

public slots:
    // The program stopped at a new place.
    void setNeedsUpdate() { newLocation = true; }

private:
    QChar nextChar();
    void nextToken();
    void scanExpression();
    void addAuto(int start, const QString& text);
    bool isLanguageWord(int start, const QString& text) const;
    QString word(int start) const { return lineText.mid(start, scanPosition - start); }
    // The null character past the end.
    QChar charAt(int i) const { return i < lineText.size() ? lineText.at(i) : QChar(); }

    QString lineText;
    // The colour class of each character of lineText, as the editor's parser colours it;
    // empty without a parser.
    std::vector<std::uint16_t> lineClasses;
    int scanPosition = 0;
    int tokenStart = 0;
    bool newLocation = false;
    int token = 1;
    QPointer<CodeEdit> editor;
};

// The program's global variables, as the debugger lists them.
class GlobalsVariableView : public VariableView {
    Q_OBJECT

public:
    explicit GlobalsVariableView(QWidget* parent);
    void update(FrameContext* frame) override;
};

// The local variables of the selected frame, as the debugger lists them.
class LocalsVariableView : public VariableView {
    Q_OBJECT

public:
    explicit LocalsVariableView(QWidget* parent);
    void update(FrameContext* frame) override;
};

// The window of the globals or the locals list.
class VariableListWindow : public DisplayWindow {
    Q_OBJECT

public:
    VariableView* variableView() const { return view; }
    QToolBar* toolBar() const { return bar; }
    void updateDisplay() override;
    void reset() override;

protected:
    VariableListWindow(QWidget* parent, const char* name, VariableView* view);

    QVBoxLayout* layout = nullptr;
    VariableView* view = nullptr;
    QToolBar* bar = nullptr;
};

class GlobalsWindow : public VariableListWindow {
    Q_OBJECT

public:
    explicit GlobalsWindow(QWidget* parent);
};

class LocalsWindow : public VariableListWindow {
    Q_OBJECT

public:
    explicit LocalsWindow(QWidget* parent);
};

// Makes start-up create the locals, globals, autos and four watch windows under their GUI
// names, and the code editors reach the current watch window and the quick watch.
void registerVariableWindows();
