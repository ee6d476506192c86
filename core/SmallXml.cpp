#include "core/SmallXml.h"

#include "core/AtomicFile.h"
#include "core/FileUtils.h"
#include "core/OwnFolder.h"

#include <QByteArray>
#include <QFile>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Deeper trees are refused: the writer and the preprocessor walk them recursively.
constexpr std::size_t maxDepth = 1000;

enum ParseError { NoError = 0, BadName = 1, Mismatch = 2, TooDeep = 3 };

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

void appendUtf8(std::string& out, unsigned long code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Decodes the reference at text[0] == '&' into out and returns its length, or 0 when
// it is not one of the predefined entities or a numeric reference to a character that
// XML allows (those stay as written).
std::size_t decodeReference(const char* text, const char* end, std::string& out)
{
    static const struct {
        const char* name;
        char value;
    } entities[] = { { "&lt;", '<' }, { "&gt;", '>' }, { "&amp;", '&' }, { "&quot;", '"' },
        { "&apos;", '\'' } };
    const std::size_t available = static_cast<std::size_t>(end - text);
    for (const auto& entity : entities) {
        const std::size_t length = std::strlen(entity.name);
        if (available >= length && std::memcmp(text, entity.name, length) == 0) {
            out += entity.value;
            return length;
        }
    }
    if (available < 4 || text[1] != '#')
        return 0;
    const bool hex = text[2] == 'x';
    const char* p = text + (hex ? 3 : 2);
    unsigned long code = 0;
    const char* digits = p;
    for (; p < end && *p != ';'; ++p) {
        const char c = *p;
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        if (code > 0x10FFFF)
            return 0;
    }
    if (p == end || p == digits || code == 0 || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    appendUtf8(out, code);
    return static_cast<std::size_t>(p + 1 - text);
}

// The characters in [begin, end) as a new text, references decoded and, for character
// data, carriage returns removed.
char* decodedText(const char* begin, const char* end, bool removeCarriageReturns)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(end - begin));
    for (const char* p = begin; p < end;) {
        if (*p == '&') {
            if (const std::size_t used = decodeReference(p, end, out)) {
                p += used;
                continue;
            }
        }
        if (!(removeCarriageReturns && *p == '\r'))
            out += *p;
        ++p;
    }
    return copyText(out.data(), out.size());
}

void appendEscaped(std::string& out, const char* text)
{
    if (!text)
        return;
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            // Written as it stands, a carriage return in character data would be dropped
            // when the text is read back.
            out += "&#13;";
            break;
        default:
            out += *p;
        }
    }
}

} // namespace

// The state of one parse. Open elements are attached to their parent only when they
// are closed; until then the stack owns them.
struct XMLParseState {
    struct Open {
        XMLElement* element;
        XMLNode* lastChild; // appending after it keeps long child lists linear
    };

    XMLParseState(const char* text, bool keepText)
        : position(text)
        , keepText(keepText)
    {
    }
    ~XMLParseState()
    {
        for (Open& open : stack)
            delete open.element;
        delete result;
    }

    char current() const { return *position; }
    void advance()
    {
        if (*position == '\0')
            return;
        ++position;
        if (*position == '\n')
            ++line;
    }
    void skipSpace()
    {
        while (*position && std::isspace(static_cast<unsigned char>(*position)))
            advance();
    }
    void readName()
    {
        tokenStart = position;
        while (isNameChar(*position))
            advance();
        tokenEnd = position;
        skipSpace();
    }
    bool tokenIs(const char* word) const
    {
        const std::size_t length = std::strlen(word);
        return static_cast<std::size_t>(tokenEnd - tokenStart) == length
            && std::memcmp(tokenStart, word, length) == 0;
    }
    char* takeToken() const
    {
        return copyText(tokenStart, static_cast<std::size_t>(tokenEnd - tokenStart));
    }
    void attach(XMLNode* node)
    {
        Open& top = stack.back();
        if (top.lastChild)
            top.element->insertAfter(top.lastChild, node);
        else
            top.element->appendChild(node);
        top.lastChild = node;
    }

    const char* tokenStart = nullptr;
    const char* tokenEnd = nullptr;
    const char* position;
    int line = 0;
    int error = NoError;
    bool keepText;
    std::vector<Open> stack;
    XMLNode* result = nullptr;
};

char* copyText(const char* text, std::size_t n)
{
    char* copy = new char[n + 1];
    if (n)
        std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

XMLNode::~XMLNode()
{
    // Iterative, so that a deep tree cannot exhaust the stack: each node's children are
    // taken over into the work list before the node itself is destroyed.
    XMLNode* work = firstChild;
    firstChild = nullptr;
    while (work) {
        XMLNode* node = work;
        work = node->next;
        if (XMLNode* children = node->firstChild) {
            XMLNode* last = children;
            while (last->next)
                last = last->next;
            last->next = work;
            work = children;
            node->firstChild = nullptr;
        }
        delete node;
    }
}

void XMLNode::appendChild(XMLNode* child)
{
    child->parent = this;
    child->next = nullptr;
    if (!firstChild) {
        firstChild = child;
        return;
    }
    XMLNode* last = firstChild;
    while (last->next)
        last = last->next;
    last->next = child;
}

void XMLNode::prependChild(XMLNode* child)
{
    child->parent = this;
    child->next = firstChild;
    firstChild = child;
}

void XMLNode::removeChild(XMLNode* child)
{
    if (firstChild == child) {
        firstChild = child->next;
        return;
    }
    for (XMLNode* node = firstChild; node; node = node->next) {
        if (node->next == child) {
            node->next = child->next;
            return;
        }
    }
}

void XMLNode::replaceChild(XMLNode* oldChild, XMLNode* newChild)
{
    XMLNode** link = &firstChild;
    while (*link && *link != oldChild)
        link = &(*link)->next;
    if (!*link)
        return;
    newChild->parent = this;
    newChild->next = oldChild->next;
    *link = newChild;
}

void XMLNode::insertAfter(XMLNode* ref, XMLNode* chain)
{
    if (!chain || (firstChild && (!ref || ref->parent != this)))
        return;
    XMLNode* last = chain;
    for (XMLNode* node = chain; node; node = node->next) {
        node->parent = this;
        last = node;
    }
    if (!firstChild) {
        firstChild = chain;
        return;
    }
    last->next = ref->next;
    ref->next = chain;
}

void XMLCharacters::setText(char* text)
{
    if (text != characters.get())
        characters.reset(text);
}

void XMLElement::setTagName(char* newName)
{
    if (newName != name.get())
        name.reset(newName);
}

void XMLElement::setAttribute(char* attributeName, char* value)
{
    for (XMLAttribute& attribute : attributeList) {
        if (std::strcmp(attribute.first.get(), attributeName) == 0) {
            if (attribute.first.get() != attributeName)
                delete[] attributeName;
            if (attribute.second.get() != value)
                attribute.second.reset(value);
            return;
        }
    }
    attributeList.emplace_back(XMLText(attributeName), XMLText(value));
}

void XMLElement::removeAttribute(const char* attributeName)
{
    for (auto it = attributeList.begin(); it != attributeList.end(); ++it) {
        if (std::strcmp(it->first.get(), attributeName) == 0) {
            attributeList.erase(it);
            return;
        }
    }
}

bool XMLElement::hasAttribute(const char* attributeName) const
{
    return attribute(attributeName) != nullptr;
}

const char* XMLElement::attribute(const char* attributeName) const
{
    for (const XMLAttribute& attribute : attributeList)
        if (std::strcmp(attribute.first.get(), attributeName) == 0)
            return attribute.second.get();
    return nullptr;
}

XMLDocument::XMLDocument(bool keepText)
    : keepText(keepText)
{
}

XMLDocument::~XMLDocument()
{
    delete root;
}

XMLElement* XMLDocument::createElement(char* name)
{
    return new XMLElement(name);
}

void XMLDocument::setError(const char* format, const char* detail)
{
    std::snprintf(errorText, sizeof errorText, format, detail ? detail : "");
}

bool XMLDocument::load(const char* path)
{
    QByteArray text;
    QString why;
    if (!readOwnFile(QFile::decodeName(path), &text, &why)) {
        setError("couldn't read %s", path);
        readRefusal = why.toStdString();
        return false;
    }
    readRefusal.clear();
    return parse(text.constData());
}

bool XMLDocument::parse(const char* text)
{
    XMLParseState state(text, keepText);
    root = nullptr;
    state.skipSpace();

    while (state.current() == '<' && state.error == NoError) {
        state.advance();
        state.skipSpace();
        bool tag = true;
        if (state.current() == '!') {
            tag = false;
            state.advance();
            if (state.current() == '-') {
                if (state.position[1] == '-') {
                    state.advance();
                    state.advance();
                    const char* start = state.position;
                    const char* stop = std::strstr(start, "-->");
                    if (!stop) {
                        while (state.current())
                            state.advance();
                    } else {
                        if (state.keepText && !state.stack.empty())
                            state.attach(new XMLComment(
                                copyText(start, static_cast<std::size_t>(stop - start))));
                        while (state.position < stop + 2)
                            state.advance();
                        state.advance();
                    }
                }
            } else {
                state.readName();
                if (state.tokenIs("DOCTYPE")) {
                    state.readName();
                    if (state.current() == '>' && state.tokenEnd > state.tokenStart) {
                        doctype.reset(state.takeToken());
                        state.advance();
                    }
                }
            }
        } else if (state.current() != '/') {
            state.readName();
            if (state.stack.size() >= maxDepth) {
                state.error = TooDeep;
                break;
            }
            state.stack.push_back({ createElement(state.takeToken()), nullptr });
            while (state.current() && state.current() != '/' && state.current() != '>') {
                if (!isNameStart(state.current())) {
                    state.error = BadName;
                    break;
                }
                state.readName();
                XMLText name(state.takeToken());
                state.skipSpace();
                if (state.current() != '=')
                    continue;
                state.advance();
                state.skipSpace();
                if (state.current() != '"')
                    continue;
                state.advance();
                const char* start = state.position;
                while (state.current() && state.current() != '"')
                    state.advance();
                char* value = decodedText(start, state.position, false);
                state.advance();
                state.skipSpace();
                state.stack.back().element->setAttribute(name.release(), value);
            }
            if (state.error != NoError)
                break;
        }

        if (tag && state.current() == '>') {
            state.advance();
        } else if (tag && state.current() == '/') {
            state.advance();
            bool close = true;
            if (state.current() != '>') {
                state.readName();
                if (state.stack.empty() || !state.tokenIs(state.stack.back().element->tagName())) {
                    state.error = Mismatch;
                    break;
                }
                close = state.current() == '>';
            } else if (state.stack.empty()) {
                state.error = Mismatch;
                break;
            }
            if (close) {
                XMLElement* closed = state.stack.back().element;
                state.stack.pop_back();
                if (!state.stack.empty()) {
                    state.attach(closed);
                } else {
                    delete state.result;
                    state.result = closed;
                }
                state.advance();
            }
        }

        // Character data up to the next tag.
        const char* start = state.position;
        while (state.current() && state.current() != '<')
            state.advance();
        if (state.keepText && !state.stack.empty())
            state.attach(new XMLData(decodedText(start, state.position, true)));
    }

    switch (state.error) {
    case NoError:
        root = state.result;
        state.result = nullptr;
        return true;
    case BadName:
        setError("bad tagName");
        break;
    case Mismatch:
        setError("tagName mismatch");
        break;
    default:
        setError("elements nested too deeply");
        break;
    }
    errorLine = state.line;
    return false;
}

void XMLDocument::writeNode(std::string& stream, const XMLNode* node, unsigned depth) const
{
    if (!node)
        return;
    stream.append(static_cast<std::size_t>(indent) * depth, ' ');
    if (const auto* element = dynamic_cast<const XMLElement*>(node)) {
        const char* name = element->tagName() ? element->tagName() : "";
        stream += '<';
        stream += name;
        for (const XMLAttribute& attribute : element->attributes()) {
            stream += ' ';
            stream += attribute.first.get();
            stream += "=\"";
            appendEscaped(stream, attribute.second.get());
            stream += '"';
        }
        if (element->firstChild) {
            stream += '>';
            if (indent)
                stream += '\n';
            for (const XMLNode* child = element->firstChild; child; child = child->next)
                writeNode(stream, child, depth + 1);
            stream.append(static_cast<std::size_t>(indent) * depth, ' ');
            stream += "</";
            stream += name;
            stream += '>';
        } else {
            stream += "/>";
        }
        if (indent)
            stream += '\n';
    } else if (const auto* data = dynamic_cast<const XMLData*>(node)) {
        appendEscaped(stream, data->text());
    } else if (const auto* comment = dynamic_cast<const XMLComment*>(node)) {
        stream += "<!--";
        if (comment->text())
            stream += comment->text();
        stream += "-->";
    }
}

bool XMLDocument::save(const char* path, unsigned newIndent)
{
    std::string text;
    if (doctype) {
        text += "<!DOCTYPE ";
        text += doctype.get();
        text += ">\n";
    }
    indent = newIndent;
    writeNode(text, root, 0);

    QString cause;
    writeCause.clear();
    if (!replaceFileContents(QFile::decodeName(path),
            QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), &cause,
            &writeFailure)) {
        writeCause = cause.toLocal8Bit().toStdString();
        const std::string detail = std::string(path) + ": " + writeCause;
        setError("couldn't write %s", detail.c_str());
        return false;
    }
    return true;
}
