/*
 * Checks a PDF's outline for cycles and excessive depth, and writes the outline as XML. The check
 * works on the raw bytes: PdfObjects finds the objects, PdfReader parses their values, and
 * pdfOutlineFault() follows the First and Next references with its own stack. pdfOutlineXml()
 * instead loads the file with Qt's PDF module and turns its bookmark model into nested items. The
 * two are separate calls, and the XML function does not run the check itself.
 */
#include "ide/toolwindows/help/pdftoxml/PdfOutline.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QSet>

#include <zlib.h>

#include <utility>
#include <vector>

namespace {

// What the outline walk needs of a PDF object: a dictionary's references and names, an
// array's first element. Values nest to a fixed depth at most, so that no file can make the
// reader recurse without end.
struct PdfValue {
    // Names, strings and numbers all have the kind Other; of these, just a name keeps its text, in
    // the name field.
    enum Kind { Other, Reference, Dictionary, Array } kind = Other;
    // The number of the object referred to; it has a meaning for the kind Reference alone.
    int object = -1;
    QHash<QByteArray, PdfValue> entries;
    std::vector<PdfValue> items;
    QByteArray name;
};

constexpr int maximumValueNesting = 32;

class PdfReader {
public:
    // Keeps a reference to the bytes, so the caller's array must outlive the reader.
    explicit PdfReader(const QByteArray& bytes)
        : data(bytes)
    {
    }

    // Reads one value at the position and moves the position past it. It can end beyond the data
    // after an unfinished value, so callers compare it with the size before reading on.
    PdfValue parse(qsizetype& at, int nesting = 0) const
    {
        skipSpace(at);
        PdfValue value;
        // Past the nesting limit an empty value is returned and nothing but white space is
        // consumed; the loops below then step over the rest byte by byte.
        if (at >= data.size() || nesting > maximumValueNesting)
            return value;
        if (data.mid(at, 2) == "<<") {
            at += 2;
            value.kind = PdfValue::Dictionary;
            while (skipSpace(at), at < data.size() && data.mid(at, 2) != ">>") {
                // Bytes that do not start a key are skipped one at a time, so the reader finds its
                // way back to the next key after damaged or unread input.
                if (data.at(at) != '/') {
                    ++at;
                    continue;
                }
                // Read in a statement of its own, because the key and the value both move the
                // position and the key must come first.
                const QByteArray key = name(at);
                value.entries.insert(key, parse(at, nesting + 1));
            }
            at += 2;
        } else if (data.at(at) == '[') {
            ++at;
            value.kind = PdfValue::Array;
            while (skipSpace(at), at < data.size() && data.at(at) != ']') {
                const qsizetype before = at;
                value.items.push_back(parse(at, nesting + 1));
                // A stray closing bracket such as ")" is not consumed by parse(); without this
                // step the loop would never end.
                if (at == before)
                    ++at;
            }
            ++at;
        } else if (data.at(at) == '/') {
            value.name = name(at);
        } else if (data.at(at) == '(') {
            // A literal string: balanced parentheses, backslash escapes.
            int depth = 0;
            // In "(a(b)\)c)" the depth goes 1, 2, 1, the escaped bracket is jumped over, and the
            // last one brings it to 0.
            for (; at < data.size(); ++at) {
                const char c = data.at(at);
                if (c == '\\')
                    ++at;
                else if (c == '(')
                    ++depth;
                else if (c == ')' && --depth == 0)
                    break;
            }
            ++at;
        } else if (data.at(at) == '<') {
            // A hexadecimal string is skipped up to its ">", or to the end of the data if there is
            // none.
            at = data.indexOf('>', at);
            at = at < 0 ? data.size() : at + 1;
        } else {
            // \G ties the match to the current position. "12 0 R" gives object 12 and moves on by
            // 6, while "12 0 obj" does not match and just the "12" is skipped.
            static const QRegularExpression reference(QStringLiteral("\\G(\\d+)\\s+\\d+\\s+R\\b"));
            const QRegularExpressionMatch match
                = reference.match(QString::fromLatin1(data.mid(at, 32)));
            if (match.hasMatch()) {
                value.kind = PdfValue::Reference;
                value.object = match.captured(1).toInt();
                at += match.capturedLength();
            } else {
                while (at < data.size() && !isDelimiter(data.at(at)))
                    ++at;
            }
        }
        return value;
    }

private:
    static bool isDelimiter(char c)
    {
        // The zero byte is tested separately because the view over the literal ends before its
        // terminator.
        return QByteArrayView(" \t\r\n\f/[]<>()%").contains(c) || c == '\0';
    }
    void skipSpace(qsizetype& at) const
    {
        while (at < data.size()) {
            const char c = data.at(at);
            if (c == '%') {
                while (at < data.size() && data.at(at) != '\n' && data.at(at) != '\r')
                    ++at;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0') {
                ++at;
            } else {
                break;
            }
        }
    }
    QByteArray name(qsizetype& at) const
    {
        // The position is on the slash when this is called; stepping over it first means that even
        // an empty name makes progress.
        const qsizetype start = ++at;
        while (at < data.size() && !isDelimiter(data.at(at)))
            ++at;
        return data.mid(start, at - start);
    }

    const QByteArray& data;
};

QByteArray inflated(const QByteArray& bytes)
{
    // zlib reads the allocator and input fields in inflateInit(), so they must be zero beforehand.
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return {};
    QByteArray out;
    char buffer[65536];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    int status = Z_OK;
    // Object streams of an outline are small; a stream that inflates without end is cut.
    while (status == Z_OK && out.size() < (64 << 20)) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        // Room left in the buffer with the status still Z_OK means the input has run out. Data
        // that breaks off or is damaged thus yields what was unpacked up to there.
        if (stream.avail_out != 0 && status == Z_OK)
            break;
    }
    inflateEnd(&stream);
    return out;
}

// The objects of a PDF by number, as a repairing reader finds them: every "N G obj" in the
// file, a later definition replacing an earlier one, then the objects of compressed object
// streams that the file does not define itself.
class PdfObjects {
public:
    explicit PdfObjects(const QByteArray& bytes)
        : data(bytes)
        , reader(data)
    {
        static const QRegularExpression header(
            QStringLiteral("(?<![0-9])(\\d+)\\s+\\d+\\s+obj\\b"));
        // Latin-1 turns each byte into exactly one character, so positions in the text are also
        // positions in the bytes.
        const QString text = QString::fromLatin1(data);
        for (auto it = header.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            qsizetype at = match.capturedEnd();
            // The offset is saved before parse() moves the position; readObjectStream() needs the
            // start of the dictionary later.
            offsets[match.captured(1).toInt()] = at;
            objects[match.captured(1).toInt()] = reader.parse(at);
        }
        const QList<int> numbers = objects.keys();
        for (int number : numbers) {
            const PdfValue& value = objects.value(number);
            if (value.entries.value("Type").name == "ObjStm")
                readObjectStream(number, value);
        }
        // Merged after all streams are read, so an object defined directly in the file wins.
        // Between streams, the one with the higher object number wins, as they are read in
        // ascending order.
        for (auto it = streamed.cbegin(); it != streamed.cend(); ++it)
            if (!objects.contains(it.key()))
                objects.insert(it.key(), it.value());
    }

    PdfValue resolve(const PdfValue& value) const
    {
        // Follows one reference, not a chain; an unknown number gives an empty value, whose
        // lookups are empty in turn.
        return value.kind == PdfValue::Reference ? objects.value(value.object) : value;
    }

    PdfValue catalog() const
    {
        PdfValue found;
        // With several catalogs, the one with the highest object number is returned, since the map
        // is walked in order of its keys.
        for (const PdfValue& value : objects)
            if (value.entries.value("Type").name == "Catalog")
                found = value;
        return found;
    }

private:
    void readObjectStream(int number, const PdfValue& value)
    {
        const qsizetype start = data.indexOf("stream", offsets.value(number));
        if (start < 0)
            return;
        // The data starts after the six letters of "stream" and one line end, which may be CR LF
        // or LF.
        qsizetype body = start + 6;
        if (body < data.size() && data.at(body) == '\r')
            ++body;
        if (body < data.size() && data.at(body) == '\n')
            ++body;
        const qsizetype end = data.indexOf("endstream", body);
        // Just streams with FlateDecode as a single name are read; a filter given as an array has
        // no name and is passed over.
        if (end < 0 || value.entries.value("Filter").name != "FlateDecode")
            return;
        const QByteArray content = inflated(data.mid(body, end - body));
        // The dictionary's /First: where the objects start, after the header of pairs of
        // object number and offset.
        static const QRegularExpression firstEntry(QStringLiteral("/First\\s+(\\d+)"));
        // The number is searched in the dictionary's text because PdfValue does not keep numbers.
        const qsizetype dictionary = offsets.value(number);
        const QRegularExpressionMatch match
            = firstEntry.match(QString::fromLatin1(data.mid(dictionary, start - dictionary)));
        if (!match.hasMatch())
            return;
        const qsizetype first = match.captured(1).toLongLong();
        const QList<QByteArray> words = content.left(first).simplified().split(' ');
        PdfReader inner(content);
        // The header holds pairs: with /First 12, "10 0 11 25" puts object 10 at position 12 and
        // object 11 at 37. A last word without a partner is ignored, and a word that is no number
        // ends the reading.
        for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
            bool numberOk = false;
            bool offsetOk = false;
            const int object = words.at(i).toInt(&numberOk);
            qsizetype at = first + words.at(i + 1).toLongLong(&offsetOk);
            if (!numberOk || !offsetOk)
                break;
            if (at < content.size())
                streamed.insert(object, inner.parse(at));
        }
    }

    const QByteArray& data;
    PdfReader reader;
    QMap<int, PdfValue> objects;
    QMap<int, qsizetype> offsets;
    QMap<int, PdfValue> streamed;
};

void addBookmarks(const QPdfBookmarkModel& model, const QModelIndex& parent, QDomDocument& document,
    QDomElement& element, int& count, int depth)
{
    // The top level has depth 1, so maximumOutlineDepth levels are written and deeper bookmarks
    // are left out, uncounted.
    if (depth > maximumOutlineDepth)
        return;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        QDomElement item = document.createElement(QStringLiteral("item"));
        item.setAttribute(QStringLiteral("title"),
            model.data(index, int(QPdfBookmarkModel::Role::Title)).toString());
        // The model counts pages from 0 and the XML from 1: page 0 is written as "1".
        item.setAttribute(QStringLiteral("page"),
            QString::number(model.data(index, int(QPdfBookmarkModel::Role::Page)).toInt() + 1));
        ++count;
        addBookmarks(model, index, document, item, count, depth + 1);
        element.appendChild(item);
    }
}

} // namespace

QString pdfOutlineFault(const QString& pdf)
{
    QFile file(pdf);
    // A file that cannot be opened gives the same empty string as a sound outline, so this result
    // does not show that the file was readable.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return pdfOutlineFault(file.readAll());
}

QString pdfOutlineFault(const QByteArray& bytes)
{
    const PdfObjects objects(bytes);
    // Without a catalog or an outline the lookups give empty values, the loop ends at the first
    // item and no fault is reported.
    const PdfValue outlines = objects.resolve(objects.catalog().entries.value("Outlines"));
    // The items by their object numbers, each met once: a number met again is a cycle. The
    // walk keeps its own stack, so no outline can exhaust the program's.
    std::vector<std::pair<PdfValue, int>> pending;
    pending.emplace_back(outlines.entries.value("First"), 1);
    QSet<int> visited;
    while (!pending.empty()) {
        // Copied out of the stack, because pop_back() destroys the element.
        auto [item, depth] = pending.back();
        pending.pop_back();
        if (item.kind != PdfValue::Reference)
            continue;
        // The set covers the whole outline, so an entry reached from two different places is
        // reported too, not just a loop along one path.
        if (visited.contains(item.object))
            return QStringLiteral("the outline leads back to an entry it has already passed");
        if (depth > maximumOutlineDepth)
            return QStringLiteral("the outline is nested more than %1 levels deep")
                .arg(maximumOutlineDepth);
        visited.insert(item.object);
        const PdfValue entry = objects.resolve(item);
        // Siblings keep the depth and children add one. First is pushed last and so popped first,
        // which takes the walk down before it goes across.
        pending.emplace_back(entry.entries.value("Next"), depth);
        pending.emplace_back(entry.entries.value("First"), depth + 1);
    }
    return QString();
}

std::optional<QByteArray> pdfOutlineXml(const QString& pdf, int* bookmarks)
{
    QPdfDocument pdfDocument;
    // On failure nothing is returned and the caller's count is left as it was. A PDF without
    // bookmarks is no failure: it gives an empty outline element and a count of 0.
    if (pdfDocument.load(pdf) != QPdfDocument::Error::None)
        return std::nullopt;
    QPdfBookmarkModel model;
    model.setDocument(&pdfDocument);
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("outline"));
    // The full path is stored because addPDFDocument() takes the PDF's name from this attribute.
    root.setAttribute(QStringLiteral("filename"), QFileInfo(pdf).absoluteFilePath());
    document.appendChild(root);
    int count = 0;
    addBookmarks(model, QModelIndex(), document, root, count, 1);
    if (bookmarks)
        *bookmarks = count;
    return document.toByteArray(1);
}
