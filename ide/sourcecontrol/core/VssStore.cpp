#include "ide/sourcecontrol/core/VssStore.h"

#include "core/AtomicFile.h"
#include "core/OwnFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QUrl>

struct VssStoreState {
    QString folder;
    QString user;
    mutable QString lastError;

    bool fail(const QString& text) const
    {
        lastError = text;
        return false;
    }
};

namespace {

const QString fileMark = QStringLiteral("#file");
const QString deletedMark = QStringLiteral("#deleted");
const QString checkoutsName = QStringLiteral("#checkouts");
const QString historyName = QStringLiteral("#history");
constexpr int digestRounds = 20000;

// A name of the database: not empty, no separator, not a folder step and not one of the
// store's own files, so no path given to the database can leave it.
bool validName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.startsWith(QLatin1Char('#')) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// The names below "$" of a path, or false for a path that is none of the database's.
bool splitSpec(const QString& spec, QStringList& names)
{
    if (!spec.startsWith(QLatin1Char('$')))
        return false;
    QString rest = spec.mid(1);
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('/')))
        return false;
    names = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        if (!validName(name))
            return false;
    }
    return true;
}

QString joinSpec(const QStringList& names)
{
    return QStringLiteral("$/") + names.join(QLatin1Char('/'));
}

QString encode(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString decode(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toLatin1());
}

// Only a regular file is read, without waiting for the writer of a FIFO planted in a
// shared store.
bool readFile(const QString& path, QByteArray& bytes)
{
    return readOwnFile(path, &bytes, nullptr, qint64(1) << 30);
}

// Replaces the file only with a complete new one, read-only or not.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    AtomicFile file(path, AtomicFile::Kind::Own);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

void setWritable(const QString& path, bool writable)
{
    QFile::Permissions p = QFile::permissions(path);
    const QFile::Permissions write = QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (writable)
        p |= write;
    else
        p &= ~(write | QFileDevice::WriteGroup | QFileDevice::WriteOther);
    QFile::setPermissions(path, p);
}

QString folderOf(const QString& local)
{
    return QDir::cleanPath(QFileInfo(local).absolutePath());
}

QByteArray digest(const QString& password, const QByteArray& salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, digestRounds, 32);
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char d = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

} // namespace

// --- What an item keeps in its folder

namespace {

QString itemFolder(const VssStoreState& store, const QString& spec)
{
    QStringList names;
    splitSpec(spec, names);
    QString folder = store.folder + QStringLiteral("/data");
    for (const QString& name : names)
        folder += QLatin1Char('/') + name;
    return folder;
}

int latestVersion(const QString& folder)
{
    int version = 0;
    while (QFileInfo::exists(folder + QStringLiteral("/#v") + QString::number(version + 1)))
        ++version;
    return version;
}

QList<VssCheckout> readCheckouts(const QString& folder)
{
    QList<VssCheckout> list;
    QByteArray bytes;
    if (!readFile(folder + QLatin1Char('/') + checkoutsName, bytes))
        return list;
    for (const QByteArray& line : bytes.split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(QLatin1Char('\t'));
        if (fields.size() != 3)
            continue;
        VssCheckout checkout;
        checkout.user = decode(fields[0]);
        checkout.localSpec = decode(fields[1]);
        checkout.version = fields[2].toInt();
        list.append(checkout);
    }
    return list;
}

bool writeCheckouts(const QString& folder, const QList<VssCheckout>& list)
{
    QByteArray bytes;
    for (const VssCheckout& c : list)
        bytes += (encode(c.user) + QLatin1Char('\t') + encode(c.localSpec) + QLatin1Char('\t')
            + QString::number(c.version) + QLatin1Char('\n'))
                     .toLatin1();
    return writeFile(folder + QLatin1Char('/') + checkoutsName, bytes);
}

// Appended as the store's own file: a link, a second hard link or a FIFO in its place is
// left alone, and the step that could not be recorded is said.
bool addHistory(const VssStoreState& store, const QString& folder, const QString& action,
    int version, const QString& comment)
{
    const QString name = folder + QLatin1Char('/') + historyName;
    QString cause;
    if (appendToOwnFile(name,
            (action + QLatin1Char('\t') + encode(store.user) + QLatin1Char('\t')
                + QString::number(version) + QLatin1Char('\t')
                + QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + QLatin1Char('\t')
                + encode(comment) + QLatin1Char('\n'))
                .toLatin1(),
            &cause))
        return true;
    return store.fail(action + QStringLiteral(", but the history ") + name
        + QStringLiteral(" could not be written: ") + cause);
}

} // namespace

bool VssCheckouts::Item(int index, VssCheckout& checkout) const
{
    if (index < 1 || index > list.size())
        return false;
    checkout = list[index - 1];
    return true;
}

bool VssItems::Item(int index, VssItem& item) const
{
    if (index < 1 || index > list.size())
        return false;
    item = list[index - 1];
    return true;
}

QString VssItem::Name() const
{
    QStringList names;
    splitSpec(path, names);
    return names.isEmpty() ? QStringLiteral("$") : names.last();
}

bool VssItem::Get(const QString& local, int)
{
    if (!store)
        return false;
    store->lastError.clear();
    if (type != vss::VSSITEM_FILE)
        return store->fail(path + QStringLiteral(" is a project"));
    const QString folder = itemFolder(*store, path);
    QByteArray bytes;
    if (!readFile(folder + QStringLiteral("/#v") + QString::number(latestVersion(folder)), bytes))
        return store->fail(
            QStringLiteral("The latest version of ") + path + QStringLiteral(" cannot be read"));
    if (!writeFile(local, bytes))
        return store->fail(QStringLiteral("Cannot write ") + local);
    bool mine = false;
    for (const VssCheckout& c : readCheckouts(folder))
        mine = mine || (c.user == store->user && c.localSpec == folderOf(local));
    setWritable(local, mine);
    return true;
}

bool VssItem::CheckOut(const QString& comment, const QString& local, int flags)
{
    if (!store)
        return false;
    store->lastError.clear();
    if (type != vss::VSSITEM_FILE)
        return store->fail(path + QStringLiteral(" is a project"));
    const QString folder = itemFolder(*store, path);
    QList<VssCheckout> list = readCheckouts(folder);
    if (!list.isEmpty())
        return store->fail(
            QStringLiteral("File ") + path + QStringLiteral(" is checked out by ") + list[0].user);
    VssCheckout checkout;
    checkout.user = store->user;
    checkout.localSpec = folderOf(local);
    checkout.version = latestVersion(folder);
    list.append(checkout);
    if (!(flags & vss::VSSFLAG_GETNO)) {
        QByteArray bytes;
        if (!readFile(folder + QStringLiteral("/#v") + QString::number(checkout.version), bytes)
            || !writeFile(local, bytes))
            return store->fail(QStringLiteral("Cannot write ") + local);
    }
    if (!writeCheckouts(folder, list))
        return store->fail(QStringLiteral("Cannot record the check-out of ") + path);
    setWritable(local, true);
    return addHistory(*store, folder, QStringLiteral("Checked out"), checkout.version, comment);
}

namespace {

// The index of this user's check-out into the local file's folder, or -1.
qsizetype myCheckout(
    const VssStoreState& store, const QList<VssCheckout>& list, const QString& local)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].user == store.user && list[i].localSpec == folderOf(local))
            return i;
    }
    return -1;
}

} // namespace

bool VssItem::CheckIn(const QString& comment, const QString& local, int)
{
    if (!store)
        return false;
    store->lastError.clear();
    const QString folder = itemFolder(*store, path);
    QList<VssCheckout> list = readCheckouts(folder);
    const qsizetype mine = myCheckout(*store, list, local);
    if (type != vss::VSSITEM_FILE || mine < 0)
        return store->fail(
            QStringLiteral("File ") + path + QStringLiteral(" is not checked out to this folder"));
    QByteArray text, latest;
    if (!readFile(local, text))
        return store->fail(QStringLiteral("Cannot read ") + local);
    int version = latestVersion(folder);
    readFile(folder + QStringLiteral("/#v") + QString::number(version), latest);
    if (text != latest) {
        ++version;
        if (!writeFile(folder + QStringLiteral("/#v") + QString::number(version), text))
            return store->fail(QStringLiteral("Cannot store the new version of ") + path);
    }
    list.removeAt(mine);
    if (!writeCheckouts(folder, list))
        return store->fail(QStringLiteral("Cannot record the check-in of ") + path);
    setWritable(local, false);
    return addHistory(*store, folder, QStringLiteral("Checked in"), version, comment);
}

bool VssItem::UndoCheckOut(const QString& local, int)
{
    if (!store)
        return false;
    store->lastError.clear();
    const QString folder = itemFolder(*store, path);
    QList<VssCheckout> list = readCheckouts(folder);
    const qsizetype mine = myCheckout(*store, list, local);
    if (type != vss::VSSITEM_FILE || mine < 0)
        return store->fail(
            QStringLiteral("File ") + path + QStringLiteral(" is not checked out to this folder"));
    QByteArray latest;
    if (!readFile(folder + QStringLiteral("/#v") + QString::number(latestVersion(folder)), latest)
        || !writeFile(local, latest))
        return store->fail(QStringLiteral("Cannot write ") + local);
    list.removeAt(mine);
    if (!writeCheckouts(folder, list))
        return store->fail(QStringLiteral("Cannot record the undone check-out of ") + path);
    setWritable(local, false);
    return true;
}

bool VssItem::IsCheckedOut(int& state) const
{
    if (!store)
        return false;
    store->lastError.clear();
    state = vss::VSSFILE_NOTCHECKEDOUT;
    for (const VssCheckout& c : readCheckouts(itemFolder(*store, path))) {
        if (c.user == store->user)
            state = vss::VSSFILE_CHECKEDOUT_ME;
        else if (state == vss::VSSFILE_NOTCHECKEDOUT)
            state = vss::VSSFILE_CHECKEDOUT;
    }
    return true;
}

bool VssItem::Checkouts(VssCheckouts& checkouts) const
{
    if (!store)
        return false;
    store->lastError.clear();
    checkouts.list = readCheckouts(itemFolder(*store, path));
    return true;
}

bool VssItem::IsDifferent(const QString& local, bool& different) const
{
    if (!store)
        return false;
    store->lastError.clear();
    if (type != vss::VSSITEM_FILE)
        return store->fail(path + QStringLiteral(" is a project"));
    const QString folder = itemFolder(*store, path);
    QByteArray text, latest;
    if (!readFile(folder + QStringLiteral("/#v") + QString::number(latestVersion(folder)), latest))
        return store->fail(
            QStringLiteral("The latest version of ") + path + QStringLiteral(" cannot be read"));
    different = !readFile(local, text) || text != latest;
    return true;
}

bool VssItem::Add(const QString& local, const QString& comment, int, VssItem* added)
{
    if (!store)
        return false;
    store->lastError.clear();
    const QString name = QFileInfo(local).fileName();
    if (type != vss::VSSITEM_PROJECT || !validName(name))
        return store->fail(QStringLiteral("Cannot add ") + local + QStringLiteral(" to ") + path);
    QStringList names;
    splitSpec(path, names);
    names.append(name);
    const QString spec = joinSpec(names);
    const QString folder = itemFolder(*store, spec);
    if (QFileInfo::exists(folder))
        return store->fail(spec + QStringLiteral(" already exists"));
    QByteArray text;
    if (!readFile(local, text))
        return store->fail(QStringLiteral("Cannot read ") + local);
    if (!QDir().mkdir(folder) || !writeFile(folder + QStringLiteral("/#v1"), text)
        || !writeFile(folder + QLatin1Char('/') + fileMark, {}))
        return store->fail(QStringLiteral("Cannot store ") + spec);
    const bool recorded = addHistory(*store, folder, QStringLiteral("Added"), 1, comment);
    setWritable(local, false);
    if (added) {
        added->store = store;
        added->path = spec;
        added->type = vss::VSSITEM_FILE;
    }
    return recorded;
}

bool VssItem::NewSubproject(const QString& name, const QString& comment, VssItem* project)
{
    if (!store)
        return false;
    store->lastError.clear();
    if (type != vss::VSSITEM_PROJECT || !validName(name))
        return store->fail(
            QStringLiteral("Cannot make the project ") + name + QStringLiteral(" in ") + path);
    QStringList names;
    splitSpec(path, names);
    names.append(name);
    const QString spec = joinSpec(names);
    const QString folder = itemFolder(*store, spec);
    if (QFileInfo::exists(folder))
        return store->fail(spec + QStringLiteral(" already exists"));
    if (!QDir().mkdir(folder))
        return store->fail(QStringLiteral("Cannot store ") + spec);
    const bool recorded = addHistory(*store, folder, QStringLiteral("Created"), 1, comment);
    if (project) {
        project->store = store;
        project->path = spec;
        project->type = vss::VSSITEM_PROJECT;
    }
    return recorded;
}

bool VssItem::setDeleted(bool deleted)
{
    if (!store)
        return false;
    store->lastError.clear();
    const QString mark = itemFolder(*store, path) + QLatin1Char('/') + deletedMark;
    if (deleted ? !writeFile(mark, {}) : (QFileInfo::exists(mark) && !QFile::remove(mark)))
        return store->fail(QStringLiteral("Cannot mark ") + path);
    return true;
}

bool VssItem::VersionNumber(int& version) const
{
    if (!store)
        return false;
    store->lastError.clear();
    version = type == vss::VSSITEM_FILE ? latestVersion(itemFolder(*store, path)) : 1;
    return true;
}

bool VssItem::Items(bool includeDeleted, VssItems& items) const
{
    if (!store)
        return false;
    store->lastError.clear();
    items.list.clear();
    if (type != vss::VSSITEM_PROJECT)
        return store->fail(path + QStringLiteral(" is no project"));
    QStringList names;
    splitSpec(path, names);
    const QDir folder(itemFolder(*store, path));
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!validName(name))
            continue;
        const QString child = folder.filePath(name);
        if (!includeDeleted && QFileInfo::exists(child + QLatin1Char('/') + deletedMark))
            continue;
        VssItem item;
        item.store = store;
        item.path = joinSpec(names + QStringList { name });
        item.type = QFileInfo::exists(child + QLatin1Char('/') + fileMark) ? vss::VSSITEM_FILE
                                                                           : vss::VSSITEM_PROJECT;
        items.list.append(item);
    }
    return true;
}

VssDatabase::VssDatabase()
    : store(std::make_shared<VssStoreState>())
{
}

VssDatabase::~VssDatabase() = default;

bool VssDatabase::Open(const QString& iniPath, const QString& user, const QString& password)
{
    store->lastError.clear();
    const QFileInfo ini(iniPath);
    if (ini.fileName() != QLatin1String("srcsafe.ini") || !ini.isFile())
        return store->fail(iniPath + QStringLiteral(" is not a SourceSafe database"));
    const QString folder = QDir::cleanPath(ini.absolutePath());
    QByteArray users;
    readFile(folder + QStringLiteral("/users"), users);
    for (const QByteArray& line : users.split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() != 3 || QUrl::fromPercentEncoding(fields[0]) != user)
            continue;
        const QByteArray salt = QByteArray::fromHex(fields[1]);
        if (!sameBytes(digest(password, salt), QByteArray::fromHex(fields[2])))
            break;
        store->folder = folder;
        store->user = user;
        return true;
    }
    return store->fail(QStringLiteral("Invalid user name or password"));
}

bool VssDatabase::VSSItem(const QString& spec, bool deleted, VssItem& item) const
{
    store->lastError.clear();
    QStringList names;
    if (store->folder.isEmpty())
        return store->fail(QStringLiteral("The database is not open"));
    if (!splitSpec(spec, names))
        return store->fail(spec + QStringLiteral(" is not a valid SourceSafe project or file"));
    const QString folder = itemFolder(*store, spec);
    if (!QFileInfo(folder).isDir()
        || (!deleted && QFileInfo::exists(folder + QLatin1Char('/') + deletedMark)))
        return store->fail(spec + QStringLiteral(" is not an existing filename or project"));
    item.store = store;
    item.path = joinSpec(names);
    item.type = QFileInfo::exists(folder + QLatin1Char('/') + fileMark) ? vss::VSSITEM_FILE
                                                                        : vss::VSSITEM_PROJECT;
    return true;
}

QString VssDatabase::errorDescription() const
{
    return store->lastError;
}

QString VssDatabase::userName() const
{
    return store->user;
}

bool createVssStore(const QString& folder)
{
    return QDir().mkpath(folder + QStringLiteral("/data"))
        && writeFile(folder + QStringLiteral("/srcsafe.ini"), "[SourceSafe]\n")
        && (QFileInfo::exists(folder + QStringLiteral("/users"))
            || writeFile(folder + QStringLiteral("/users"), {}));
}

bool addVssUser(const QString& folder, const QString& user, const QString& password)
{
    if (user.isEmpty())
        return false;
    QByteArray users;
    readFile(folder + QStringLiteral("/users"), users);
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    users += QUrl::toPercentEncoding(user) + ':' + salt.toHex() + ':'
        + digest(password, salt).toHex() + '\n';
    return writeFile(folder + QStringLiteral("/users"), users);
}
