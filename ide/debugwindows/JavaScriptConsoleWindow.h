#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class ConsoleWidget;
class ESContext;
class VindlePopupMenu;
struct ESCompletion;

// The text a window shows for the outcome of running script text: a thrown Error's
// message, "Uncaught exception: " and any other thrown value, or a result that is not
// undefined. False when there is nothing to show.
bool scriptOutcomeText(ESContext& context, const ESCompletion& completion, QString& text);

// A docked console in which the user types script statements that run at once, in one
// context that keeps their variables and functions, with the IDE's script objects and the
// connected target. It also shows what the scripts' Script.Echo writes.
class JavaScriptConsoleWindow : public QWidget {
    Q_OBJECT

public:
    explicit JavaScriptConsoleWindow(QWidget* parent = nullptr);
    ~JavaScriptConsoleWindow() override;

    // The one console of the program; null while there is none.
    static JavaScriptConsoleWindow* instance();

    ConsoleWidget* consoleWidget() const { return console; }
    bool hasContext() const { return context != nullptr; }
    // Appends the text to the log as it is, with no line end added.
    void appendOutput(const QString& text);
    // The right-button menu: the log's own entries, then the input history once there is one.
    void buildContextMenu(VindlePopupMenu* menu);

public slots:
    // The next input runs in a fresh context, which sees the target connected by then.
    void deleteContext();
    void inputReady(const QString& text);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ConsoleWidget* console;
    std::unique_ptr<ESContext> context;
};

// Registers the console window with start-up, under the GUI name "JavaScriptConsoleWindow".
void registerJavaScriptConsoleWindow();
