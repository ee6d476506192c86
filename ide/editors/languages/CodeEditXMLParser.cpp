/*
 * Colours a line of XML as a state machine: state_ selects the branch for each character, and a
 * branch that meets a delimiter writes the marker of the next class and changes the state. Because
 * state_ outlives the call, tags, comments, processing instructions and attribute values can run
 * over several lines. Most markers are written with mark, which does not check whether the class
 * is already in force.
 */
#include "ide/editors/languages/CodeEditXMLParser.h"

#include "ide/editors/languages/ColouringScanner.h"

using namespace colouring;

namespace {

// The class a line starts in, by the state it begins in.
std::uint16_t startClass(std::int32_t state)
{
    // These classes must agree with the ones parseLine has in force in each state, or a construct
    // would change colour where it crosses a line end. A processing instruction is in the keyword
    // class because its "<?" is and no marker follows.
    switch (state) {
    case CodeEditXMLParser::InComment:
        return CodeEditParser::Comment;
    case CodeEditXMLParser::InTag:
        return CodeEditParser::XmlMarkup;
    case CodeEditXMLParser::InProcessingInstruction:
        return CodeEditParser::Keyword;
    case CodeEditXMLParser::InAttributeValue:
        return CodeEditParser::Literal;
    default:
        return CodeEditParser::Text;
    }
}

} // namespace

QChar* CodeEditXMLParser::parseLine(const QChar* text, QChar* out)
{
    MarkedUpWriter writer(out);
    if (!text)
        return writer.end();
    writer.mark(startClass(state_));
    const QChar* p = text;
    while (p->unicode() != 0) {
        const char16_t ch = p[0].unicode();
        switch (state_) {
        case InComment:
            // The tests stop at the first mismatch, so nothing after the end character is read
            // when the line ends in "-" or "--". The two dashes keep the comment class and the ">"
            // gets the keyword class.
            if (ch == '-' && p[1] == u'-' && p[2] == u'>') {
                writer.copy(p);
                writer.copy(p);
                writer.mark(Keyword);
                writer.copy(p);
                writer.mark(Text);
                state_ = InText;
            } else {
                writer.copy(p);
            }
            break;
        case InTag:
            if (ch == '"') {
                writer.mark(Literal);
                writer.copy(p);
                state_ = InAttributeValue;
            } else if (ch == '>' || (ch == '/' && p[1] == u'>')) {
                // For "/>" both characters are copied under one keyword marker. A ">" alone costs
                // five output characters, itself and two markers, which the caller's buffer must
                // allow for.
                writer.mark(Keyword);
                if (ch == '/')
                    writer.copy(p);
                writer.copy(p);
                writer.mark(Text);
                state_ = InText;
            } else {
                writer.copy(p);
            }
            break;
        case InProcessingInstruction:
            if (ch == '?' && p[1] == u'>') {
                writer.copy(p);
                writer.copy(p);
                writer.mark(Text);
                state_ = InText;
            } else {
                writer.copy(p);
            }
            break;
        case InAttributeValue:
            // The quote is copied before the marker, so it stays in the literal class. A ">"
            // inside the value is copied like any other character and does not close the tag.
            writer.copy(p);
            if (ch == '"') {
                writer.mark(XmlMarkup);
                state_ = InTag;
            }
            break;
        default:
            // Text, and any state no line of this parser ends in.
            if (ch != '<') {
                writer.mark(Text);
                writer.copy(p);
                break;
            }
            writer.mark(Keyword);
            writer.copy(p);
            // In "</a>" the "<" and "/" are keywords and the name is markup; the state becomes
            // InTag below.
            if (p->unicode() == '/') {
                writer.copy(p);
                writer.mark(XmlMarkup);
            } else if (p->unicode() == '?') {
                writer.copy(p);
                state_ = InProcessingInstruction;
                // Leaving the switch here keeps the assignment of InTag below from overwriting the
                // new state.
                break;
            } else if (p[0] == u'!' && p[1] == u'-' && p[2] == u'-') {
                // Both opening dashes are consumed here, so they cannot count towards the closing
                // "-->": after "<!-->" the comment is still open.
                writer.copy(p);
                writer.mark(Comment);
                writer.copy(p);
                writer.copy(p);
                state_ = InComment;
                break;
            } else if (p->unicode() != 0) {
                // A document type declaration is markup too.
                writer.mark(XmlMarkup);
                writer.copy(p);
            }
            // A "<" at the line end leaves the tag open for the next line.
            state_ = InTag;
            break;
        }
    }
    return writer.end();
}

QString CodeEditXMLParser::delimiters() const
{
    // Tags are matched by their angle brackets, in place of the base class's three bracket pairs.
    return QStringLiteral("\\<\\>");
}
