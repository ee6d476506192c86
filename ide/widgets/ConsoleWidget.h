#pragma once

#include "ide/widgets/TextLogWidget.h"

#include <QString>
#include <QStringList>

class QMenu;

// A command console on a text log: the last line holds a prompt and the input being
// edited, Return hands the input to the owner through inputReady, and the arrow keys and
// a "History" submenu recall earlier inputs. The owner reopens the input with
// startInput once it has answered.
class ConsoleWidget : public TextLogWidget {
    Q_OBJECT

public:
    explicit ConsoleWidget(QWidget* parent = nullptr);

    bool historyIsEmpty() const { return history_.isEmpty(); }
    const QStringList& history() const { return history_; }
    bool isInputActive() const { return inputActive_; }
    bool overwrite() const { return overwrite_; }
    int inputCursor() const { return inputCursor_; }

    // Typed and pasted text: a carriage return submits, printable characters edit the
    // input, everything else (line feeds among it) is dropped.
    void userInput(const QString& text) override;

public slots:
    void startInput();
    void startInput(const QString& prompt);
    void lineStart();
    void lineEnd();
    void del();
    void deleteBack();
    void overwriteToggle();
    void addHistoryMenu(QMenu* menu);
    void clear() override;
    void setInputString(const QString& input);
    QString inputString() const { return input_; }
    void historySelected(int index);

signals:
    void inputReady(const QString& input);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setInput(const QString& input, int cursor);
    void insertCharacter(char c);
    void submit();

    bool inputActive_ = false;
    int inputCursor_ = 0;
    int historyIndex_ = -1;
    QString prompt_;
    QString input_;
    QStringList history_;
    bool overwrite_ = false;
};
