#pragma once

#include "core/AtomicFile.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A light XML tree of 8-bit NUL-terminated texts with its own parser and writer,
// separate from the Qt DOM. Texts handed to a node (tag names, attribute names and
// values, character data) are arrays allocated with new[]; the node takes ownership.
// Nodes own their children.

// An owned text, as the nodes hold them.
using XMLText = std::unique_ptr<char[]>;

class XMLNode {
public:
    XMLNode() = default;
    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;
    // Destroys every child with its subtree.
    virtual ~XMLNode();

    virtual void appendChild(XMLNode* child);
    virtual void prependChild(XMLNode* child);
    // Unlinks child; it is not destroyed and keeps its own next and parent values.
    virtual void removeChild(XMLNode* child);
    // Puts newChild in oldChild's place; oldChild is not destroyed. Nothing happens
    // when oldChild is not a child of this node.
    virtual void replaceChild(XMLNode* oldChild, XMLNode* newChild);
    // Links chain (a node and the nodes that follow it through next) in directly after
    // ref; without children the chain becomes the child list. Nothing happens when ref
    // is not a child of this node.
    virtual void insertAfter(XMLNode* ref, XMLNode* chain);

    XMLNode* parent = nullptr;
    XMLNode* next = nullptr;
    XMLNode* firstChild = nullptr;
};

// Character data or a comment (the characters without the comment delimiters).
class XMLCharacters : public XMLNode {
public:
    // Takes ownership of text, which may be null.
    explicit XMLCharacters(char* text = nullptr)
        : characters(text)
    {
    }
    virtual void setText(char* text);
    virtual const char* text() const { return characters.get(); }

private:
    XMLText characters;
};

class XMLData : public XMLCharacters {
public:
    using XMLCharacters::XMLCharacters;
};

class XMLComment : public XMLCharacters {
public:
    using XMLCharacters::XMLCharacters;
};

using XMLAttribute = std::pair<XMLText, XMLText>;
using XMLAttributeList = std::vector<XMLAttribute>;

class XMLElement : public XMLNode {
public:
    // Takes ownership of name.
    explicit XMLElement(char* name)
        : name(name)
    {
    }

    virtual void setTagName(char* name);
    virtual const char* tagName() const { return name.get(); }
    // Takes ownership of both texts. An existing attribute of that name keeps its place
    // and gets the new value.
    virtual void setAttribute(char* name, char* value);
    virtual void removeAttribute(const char* name);
    virtual bool hasAttribute(const char* name) const;
    // The value, or null when the element has no attribute of that name.
    virtual const char* attribute(const char* name) const;
    virtual const XMLAttributeList& attributes() const { return attributeList; }

private:
    XMLText name;
    XMLAttributeList attributeList;
};

class XMLDocument {
public:
    explicit XMLDocument(bool keepText);
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;
    virtual ~XMLDocument();

    // The parser makes every element through this, so a derived document can make
    // elements of its own class. Takes ownership of name.
    virtual XMLElement* createElement(char* name);

    // Reads the whole file and parses it. On failure errorText says why.
    bool load(const char* path);
    // Parses text into root. A root held before is not destroyed: its owner (the
    // caller that took it out or swaps documents) keeps it.
    bool parse(const char* text);
    // Writes the doctype line and the tree; the file is replaced only when the whole
    // document was written. On failure errorText names the file and writeCause holds the
    // system's words for why ("No space left on device").
    bool save(const char* path, unsigned indent);
    void writeNode(std::string& stream, const XMLNode* node, unsigned depth) const;

    unsigned indent = 0;
    bool keepText;
    XMLText doctype;
    XMLNode* root = nullptr;
    char errorText[1024] = {};
    int errorLine = 0;
    // Why the last load read no file, in the read path's words; empty when it read one or
    // the file is not there.
    std::string readRefusal;
    std::string writeCause;
    AtomicFile::Failure writeFailure = AtomicFile::Failure::None;

private:
    void setError(const char* format, const char* detail = nullptr);
};

// A new array holding the first n bytes of text and a NUL.
char* copyText(const char* text, std::size_t n);
