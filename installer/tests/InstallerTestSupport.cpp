#include "InstallerTestSupport.h"

#include <QTemporaryDir>

namespace {

struct TestFolders {
    QTemporaryDir root;
    TestFolders()
    {
        qputenv("XDG_CONFIG_HOME", (root.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (root.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("DESTDIR", (root.path() + QStringLiteral("/stage")).toLocal8Bit());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};

TestFolders& folders()
{
    static TestFolders instance;
    return instance;
}

// Before any test, so nothing reads the real folders first.
[[maybe_unused]] const bool foldersReady = (folders(), true);

} // namespace

QString testRoot()
{
    return folders().root.path();
}
