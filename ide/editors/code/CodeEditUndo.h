#pragma once

#include "ide/editors/code/QCodeBuffer.h"

#include <QString>

#include <memory>
#include <vector>

class CodeEdit;

// One undoable change of a code editor's text. Undoing or redoing it goes through the
// editor's edit primitives without recording, so it never adds actions of its own.
class CodeEditAction {
public:
    virtual void undo(CodeEdit* editor) = 0;
    virtual void redo(CodeEdit* editor) = 0;
    virtual ~CodeEditAction() = default;
};

// The text itself when it has at most 10 characters, else its first 10 and "...".
QString abbreviatedActionText(const QString& text);

class CodeEditInsertAction : public CodeEditAction {
public:
    CodeEditInsertAction(const QString& text, QCodeBufferPosition begin, QCodeBufferPosition end);
    void undo(CodeEdit* editor) override;
    void redo(CodeEdit* editor) override;
    virtual QString description() const;

    QString text;
    QCodeBufferPosition begin;
    // Just after the inserted text.
    QCodeBufferPosition end;
};

class CodeEditDeleteAction : public CodeEditAction {
public:
    CodeEditDeleteAction(const QString& text, QCodeBufferPosition begin, QCodeBufferPosition end);
    void undo(CodeEdit* editor) override;
    void redo(CodeEdit* editor) override;
    virtual QString description() const;

    // The removed text and the range it filled.
    QString text;
    QCodeBufferPosition begin;
    QCodeBufferPosition end;
};

class CodeEditReplaceAction : public CodeEditAction {
public:
    CodeEditReplaceAction(const QString& oldText, const QString& newText, QCodeBufferPosition at);
    void undo(CodeEdit* editor) override;
    void redo(CodeEdit* editor) override;
    virtual QString description() const;

    QString oldText;
    QString newText;
    QCodeBufferPosition at;
};

// The actions of one command, undone and redone as one step.
class CodeEditTransaction {
public:
    // Command kinds that code outside the undo model names.
    enum Kind {
        Cut = 1,
        Paste = 2,
        Delete = 3,
        Move = 4,
        Copy = 5,
        Indent = 6,
        Outdent = 7,
        Typing = 8,
        // Typing from the keyboard, which the undo mode merges into the typing before.
        KeyTyping = 9,
        MakeUppercase = 10,
        MakeLowercase = 11,
        SwitchCase = 12,
        Comment = 13,
        Uncomment = 14,
        SortAscending = 15,
        SortDescending = 16,
        TransposeLines = 17,
        TransposeWords = 18,
        TemplateExpansion = 19,
        Tabify = 20,
        Untabify = 21,
        Align = 22,
        Macro = 23,
    };

    CodeEditTransaction(int kind, QCodeBufferPosition startCaret);
    CodeEditTransaction(const CodeEditTransaction&) = delete;
    CodeEditTransaction& operator=(const CodeEditTransaction&) = delete;

    // "???" for kinds that have no name.
    static QString kindName(int kind);
    QString kindName() const { return kindName(kind); }

    void append(std::unique_ptr<CodeEditAction> action);
    const std::vector<std::unique_ptr<CodeEditAction>>& actions() const { return actions_; }
    bool isEmpty() const { return actions_.empty(); }
    // Moves the other transaction's actions to the end of this one (merged typing).
    void takeActions(CodeEditTransaction& other);

    // Undoes the actions from the last to the first.
    void undo(CodeEdit* editor);
    // Redoes them from the first to the last.
    void redo(CodeEdit* editor);

    int kind;
    QCodeBufferPosition startCaret;
    QCodeBufferPosition endCaret;

private:
    std::vector<std::unique_ptr<CodeEditAction>> actions_;
};
