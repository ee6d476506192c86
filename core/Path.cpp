/*
 * Keeps file path values whose copies share one counted PathData record, and cleans, compares and
 * queries them. setPath() stores the cleaned text; the native text, the key, the 8-bit forms and
 * the QFileInfo are derived from it on first request and kept. The const getters therefore write
 * to the shared record, and setPath() has to detach first and then mark each derived form as
 * stale.
 */
#include "core/Path.h"

#include "core/FileUtils.h"

#include <QDir>
#include <QFileInfo>

struct PathData {
    int refCount = 1;
    QString path;
    // Holds the cleaned text until key() turns it into the comparison key and sets keyIsBuilt.
    QString key;
    bool pathIsNative = false;
    bool keyIsBuilt = false;
    std::unique_ptr<QFileInfo> info;
    // 8-bit copies handed out by ascii() and keyAscii(); built once per change of the
    // text, so a pointer handed out stays valid while the path is unchanged.
    QByteArray pathBytes;
    QByteArray keyBytes;
    bool pathBytesBuilt = false;
    bool keyBytesBuilt = false;
};

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/');
}

} // namespace

QString nativePath(const QString& text)
{
    QString result = text;
    if (result.size() > 1 && isSeparator(result.back()))
        result.chop(1);
    return result;
}

QString pathKey(const QString& text)
{
    return nativePath(text);
}

void cleanPath(QString& text)
{
    const bool absolute = !text.isEmpty() && isSeparator(text.front());
    qsizetype p = 0;
    for (;;) {
        qsizetype i = text.indexOf(QLatin1Char('.'), p);
        if (i < 0)
            break;
        // A dot starts a segment only right after a separator, so the one in "a.b" is passed over,
        // and so is a leading "./".
        if (i == 0 || !isSeparator(text.at(i - 1))) {
            p = i + 1;
            continue;
        }
        const bool atEnd = i + 1 >= text.size();
        if (atEnd || isSeparator(text.at(i + 1))) {
            text.remove(i - 1, 2);
            // Resumes where the text was cut, so that a run is removed one by one: "a/././b"
            // becomes "a/./b", then "a/b".
            p = i - 1;
            continue;
        }
        if (text.at(i + 1) == QLatin1Char('.')
            && (i + 2 >= text.size() || isSeparator(text.at(i + 2)))) {
            // The separator is at i - 1 and the previous segment ends at i - 2, so its own leading
            // separator is at i - 3 or before. In "/a/../b" i is 3 and j is 0; removing 5
            // characters leaves "/b".
            qsizetype j = i - 3;
            while (j >= 0 && !isSeparator(text.at(j)))
                --j;
            if (j >= 0) {
                text.remove(j, i + 2 - j);
                p = j;
            } else {
                p = i + 1;
            }
            continue;
        }
        // A name that merely begins with dots (".hidden", "..x") stays whole.
        p = i + 1;
    }
    // "/." and "/a/.." clean down to the root, not to the empty path.
    if (absolute && text.isEmpty())
        text = QStringLiteral("/");
}

Path::Path()
    : d(new PathData)
{
}

Path::Path(const char* text)
    : d(new PathData)
{
    setPath(QString::fromUtf8(text));
}

Path::Path(const QString& text)
    : d(new PathData)
{
    setPath(text);
}

Path::Path(const Path& other)
    : d(other.d)
{
    ++d->refCount;
}

Path& Path::operator=(const Path& other)
{
    // Counted up before release(), so that assigning a path to itself cannot bring the count to
    // zero and delete the record.
    ++other.d->refCount;
    release();
    d = other.d;
    return *this;
}

Path::~Path()
{
    release();
}

void Path::release()
{
    if (--d->refCount == 0)
        delete d;
}

void Path::detach()
{
    if (d->refCount <= 1)
        return;
    // The QFileInfo and the 8-bit copies are not taken over; the new record builds its own when
    // asked.
    auto* copy = new PathData;
    copy->path = d->path;
    copy->key = d->key;
    copy->pathIsNative = d->pathIsNative;
    copy->keyIsBuilt = d->keyIsBuilt;
    --d->refCount;
    d = copy;
}

void Path::setPath(const QString& text)
{
    detach();
    d->pathIsNative = false;
    d->path = text;
    cleanPath(d->path);
    d->keyIsBuilt = false;
    d->key = d->path;
    d->info.reset();
    d->pathBytesBuilt = false;
    d->keyBytesBuilt = false;
}

bool Path::isEmpty() const
{
    return d->path.isEmpty();
}

QString Path::toString() const
{
    if (!d->pathIsNative) {
        d->path = nativePath(d->path);
        d->pathIsNative = true;
    }
    return d->path;
}

const char* Path::ascii() const
{
    if (!d->pathBytesBuilt) {
        d->pathBytes = toString().toLocal8Bit();
        d->pathBytesBuilt = true;
    }
    return d->pathBytes.constData();
}

QString Path::key() const
{
    if (!d->keyIsBuilt) {
        d->key = pathKey(d->key);
        d->keyIsBuilt = true;
    }
    return d->key;
}

const char* Path::keyAscii() const
{
    if (!d->keyBytesBuilt) {
        d->keyBytes = key().toLocal8Bit();
        d->keyBytesBuilt = true;
    }
    return d->keyBytes.constData();
}

// The QFileInfo is kept and may answer from what it saw earlier. The reference ends with the next
// setPath() or lastModified(), also one called on a copy sharing the record.
const QFileInfo& Path::fileInfo() const
{
    if (!d->info)
        d->info = std::make_unique<QFileInfo>(toString());
    return *d->info;
}

bool Path::exists() const
{
    return fileInfo().exists();
}

bool Path::isWritable() const
{
    return fileIsWritable(toString());
}

bool Path::isReadable() const
{
    return fileInfo().isReadable();
}

QDateTime Path::lastModified() const
{
    d->info.reset();
    return fileInfo().lastModified();
}

bool Path::operator==(const Path& other) const
{
    return d == other.d || key() == other.key();
}

bool Path::operator<(const Path& other) const
{
    // A shared record means equal keys, so neither path is less.
    return d != other.d && key() < other.key();
}

void Path::fixCase()
{
    if (!exists())
        return;
    QDir dir = fileInfo().absoluteDir();
    const QString directory = dir.absolutePath();
    const QString ownKey = key();
    const QStringList entries = dir.entryList();
    for (const QString& entry : entries) {
        // The root already ends in '/'; a second one would give "//etc", which does not match the
        // key "/etc".
        const QString candidate = directory.endsWith(QLatin1Char('/'))
            ? directory + entry
            : directory + QLatin1Char('/') + entry;
        if (pathKey(candidate) == ownKey) {
            d->path = nativePath(candidate);
            d->pathIsNative = true;
            // Only the bytes of the path are stale: the match was on equal keys, so the key and
            // its bytes still hold.
            d->pathBytesBuilt = false;
        }
    }
}
