#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// Colours code one line at a time. A marked-up line is the line's characters, each run
// preceded by classMarker and the run's colour class when the class changes (class 0 is in
// force at the start of every line), ended by U+0000. The state carried from the end of one
// line to the start of the next (inside a block comment, a continued string, ...) is kept in
// the parser; since one parser serves every editor of its language, callers set the line's
// start state before each parseLine and read the end state right after it.
class CodeEditParser {
public:
    // The colour classes index the elements of a colour scheme.
    enum ColourClass : std::uint16_t {
        Text = 0,
        Literal = 1,
        Comment = 2,
        Keyword = 3,
        Disassembly = 4,
        XmlMarkup = 5,
        Preprocessor = 6,
        Operator = 7,
        Register = 8,
    };
    static constexpr char16_t classMarker = 0xFFFE;

    // The most characters parseLine writes for a line of this length, end character
    // included: callers size their buffer with it.
    static constexpr std::size_t outputCapacity(std::size_t length) { return 4 * length + 10; }

    CodeEditParser() = default;
    virtual ~CodeEditParser() = default;
    CodeEditParser(const CodeEditParser&) = delete;
    CodeEditParser& operator=(const CodeEditParser&) = delete;

    // Writes the marked-up form of the zero-terminated text to out, which holds at least
    // outputCapacity(length) characters, and returns the position just after the end
    // character. A null or empty text writes only the end character and keeps the state.
    virtual QChar* parseLine(const QChar* text, QChar* out) = 0;
    // The characters delimiter matching works on, each escaped with a backslash.
    virtual QString delimiters() const;

    void setState(std::int32_t value) { state_ = value; }
    std::int32_t state() const { return state_; }

    QStringList keywords() const { return keywords_; }
    // Words coloured as keywords besides the language's own: the user's, set by the editor
    // that last applied its language settings, for every editor of the parser.
    QStringList extraKeywords() const { return extraKeywords_; }
    void setExtraKeywords(const QStringList& words) { extraKeywords_ = words; }
    QStringList preprocessorWords() const { return preprocessorWords_; }

protected:
    // 0 at the start of a file; other values belong to each parser.
    std::int32_t state_ = 0;
    QStringList keywords_;
    QStringList extraKeywords_;
    QStringList preprocessorWords_;
};
