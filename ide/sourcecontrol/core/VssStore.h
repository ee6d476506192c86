#pragma once

#include <QList>
#include <QString>

#include <memory>

// A SourceSafe database as the IDE works with it: the few calls the provider makes on a
// database, its items, their check-outs and item lists, each failed call leaving its
// description on the database. The database is a folder store: "srcsafe.ini" marks the
// folder; "users" holds each user's salted password digest (never a password); under
// "data" a project is a folder and a file is a folder of numbered versions, its check-outs,
// its history and a deleted mark.

namespace vss {
constexpr int VSSFLAG_GETYES = 0x04000000;
constexpr int VSSFLAG_GETNO = 0x08000000;
constexpr int VSSFILE_NOTCHECKEDOUT = 0;
constexpr int VSSFILE_CHECKEDOUT = 1;
constexpr int VSSFILE_CHECKEDOUT_ME = 2;
constexpr int VSSITEM_PROJECT = 0;
constexpr int VSSITEM_FILE = 1;
} // namespace vss

struct VssStoreState;
class VssItem;

// One check-out of a file: who, into which folder, from which version.
class VssCheckout {
public:
    QString LocalSpec() const { return localSpec; }
    int VersionNumber() const { return version; }
    QString user;
    QString localSpec;
    int version = 0;
};

class VssCheckouts {
public:
    int Count() const { return int(list.size()); }
    // Counted from 1; false outside the list.
    bool Item(int index, VssCheckout& checkout) const;
    QList<VssCheckout> list;
};

class VssItems {
public:
    int Count() const { return int(list.size()); }
    bool Item(int index, VssItem& item) const;
    QList<VssItem> list;
};

// A project or a file of the database, named by its path ("$/", "$/a", "$/a/f.c").
class VssItem {
public:
    bool isNull() const { return !store; }
    QString spec() const { return path; }
    int Type() const { return type; }
    QString Name() const;

    // Writes the latest version into the local file (read-only unless this user has it
    // checked out into that folder).
    bool Get(const QString& local, int flags);
    bool CheckOut(const QString& comment, const QString& local, int flags);
    bool CheckIn(const QString& comment, const QString& local, int flags);
    bool UndoCheckOut(const QString& local, int flags);
    bool IsCheckedOut(int& state) const;
    bool Checkouts(VssCheckouts& checkouts) const;
    bool IsDifferent(const QString& local, bool& different) const;
    // On a project: adds the local file as a new file item.
    bool Add(const QString& local, const QString& comment, int flags, VssItem* added = nullptr);
    bool NewSubproject(const QString& name, const QString& comment, VssItem* project = nullptr);
    bool setDeleted(bool deleted);
    bool VersionNumber(int& version) const;
    bool Items(bool includeDeleted, VssItems& items) const;

private:
    friend class VssDatabase;
    friend struct VssStoreState;
    std::shared_ptr<VssStoreState> store;
    QString path;
    int type = vss::VSSITEM_PROJECT;
};

class VssDatabase {
public:
    VssDatabase();
    ~VssDatabase();

    // The path of the database's "srcsafe.ini", the user and the password.
    bool Open(const QString& iniPath, const QString& user, const QString& password);
    bool VSSItem(const QString& spec, bool deleted, VssItem& item) const;
    // What the last failed call on the database or its items said; empty when none did.
    QString errorDescription() const;
    QString userName() const;

private:
    std::shared_ptr<VssStoreState> store;
};

// Making a store and its users, as the database's administrator does.
bool createVssStore(const QString& folder);
bool addVssUser(const QString& folder, const QString& user, const QString& password);
