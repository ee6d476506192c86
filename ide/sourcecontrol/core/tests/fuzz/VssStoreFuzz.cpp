// A SourceSafe store's users file and a file's check-out list, as a shared database folder
// may hold them after anybody's editing.

#include "ide/sourcecontrol/core/VssStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Two stores in one temporary folder: the first holds the file whose check-out list is fuzzed, the
// second only has its users file replaced.
struct Store {
    QTemporaryDir folder;
    QString store;
    QString other;
    VssDatabase database;
    VssItem file;
    // Builds both stores, logs ann in to the first and adds f.c there. A failed step aborts, as no
    // input would test anything after it.
    Store()
    {
        store = folder.path() + QStringLiteral("/db");
        other = folder.path() + QStringLiteral("/other");
        const QString local = folder.path() + QStringLiteral("/f.c");
        QFile text(local);
        if (!createVssStore(store) || !createVssStore(other)
            || !addVssUser(store, QStringLiteral("ann"), QStringLiteral("pw"))
            || !text.open(QIODevice::WriteOnly) || text.write("int f;\n") != 7)
            std::abort();
        text.close();
        VssItem root;
        if (!database.Open(
                store + QStringLiteral("/srcsafe.ini"), QStringLiteral("ann"), QStringLiteral("pw"))
            || !database.VSSItem(QStringLiteral("$/"), false, root)
            || !root.Add(local, QString(), 0, &file))
            std::abort();
    }
};

// Replaces the whole file, so nothing of a longer earlier input is left behind a shorter one.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Made once and kept for the whole run, since creating two stores for each input would be
    // slow.
    static Store* store = new Store;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    write(store->store + QStringLiteral("/data/f.c/#checkouts"), bytes);
    int state = -1;
    VssCheckouts checkouts;
    if (!store->file.IsCheckedOut(state) || !store->file.Checkouts(checkouts))
        std::abort();
    // Items are numbered from 1, and each one counted must also be readable.
    for (int i = 1; i <= checkouts.Count(); ++i) {
        VssCheckout checkout;
        if (!checkouts.Item(i, checkout))
            std::abort();
    }

    // The bytes go to the second store, so that the login in the first one stays usable for the
    // next input.
    write(store->other + QStringLiteral("/users"), bytes);
    VssDatabase other;
    // The result is not checked, because a damaged users file may rightly refuse the login.
    other.Open(
        store->other + QStringLiteral("/srcsafe.ini"), QStringLiteral("ann"), QStringLiteral("pw"));
    return 0;
}
