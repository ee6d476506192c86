#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// Token codes: a character's own code for ! & ( ) * + , - ; < = > ? [ ] ^ { } ~ . / :, and
// these for words and longer tokens.
namespace SourceBrowserToken {
enum : int {
    End = 0,
    Class = 256,
    Extern = 257,
    Public = 258, // also "signals"
    Protected = 259,
    Private = 260,
    Const = 261,
    Volatile = 262,
    Union = 263,
    Static = 264,
    Virtual = 265,
    Enum = 266,
    Typedef = 267,
    Friend = 268,
    Struct = 269,
    Operator = 270,
    Template = 271,
    Throw = 272,
    Namespace = 273,
    Interrupt = 274, // __interrupt, __qzr_interrupt, __monitor, __toplevel
    Ellipsis = 275,
    Identifier = 276,
    Scope = 277, // ::
    Number = 278, // also character literals
    String = 279, // adjacent literals are one token
};
}

// Cuts C and C++ text into the tokens that matter for declarations. Comments, preprocessor
// lines and white space are dropped; lines are counted from 1; the text of the last block
// comment is kept for the declaration that follows it. The text is 8-bit; the reader never
// looks past its end, whatever the bytes.
class SourceBrowserLexer {
public:
    // Reads the NUL-terminated text in place; it must outlive the reader.
    explicit SourceBrowserLexer(const char* text);
    // Reads a copy of the bytes.
    explicit SourceBrowserLexer(const QByteArray& bytes);

    // The next token's code; 0 at the end, and again on every later call.
    int nextToken();
    // The text of the last word or single-character token: numbers, literals, "::",
    // "...", "." , "/" and ":" leave the one before in place.
    QString tokenText() const;
    // The current token as written in the source, whatever its kind.
    QString tokenSource() const;
    // The line (from 1) on which the current token starts.
    int tokenLine() const { return tokenLine_; }
    int lineCount() const { return lineCount_; }
    // The last block comment's text between its markers, and the line (from 1) of its
    // opening marker; -1 until one is seen.
    const QString& comment() const { return comment_; }
    int commentLine() const { return commentLine_; }

private:
    void startLine();
    void skipLiteral(char quote);

    QByteArray copy;
    const char* position;
    const char* end;
    const char* tokenStart = nullptr;
    int lineCount_ = 0;
    int tokenLine_ = 0;
    // The last token that keeps its text, made into a string only when asked for: most
    // tokens lie in bodies that nobody reads.
    const char* textStart = nullptr;
    qsizetype textLength = 0;
    QString comment_;
    int commentLine_ = -1;
    // The texts of recent tokens by a hash of their bytes: declarations repeat a few words
    // ("int", "const", a type's name) that are made into strings again and again.
    static constexpr size_t internedTexts = 512;
    static constexpr qsizetype longestInterned = 32;
    mutable std::array<QString, internedTexts> interned;
};
