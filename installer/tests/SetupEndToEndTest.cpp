#include "InstallerTestSupport.h"
#include "testsupport/GroupedProcess.h"
#include "testsupport/Oracles.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString type = QStringLiteral("application/x-halvex-for-msp430-project-file");
// The type opens with the IDE's own entry: no second one of ours shows in "Open With".
const QString ourEntry = QStringLiteral("orvane.desktop");
const QStringList sourceFolders = { QStringLiteral("bin"), QStringLiteral("include"),
    QStringLiteral("lib"), QStringLiteral("html"), QStringLiteral("targets"),
    QStringLiteral("samples"), QStringLiteral("tutorial"), QStringLiteral("qzr"),
    QStringLiteral("templates"), QStringLiteral("src") };
constexpr uid_t nobody = 65534;

struct SetupRun {
    int exitCode = -1;
    QStringList lines;
    QString errors;
    QStringList starting(const QString& prefix) const
    {
        QStringList found;
        for (const QString& line : lines)
            if (line.startsWith(prefix))
                found << line;
        return found;
    }
    std::vector<int> pages() const
    {
        std::vector<int> ids;
        for (const QString& line : starting(QStringLiteral("page ")))
            ids.push_back(line.section(QLatin1Char(' '), 1, 1).toInt());
        return ids;
    }
    QString lastPage() const
    {
        const QStringList all = starting(QStringLiteral("page "));
        return all.isEmpty() ? QString() : all.last().section(QLatin1Char(' '), 2);
    }
};

// A home, runtime folder, staging root and temporary folder of their own, owned by the
// user the installer runs as, so that no run writes the machine's own folders: a run as
// root stages below the staging root, as a packager's does, and a plain user can write
// none of the system's folders.
class Sandbox {
public:
    explicit Sandbox(bool asPlainUser = false)
        : plainUser(asPlainUser)
    {
        ::chmod(QFile::encodeName(base.path()).constData(), 0755);
        root = base.path() + QStringLiteral("/sandbox");
        for (const char* folder : { "home/.config", "home/.local/share", "run", "tmp", "stage" })
            QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder));
        ::chmod(QFile::encodeName(root + QStringLiteral("/run")).constData(), 0700);
        handOver();
    }
    // Gives what the test made to the user the installer runs as.
    void handOver()
    {
        if (!plainUser)
            return;
        ::chown(QFile::encodeName(root).constData(), nobody, nobody);
        // The snapshot of the build tree shares its files with the build tree by hard
        // links: giving them away would give away the build tree's own programs.
        const QString snapshot = path(QStringLiteral("build"));
        QDirIterator all(root,
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (all.hasNext()) {
            const QString name = all.next();
            if (name == snapshot || name.startsWith(snapshot + QLatin1Char('/')))
                continue;
            ::lchown(QFile::encodeName(name).constData(), nobody, nobody);
        }
    }
    QString path(const QString& relative) const { return root + QLatin1Char('/') + relative; }
    QString dataHome() const { return path(QStringLiteral("home/.local/share")); }
    QString configHome() const { return path(QStringLiteral("home/.config")); }
    QString stage() const { return path(QStringLiteral("stage")); }
    bool staged() const { return !plainUser && ::geteuid() == 0; }
    // Where the installer writes a file of the final path.
    QString onDisk(const QString& finalPath) const
    {
        return staged() ? stage() + finalPath : finalPath;
    }
    // Where entries for all users go: the staged system folder for root, else the user's.
    QString applications() const
    {
        return staged() ? stage() + QStringLiteral("/usr/local/share/applications")
                        : dataHome() + QStringLiteral("/applications");
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "TMP", "TEMP", "XDG_CURRENT_DESKTOP", "KDE_SESSION_VERSION" })
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_DATA_DIRS"),
            stage() + QStringLiteral("/usr/local/share:/usr/local/share:/usr/share"));
        if (staged())
            env.insert(QStringLiteral("DESTDIR"), stage());
        env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
        env.insert(
            QStringLiteral("ORV_UNINSTALLER_RECORD"), path(QStringLiteral("uninstaller.log")));
        return env;
    }

    // Runs the program (the driven installer by default) in the folder with the script.
    SetupRun run(const QString& script, const QStringList& arguments = {},
        const QString& folder = QStringLiteral(ORV_BUILD_DIR),
        const QString& program = QStringLiteral(ORV_SETUP_DRIVER)) const
    {
        return runAs(plainUser, script, arguments, folder, program);
    }
    // The same, as the plain user or as the one running the tests.
    SetupRun runAs(bool asPlainUser, const QString& script, const QStringList& arguments,
        const QString& folder, const QString& program) const
    {
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("ORV_SETUP_SCRIPT"), script);
        testsupport::GroupedProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder);
        if (asPlainUser)
            process.start(QStringLiteral("setpriv"), plainUserCommand(program) + arguments);
        else
            process.start(program, arguments);
        SetupRun result;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.lines = QString::fromUtf8(process.readAllStandardOutput())
                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        result.errors = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // setpriv's arguments that run the program as the plain user.
    static QStringList plainUserCommand(const QString& program)
    {
        return { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
            QStringLiteral("--clear-groups"), program };
    }

    // The driven installer under the name the installation gives its copy.
    QString uninstallProgram() const
    {
        const QString link = path(QStringLiteral("driver/Uninstall"));
        QDir().mkpath(QFileInfo(link).absolutePath());
        QFile::link(QStringLiteral(ORV_SETUP_DRIVER), link);
        return link;
    }

    QString tool(const QStringList& command) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(command.first(), command.mid(1));
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())
            .trimmed();
    }

    QTemporaryDir base;
    QString root;
    bool plainUser;
};

QString installScript(const QString& prefix)
{
    return QStringLiteral("1 next\n18 accept\n18 next\n2 dest ") + prefix
        + QStringLiteral("\n2 next\n3 next\n4 next\n10 next\n15 next\n");
}

const QString removeScript = QStringLiteral("11 next\n15 next\n");

bool toolsPresent()
{
    for (const char* tool : { "xdg-mime", "update-mime-database", "desktop-file-validate",
             "mimetype", "xmllint", "diff" })
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

// Another program that opened .hzp files before, in the folder where ours will go.
void previousEditor(const Sandbox& sandbox)
{
    writeFile(sandbox.applications() + QStringLiteral("/zz-editor.desktop"),
        "[Desktop Entry]\nType=Application\nName=Editor\nExec=/bin/true %f\nMimeType="
            + type.toUtf8() + ";\n");
    sandbox.tool({ QStringLiteral("xdg-mime"), QStringLiteral("default"),
        QStringLiteral("zz-editor.desktop"), type });
}

// An installation copies files: a folder of the source that holds none (the documentation's
// images folder of a manual without pictures) need not be there.
bool isEmptyFolderOnlyIn(const QString& diffLine, const QString& source)
{
    const QString head = QStringLiteral("Only in ");
    if (!diffLine.startsWith(head + source))
        return false;
    const qsizetype colon = diffLine.indexOf(QStringLiteral(": "), head.size());
    if (colon < 0)
        return false;
    const QString path = diffLine.mid(head.size(), colon - head.size()) + QLatin1Char('/')
        + diffLine.mid(colon + 2);
    return QFileInfo(path).isDir()
        && !QDirIterator(path, QDir::Files, QDirIterator::Subdirectories).hasNext();
}

// Every file of the source folders is in the prefix with its bytes, time and mode.
void expectSameFiles(const QString& source, const QString& prefix)
{
    for (const QString& folder : sourceFolders) {
        QProcess diff;
        diff.start(QStringLiteral("diff"),
            { QStringLiteral("-r"), source + QLatin1Char('/') + folder,
                prefix + QLatin1Char('/') + folder });
        diff.waitForFinished(60000);
        for (const QString& line : QString::fromUtf8(diff.readAllStandardOutput())
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_TRUE(line.startsWith(QStringLiteral("Only in ") + prefix)
                || isEmptyFolderOnlyIn(line, source))
                << line.toStdString();
        QDirIterator files(
            source + QLatin1Char('/') + folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QString copy = prefix + file.mid(source.size());
            struct stat a { };
            struct stat b { };
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &a), 0);
            ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &b), 0) << copy.toStdString();
            EXPECT_EQ(a.st_mtim.tv_sec, b.st_mtim.tv_sec) << copy.toStdString();
            EXPECT_EQ(a.st_mtim.tv_nsec, b.st_mtim.tv_nsec) << copy.toStdString();
            EXPECT_EQ(a.st_mode & ~mode_t(022), b.st_mode) << copy.toStdString();
        }
    }
}

// The patterns of the manifest beside the tests, each as an expression for a whole name.
std::vector<QRegularExpression> manifest()
{
    std::vector<QRegularExpression> patterns;
    for (const QString& raw :
        QString::fromUtf8(readFile(QStringLiteral(ORV_TEST_DATA "/installed-tree.txt")))
            .split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QString expression;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line.mid(i, 3) == QLatin1String("**/")) {
                expression += QStringLiteral("(.*/)?");
                i += 2;
            } else if (line.mid(i, 2) == QLatin1String("**")) {
                expression += QStringLiteral(".*");
                ++i;
            } else if (line[i] == u'*') {
                expression += QStringLiteral("[^/]*");
            } else {
                expression += QRegularExpression::escape(line.mid(i, 1));
            }
        }
        patterns.emplace_back(QRegularExpression::anchoredPattern(expression));
    }
    return patterns;
}

// Every file of the installation is one the manifest names.
void expectOnlyTheProduct(const QString& installation)
{
    const std::vector<QRegularExpression> patterns = manifest();
    ASSERT_FALSE(patterns.empty());
    QDirIterator all(
        installation, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    int files = 0;
    while (all.hasNext()) {
        const QString name = all.next().mid(installation.size() + 1);
        ++files;
        EXPECT_TRUE(std::any_of(patterns.begin(), patterns.end(),
            [&](const QRegularExpression& pattern) { return pattern.match(name).hasMatch(); }))
            << name.toStdString() << " is installed but not the product's";
    }
    EXPECT_GT(files, 0);
}

// The files of a home with their bytes, leaving out the caches the toolkit keeps there.
std::map<QString, QByteArray> homeFiles(const QString& home)
{
    std::map<QString, QByteArray> files;
    QDirIterator all(home, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString file = all.next();
        const QString name = file.mid(home.size());
        if (!name.startsWith(QStringLiteral("/.cache/")))
            files[name] = readFile(file);
    }
    return files;
}

// The folders below it, so that an empty folder left behind shows as well.
QStringList foldersBelow(const QString& folder)
{
    QStringList folders;
    QDirIterator all(
        folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString name = all.next().mid(folder.size());
        if (!name.startsWith(QStringLiteral("/.cache")))
            folders << name;
    }
    folders.sort();
    return folders;
}

// The folders of a home below it, without the desktop's folders that programs share
// (~/.local/bin, the menu's entries, the MIME database, the icon theme): a removal leaves
// those, empty, whoever made them.
QStringList withoutSharedFolders(QStringList folders)
{
    for (const char* shared : { "/.local/bin", "/.local/share/applications", "/.local/share/mime",
             "/.local/share/mime/packages", "/.local/share/icons", "/.local/share/icons/hicolor" })
        folders.removeAll(QLatin1String(shared));
    return folders;
}

// The process that runs the program with the argument, waited for; 0 when none comes.
pid_t waitForProcess(const QString& program, const QString& argument)
{
    const QString wanted = QFileInfo(program).canonicalFilePath();
    for (int tries = 0; tries < 200; ++tries) {
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            if (!number)
                continue;
            const QString folder = QStringLiteral("/proc/") + entry;
            if (QFileInfo(folder + QStringLiteral("/exe")).canonicalFilePath() != wanted)
                continue;
            if (readFile(folder + QStringLiteral("/cmdline"))
                    .split('\0')
                    .contains(argument.toUtf8()))
                return pid;
        }
        QThread::msleep(100);
    }
    return 0;
}

bool waitForEnd(pid_t pid)
{
    for (int tries = 0; tries < 200; ++tries) {
        if (::kill(pid, 0) != 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}

class RealTree : public testing::TestWithParam<bool> { };

// The build tree's folders as they are now, in a folder of the sandbox: the programs that
// other tests run meanwhile rewrite files of the build tree (the help index beside the
// pages), each through a new file renamed over the old one, so hard links keep what was
// there; where the sandbox lies on another file system, a copy with the times does.
QString snapshotOfTheBuildTree(const Sandbox& sandbox)
{
    const QString snapshot = sandbox.path(QStringLiteral("build"));
    QDir().mkpath(snapshot);
    for (const QString& folder :
        sourceFolders + QStringList { QStringLiteral("icons"), QStringLiteral("libexec") }) {
        const QString from = QStringLiteral(ORV_BUILD_DIR "/") + folder;
        if (!QFileInfo(from).isDir())
            continue;
        for (const char* how : { "-al", "-a" }) {
            QDir(snapshot + QLatin1Char('/') + folder).removeRecursively();
            QProcess copy;
            copy.start(QStringLiteral("cp"), { QString::fromLatin1(how), from, snapshot });
            if (copy.waitForFinished(120000) && copy.exitStatus() == QProcess::NormalExit
                && copy.exitCode() == 0)
                break;
        }
    }
    return snapshot;
}

TEST_P(RealTree, InstallsTheBuildTreeAndRemovesItAgain)
{
    const bool plainUser = GetParam();
    if (plainUser && ::geteuid() != 0)
        GTEST_SKIP() << "this run is a plain user's already";
    ORV_REQUIRE_ORACLE(toolsPresent(),
        "one of xdg-utils, shared-mime-info, desktop-file-utils, libxml2-utils and diffutils");
    if (plainUser)
        ORV_REQUIRE_PROGRAM("setpriv");
    Sandbox sandbox(plainUser);
    const QString prefix = sandbox.path(QStringLiteral("Halvex for MSP430 1.4"));
    previousEditor(sandbox);
    sandbox.handOver();
    const QString home = sandbox.path(QStringLiteral("home"));
    const auto homeBefore = homeFiles(home);
    const QStringList homeFoldersBefore = foldersBelow(home);

    const QString build = snapshotOfTheBuildTree(sandbox);
    const SetupRun install = sandbox.run(installScript(prefix), {}, build);
    ASSERT_EQ(install.exitCode, 0)
        << install.lines.join(QLatin1Char('\n')).toStdString() << install.errors.toStdString();
    EXPECT_EQ(install.pages(), (std::vector<int> { 1, 18, 2, 3, 4, 10, 14, 15 }));
    const QString done = QStringLiteral("Halvex for MSP430 1.4 has now been installed.");
    const QString finish = QStringLiteral("<p>Click Finish to terminate the installer.");
    EXPECT_TRUE(install.lastPage().startsWith(QStringLiteral("Installation Complete|") + done))
        << install.lastPage().toStdString();
    EXPECT_TRUE(install.lastPage().endsWith(finish));
    if (sandbox.staged()) {
        // The package's own step makes the caches and tells udev.
        EXPECT_TRUE(install.lastPage().contains(QStringLiteral("The installation is staged below ")
            + sandbox.stage()
            + QStringLiteral(" for a package, and refers to its final place. The package's "
                             "post-install step runs, as root:<br>udevadm control "
                             "--reload<br>update-mime-database /usr/local/share/mime<br>"
                             "update-desktop-database /usr/local/share/applications<br>"
                             "gtk-update-icon-cache -f -t /usr/local/share/icons/hicolor<br>"
                             "udevadm trigger --action=change<p>")))
            << install.lastPage().toStdString();
    } else {
        EXPECT_TRUE(install.lastPage().contains(
            QStringLiteral("<p>The menu entries and the file type are for this user only: "
                           "only root can install them for all users.")))
            << install.lastPage().toStdString();
    }
    EXPECT_TRUE(install.starting(QStringLiteral("dialog")).isEmpty())
        << install.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(
        install.starting(QStringLiteral("status")), QStringList { QStringLiteral("status 1") });

    const QString installed = sandbox.onDisk(prefix);
    expectSameFiles(build, installed);
    expectOnlyTheProduct(installed);
    const QString record = installed + QStringLiteral("/bin/IConf.xml");
    EXPECT_TRUE(readFile(record).startsWith("<!DOCTYPE Install>\n"));
    EXPECT_EQ(
        sandbox.tool({ QStringLiteral("xmllint"), QStringLiteral("--noout"), record }), QString());
    const QString rule
        = sandbox.onDisk(QStringLiteral("/etc/udev/rules.d/70-kv-msp430-fet-1.1.rules"));
    EXPECT_EQ(QFileInfo::exists(rule), sandbox.staged());

    QStringList entries;
    QDirIterator desktop(sandbox.applications(), { QStringLiteral("*.desktop") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (desktop.hasNext())
        entries << desktop.next();
    EXPECT_EQ(entries.size(), 3) << entries.join(QLatin1Char(' ')).toStdString();
    for (const QString& entry : entries)
        EXPECT_FALSE(readFile(entry).contains("\nNoDisplay=true\n")) << entry.toStdString();
    for (const QString& entry : entries)
        EXPECT_EQ(sandbox.tool({ QStringLiteral("desktop-file-validate"), entry }), QString())
            << entry.toStdString();
    // The IDE's entry: its icon in the theme at every size, its menus, its files and the
    // class of its windows; the file type an XML one with that icon.
    const QByteArray ide = readFile(sandbox.applications() + QStringLiteral("/orvane.desktop"));
    for (const char* line :
        { "\nName=Orvane\n", "\nIcon=orvane\n", "\nCategories=Development;IDE;Electronics;\n",
            "\nMimeType=application/x-halvex-for-msp430-project-file;\n",
            "\nStartupWMClass=orvane\n" })
        EXPECT_TRUE(ide.contains(line)) << line << ide.toStdString();
    // The prefix holds blanks, so the entry names the program through its launcher, the
    // system's for a package.
    const QString launcher = sandbox.staged() ? QStringLiteral("/usr/local/bin/orvane")
                                              : home + QStringLiteral("/.local/bin/orvane");
    EXPECT_TRUE(ide.contains(("\nExec=" + launcher + " %F\n").toUtf8())) << ide.toStdString();
    EXPECT_EQ(QFileInfo(sandbox.onDisk(launcher)).symLinkTarget(),
        prefix + QStringLiteral("/bin/orvane"));
    const QString theme = sandbox.staged()
        ? sandbox.stage() + QStringLiteral("/usr/local/share/icons/hicolor")
        : sandbox.dataHome() + QStringLiteral("/icons/hicolor");
    for (const int size : { 16, 32, 48, 128, 256 }) {
        const QImage icon(theme + QStringLiteral("/%1x%1/apps/orvane.png").arg(size));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }
    const QByteArray package
        = readFile((sandbox.staged() ? sandbox.stage() + QStringLiteral("/usr/local/share/mime")
                                     : sandbox.dataHome() + QStringLiteral("/mime"))
            + QStringLiteral("/packages/x-halvex-for-msp430-project-file.xml"));
    EXPECT_TRUE(package.contains("<sub-class-of type=\"application/xml\"/>"))
        << package.toStdString();
    EXPECT_TRUE(package.contains("<icon name=\"orvane\"/>")) << package.toStdString();

    const QString mime = sandbox.stage() + QStringLiteral("/usr/local/share/mime");
    const QByteArray choices = readFile(sandbox.configHome() + QStringLiteral("/mimeapps.list"));
    if (sandbox.staged())
        sandbox.tool({ QStringLiteral("update-mime-database"), mime });
    const QString project = sandbox.path(QStringLiteral("a.hzp"));
    writeFile(project, "<!DOCTYPE Solution><solution/>");
    EXPECT_EQ(sandbox.tool({ QStringLiteral("xdg-mime"), QStringLiteral("query"),
                  QStringLiteral("filetype"), project }),
        type);
    if (sandbox.staged()) {
        // Nobody's own choice is changed by a package.
        EXPECT_EQ(sandbox.tool({ QStringLiteral("xdg-mime"), QStringLiteral("query"),
                      QStringLiteral("default"), type }),
            QStringLiteral("zz-editor.desktop"));
    } else {
        // xdg-mime finds the program of the entry the user's choice names.
        EXPECT_EQ(sandbox.tool({ QStringLiteral("xdg-mime"), QStringLiteral("query"),
                      QStringLiteral("default"), type }),
            ourEntry);
        EXPECT_TRUE(choices.contains((type + QLatin1Char('=') + ourEntry).toUtf8()));
    }

    // Over identical files nothing is asked.
    const SetupRun again = sandbox.run(installScript(prefix), {}, build);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.starting(QStringLiteral("dialog")).isEmpty())
        << again.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(again.lastPage(), install.lastPage());

    // The user's own file keeps its folder; everything else goes, the installer's own
    // programs through the uninstaller.
    writeFile(installed + QStringLiteral("/samples/mine.txt"), "the user's");
    writeFile(installed + QStringLiteral("/html/contents.bin"), "the help index");
    sandbox.handOver();
    // A staged run keeps no settings in anyone's home: the removal asks where it is.
    const SetupRun removal = sandbox.run(
        (sandbox.staged() ? QStringLiteral("choose ") + prefix + QLatin1Char('\n') : QString())
            + removeScript,
        {}, sandbox.root, sandbox.uninstallProgram());
    ASSERT_EQ(removal.exitCode, 0)
        << removal.lines.join(QLatin1Char('\n')).toStdString() << removal.errors.toStdString();
    EXPECT_EQ(removal.pages(), (std::vector<int> { 11, 14, 15 }));
    EXPECT_EQ(removal.lastPage(),
        QStringLiteral("Uninstall Complete|Halvex for MSP430 1.4 had now been uninstalled.")
            + finish);
    QStringList left;
    QDirIterator remaining(installed, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (remaining.hasNext())
        left << remaining.next().mid(installed.size());
    EXPECT_EQ(
        left, (QStringList { QStringLiteral("/samples"), QStringLiteral("/samples/mine.txt") }));
    // The second installation found the rule in place, identical, and recorded it as there
    // before; a removal keeps what was there before.
    EXPECT_EQ(QFileInfo::exists(rule), sandbox.staged());
    if (sandbox.staged())
        sandbox.tool({ QStringLiteral("update-mime-database"), mime });
    EXPECT_EQ(sandbox.tool({ QStringLiteral("xdg-mime"), QStringLiteral("query"),
                  QStringLiteral("default"), type }),
        QStringLiteral("zz-editor.desktop"));
    EXPECT_NE(sandbox.tool({ QStringLiteral("xdg-mime"), QStringLiteral("query"),
                  QStringLiteral("filetype"), project }),
        type);
    // The home is as it was, file by file: no settings key, empty section, MIME database or
    // folder of ours is left. The list of the applications' types the installation made
    // stays while it lists the other editor's, and names none of ours.
    auto homeAfter = homeFiles(home);
    const QString typeList = QStringLiteral("/.local/share/applications/mimeinfo.cache");
    if (!homeBefore.count(typeList) && homeAfter.count(typeList)) {
        EXPECT_TRUE(homeAfter[typeList].contains("=zz-editor.desktop;"));
        EXPECT_FALSE(homeAfter[typeList].contains(ourEntry.toUtf8()));
        homeAfter.erase(typeList);
    }
    EXPECT_EQ(homeAfter, homeBefore);
    EXPECT_EQ(withoutSharedFolders(foldersBelow(home)), withoutSharedFolders(homeFoldersBefore));
    // Nor is the installer's socket or lock.
    EXPECT_TRUE(QDir(sandbox.path(QStringLiteral("run"))).isEmpty())
        << QDir(sandbox.path(QStringLiteral("run")))
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
               .join(QLatin1Char(' '))
               .toStdString();
    // The copy the uninstaller ran from is gone with its folder.
    EXPECT_TRUE(QDir(sandbox.path(QStringLiteral("tmp"))).isEmpty())
        << QDir(sandbox.path(QStringLiteral("tmp")))
               .entryList()
               .join(QLatin1Char(' '))
               .toStdString();
}

INSTANTIATE_TEST_SUITE_P(Users, RealTree, testing::Values(false, true),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "PlainUser" : "Self"; });

// Another program already has the launcher's name in the user's folder of programs: it
// stays as it is, and the last page says how to open the IDE instead.
TEST(UserInstallation, ATakenLauncherPlaceIsSaidWithTheCommandThatOpensTheIde)
{
    const bool plainUser = ::geteuid() == 0;
    if (plainUser)
        ORV_REQUIRE_PROGRAM("setpriv");
    Sandbox sandbox(plainUser);
    const QString prefix = sandbox.path(QStringLiteral("Halvex for MSP430 1.4"));
    const QString launcher = sandbox.path(QStringLiteral("home/.local/bin/orvane"));
    const QByteArray other = "#!/bin/sh\necho another program\n";
    writeFile(launcher, other);
    sandbox.handOver();
    // Every page the installation shows, the last with its long notice, shows its whole text.
    const SetupRun install
        = sandbox.run(QStringLiteral("1 fit\n1 next\n18 fit\n18 accept\n18 next\n2 dest ") + prefix
            + QStringLiteral("\n2 fit\n2 next\n3 fit\n3 next\n4 fit\n4 next\n10 fit\n10 next\n15 "
                             "fit\n15 next\n"));
    ASSERT_EQ(install.exitCode, 0)
        << install.lines.join(QLatin1Char('\n')).toStdString() << install.errors.toStdString();
    const QString last = install.lastPage();
    EXPECT_TRUE(last.startsWith(QStringLiteral("Installation Complete|"))) << last.toStdString();
    EXPECT_TRUE(last.contains(
        QStringLiteral("The launcher ") + launcher + QStringLiteral(" is another program's")))
        << last.toStdString();
    EXPECT_TRUE(
        last.contains(QStringLiteral("run:<br>'") + prefix + QStringLiteral("/bin/orvane'")))
        << last.toStdString();
    // The product is named, not the macro that stands for it.
    EXPECT_TRUE(last.contains(QStringLiteral("the menu entries start Halvex for MSP430 by its "
                                             "full path. To open Halvex for MSP430 from a shell")))
        << last.toStdString();
    EXPECT_FALSE(last.contains(QStringLiteral("$("))) << last.toStdString();
    EXPECT_EQ(install.starting(QStringLiteral("unfit")), QStringList());
    EXPECT_EQ(readFile(launcher), other);
    const SetupRun removal = sandbox.run(QStringLiteral("11 fit\n11 next\n15 fit\n15 next\n"), {},
        sandbox.root, sandbox.uninstallProgram());
    EXPECT_EQ(removal.starting(QStringLiteral("unfit")), QStringList());
    EXPECT_EQ(removal.exitCode, 0) << removal.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readFile(launcher), other);
}

// As a user would: the menu entry starts the IDE, a project is of its type, and a removal
// leaves the home and the prefix as they were.
TEST(UserInstallation, TheEntryStartsTheIdeAndARemovalLeavesTheHomeAsItWas)
{
    if (!QFileInfo(QStringLiteral(ORV_BUILD_DIR "/bin/orvane")).isExecutable())
        GTEST_SKIP() << "orvane is not built in this tree";
    ORV_REQUIRE_ORACLE(toolsPresent(),
        "one of xdg-utils, shared-mime-info, desktop-file-utils, libxml2-utils and diffutils");
    const bool plainUser = ::geteuid() == 0;
    if (plainUser)
        ORV_REQUIRE_PROGRAM("setpriv");
    Sandbox sandbox(plainUser);
    const QString prefix = sandbox.path(QStringLiteral("Halvex for MSP430 1.4"));
    const QString project = sandbox.path(QStringLiteral("work/Sum.hzp"));
    writeFile(project, "<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Sum\" version=\"1\"/>\n");
    sandbox.handOver();
    const QString home = sandbox.path(QStringLiteral("home"));
    const auto homeBefore = homeFiles(home);
    const QStringList foldersBefore = foldersBelow(home);
    ASSERT_EQ(sandbox.run(installScript(prefix)).exitCode, 0);

    const auto start
        = [&](const QStringList& command, const std::map<QString, QString>& changes = {}) {
              // What it starts (the IDE, a virtual display) ends with it, whatever the test
              // makes of it.
              auto process = std::make_unique<testsupport::GroupedProcess>();
              QProcessEnvironment env = sandbox.environment();
              for (const auto& [name, value] : changes)
                  if (value.isEmpty())
                      env.remove(name);
                  else
                      env.insert(name, value);
              process->setProcessEnvironment(env);
              process->setProcessChannelMode(QProcess::MergedChannels);
              process->setWorkingDirectory(sandbox.root);
              if (plainUser)
                  process->start(QStringLiteral("setpriv"),
                      QStringList { QStringLiteral("--reuid=65534"),
                          QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups") }
                          + command);
              else
                  process->start(command.first(), command.mid(1));
              return process;
          };

    // The entry's Exec line, as the menu runs it: the IDE starts and keeps running. The
    // prefix holds blanks, so the line names the IDE's launcher, a link to the program.
    const QString entry
        = QString::fromUtf8(readFile(sandbox.applications() + QStringLiteral("/orvane.desktop")));
    QString exec;
    QString windowClass;
    for (const QString& line : entry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Exec=")))
            exec = line.mid(5);
        if (line.startsWith(QStringLiteral("StartupWMClass=")))
            windowClass = line.mid(15);
    }
    const QString program = prefix + QStringLiteral("/bin/orvane");
    const QString launcher = home + QStringLiteral("/.local/bin/orvane");
    const QStringList command = QProcess::splitCommand(exec);
    ASSERT_EQ(command, (QStringList { launcher, QStringLiteral("%F") })) << exec.toStdString();
    EXPECT_EQ(QFileInfo(launcher).symLinkTarget(), program);
    {
        // The menu starts it with no file: the field code stands for none.
        auto ide = start(command.mid(0, 1));
        ASSERT_TRUE(ide->waitForStarted());
        EXPECT_FALSE(ide->waitForFinished(3000)) << ide->readAllStandardError().toStdString();
        ide->terminate();
        ide->waitForFinished(10000);
    }

    // The project's type is ours and opens with our entry.
    EXPECT_EQ(sandbox.tool({ QStringLiteral("xdg-mime"), QStringLiteral("query"),
                  QStringLiteral("filetype"), project }),
        type);
    EXPECT_EQ(sandbox.tool({ QStringLiteral("xdg-mime"), QStringLiteral("query"),
                  QStringLiteral("default"), type }),
        ourEntry);

    // Opened as a file manager opens it: xdg-open without a desktop reads the Exec line
    // itself, gio as the desktops do; each starts the IDE on the project.
    const QString ideSettings
        = home + QStringLiteral("/.config/Tavolen Associates Limited/Orvane for MSP430.ini");
    for (const QString& opener : { QStringLiteral("xdg-open"), QStringLiteral("gio") }) {
        if (QStandardPaths::findExecutable(opener).isEmpty()) {
            testsupport::noteMissingOracle(opener.toStdString());
            continue;
        }
        // Each opener shows its own start: no earlier run's project is left to be found. The
        // file goes whole, since one rewritten here would be this test's, not the user's.
        QFile::remove(ideSettings);
        QStringList open { opener };
        if (opener == QLatin1String("gio"))
            open << QStringLiteral("open");
        open << project;
        auto opening = start(open, { { QStringLiteral("DISPLAY"), QStringLiteral(":0") } });
        ASSERT_TRUE(opening->waitForStarted());
        const pid_t ide = waitForProcess(program, project);
        ASSERT_GT(ide, 0) << opener.toStdString()
                          << " started no IDE on the project: " << opening->readAll().toStdString();
        // Running with the project open, as after the menu's start, before it is ended. A
        // slow machine (or a sanitized build) takes a while to open it: the settings say
        // when it has.
        const auto openProject = [&] {
            return QSettings(ideSettings, QSettings::IniFormat)
                .value(QStringLiteral("Environment/Open Project"))
                .toString();
        };
        QElapsedTimer waited;
        waited.start();
        while (openProject() != project && ::kill(ide, 0) == 0 && waited.elapsed() < 60000)
            QThread::msleep(200);
        QThread::msleep(1000);
        EXPECT_EQ(::kill(ide, 0), 0) << opener.toStdString() << ": the IDE ended by itself";
        ::kill(ide, SIGTERM);
        EXPECT_TRUE(waitForEnd(ide));
        // xdg-open waits for the program, gio does not; neither reports a failure to start.
        EXPECT_TRUE(opening->waitForFinished(20000));
        EXPECT_FALSE(opening->readAll().contains("no method available")) << opener.toStdString();
        EXPECT_EQ(QSettings(ideSettings, QSettings::IniFormat)
                      .value(QStringLiteral("Environment/Open Project"))
                      .toString(),
            project)
            << opener.toStdString();
    }

    // On a display the IDE's windows carry the class the entry names, so the desktop
    // shows them under the entry.
    if (!QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty()) {
        auto shown = start({ QStringLiteral("xvfb-run"), QStringLiteral("-a"), QStringLiteral("sh"),
                               QStringLiteral("-c"), QString::fromLatin1(R"sh(
"$0" & ide=$!
for i in $(seq 100); do
  id=$(xwininfo -root -tree | grep -E '"Orvane for MSP430( - [^"]*)?"' | awk '{print $1}' | head -n 1)
  [ -n "$id" ] && break
  sleep 0.2
done
[ -n "$id" ] && xprop -id "$id" WM_CLASS
kill $ide; wait $ide
)sh"),
                               launcher },
            { { QStringLiteral("QT_QPA_PLATFORM"), QString() } });
        EXPECT_TRUE(shown->waitForFinished(60000));
        const QString output = QString::fromUtf8(shown->readAllStandardOutput());
        ASSERT_FALSE(windowClass.isEmpty());
        EXPECT_TRUE(output.contains(QStringLiteral(", \"") + windowClass + QStringLiteral("\"\n")))
            << output.toStdString() << shown->readAllStandardError().toStdString();
    } else {
        testsupport::noteMissingOracle("xvfb-run and xprop");
    }

    // What the IDE itself wrote while it ran (the tip of the day's date, say) is the user's:
    // the removal keeps it, and it is set aside before the home is compared.
    const QByteArray ideWrote = readFile(ideSettings);

    const SetupRun removal
        = sandbox.run(removeScript, {}, sandbox.root, sandbox.uninstallProgram());
    ASSERT_EQ(removal.exitCode, 0) << removal.errors.toStdString();
    if (!ideWrote.isEmpty()) {
        EXPECT_EQ(readFile(ideSettings), ideWrote) << "the removal changed the IDE's settings";
        QFile::remove(ideSettings);
        QDir().rmdir(QFileInfo(ideSettings).path());
    }
    EXPECT_EQ(homeFiles(home), homeBefore);
    EXPECT_EQ(withoutSharedFolders(foldersBelow(home)), withoutSharedFolders(foldersBefore));
    EXPECT_FALSE(QFileInfo::exists(prefix));
}

// A small source laid out like the build tree, whose uninstaller records how it was started.
class SmallTree : public testing::Test {
protected:
    void SetUp() override
    {
        ORV_REQUIRE_ORACLE(
            toolsPresent(), "one of xdg-utils, shared-mime-info, desktop-file-utils and diffutils");
        source = sandbox.path(QStringLiteral("source"));
        for (const QString& folder : sourceFolders)
            QDir().mkpath(source + QLatin1Char('/') + folder);
        QDir().mkpath(source + QStringLiteral("/icons/hicolor"));
        writeFile(source + QStringLiteral("/bin/has"), "the assembler", 1500000000);
        QFile::copy(QStringLiteral(ORV_SETUP), source + QStringLiteral("/bin/setup"));
        QDir().mkpath(source + QStringLiteral("/libexec"));
        QFile::copy(QStringLiteral(ORV_RECORDING_UNINSTALLER),
            source + QStringLiteral("/libexec/KVxUnInstall"));
        prefix = sandbox.path(QStringLiteral("prefix"));
        sandbox.handOver();
    }
    SetupRun install(const QString& answers = QString())
    {
        return sandbox.run(answers + installScript(prefix), {}, source);
    }
    // Unstaged, so as a plain user when the tests run as root.
    Sandbox sandbox { ::geteuid() == 0 };
    QString source;
    QString prefix;
};

// The prefix is a small disk of its own, in a mount namespace that ends with the run: the
// installer's own program does not fit. What is left is listed before the disk goes.
SetupRun installOnAFullDisk(const Sandbox& staged, const QString& source, const QString& prefix,
    const QString& answers, const QString& listing)
{
    const QString disk = staged.onDisk(prefix);
    QDir().mkpath(disk);
    const QString script = answers + QStringLiteral("1 next\n18 accept\n18 next\n2 dest ") + prefix
        + QStringLiteral("\n2 next\n3 next\n4 next\n10 next\n16 next\n");
    return staged.run(script,
        { QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("mount -t tmpfs -o size=1m tmpfs \"$1\" || exit 9; \"$2\"; s=$?; "
                           "find \"$1\" -mindepth 1 > \"$3\"; exit $s"),
            QStringLiteral("sh"), disk, QStringLiteral(ORV_SETUP_DRIVER), listing },
        source, QStringLiteral("unshare"));
}

TEST_F(SmallTree, AFullDiskEndsTheInstallationAndLeavesNothingBehind)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a disk of its own needs root";
    ORV_REQUIRE_PROGRAM("unshare");
    const Sandbox staged;
    const QString listing = staged.path(QStringLiteral("left.txt"));
    const SetupRun run
        = installOnAFullDisk(staged, source, prefix, QStringLiteral("answer &Yes\n"), listing);
    // Ended at the failure's question: the installation failed, and the shell sees it.
    ASSERT_EQ(run.exitCode, 1) << run.lines.join(QLatin1Char('\n')).toStdString()
                               << run.errors.toStdString();
    const QStringList dialogs = run.starting(QStringLiteral("dialog"));
    ASSERT_EQ(dialogs.size(), 1) << run.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs[0].startsWith(QStringLiteral("dialog Installer Installation Failed|")));
    EXPECT_TRUE(dialogs[0].contains(QStringLiteral("No space left on device")))
        << dialogs[0].toStdString();
    // The last page gives the failure the user ended the installation at, not a cancel.
    const QString last = run.lastPage();
    EXPECT_TRUE(last.startsWith(QStringLiteral("Installation Failed|"))
        && last.contains(QStringLiteral("has not been installed.<p>The installation of the ")))
        << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("No space left on device"))) << last.toStdString();
    EXPECT_FALSE(last.contains(QStringLiteral("cancelled"))) << last.toStdString();
    EXPECT_EQ(readFile(listing), QByteArray()) << readFile(listing).toStdString();
    EXPECT_FALSE(QFileInfo::exists(staged.configHome() + QStringLiteral("/Software.ini")));
    EXPECT_EQ(run.starting(QStringLiteral("status")), QStringList { QStringLiteral("status 0") });
}

// Going on past each failed component does not make the installation complete: its last
// page names every component that failed, and it ends with status 1.
TEST_F(SmallTree, AFullDiskTheUserGoesOnPastEndsOnTheFailedComponents)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a disk of its own needs root";
    ORV_REQUIRE_PROGRAM("unshare");
    // Wider than the disk: the program of the binaries does not fit either.
    QByteArray wide(2 * 1024 * 1024, 'x');
    writeFile(source + QStringLiteral("/bin/orvane"), wide);
    sandbox.handOver();
    const Sandbox staged;
    const SetupRun run = installOnAFullDisk(staged, source, prefix,
        QStringLiteral("answer &No\nanswer &No\nanswer &No\nanswer &No\n"),
        staged.path(QStringLiteral("left.txt")));
    EXPECT_EQ(run.exitCode, 1) << run.lines.join(QLatin1Char('\n')).toStdString()
                               << run.errors.toStdString();
    const QStringList dialogs = run.starting(QStringLiteral("dialog"));
    ASSERT_GE(dialogs.size(), 2) << run.lines.join(QLatin1Char('\n')).toStdString();
    const QString last = run.lastPage();
    EXPECT_TRUE(last.startsWith(
        QStringLiteral("Installation Failed|Halvex for MSP430 1.4 has not been installed.<p>")))
        << last.toStdString();
    for (const char* component : { "Installer", "Binary Files" })
        EXPECT_TRUE(last.contains(QStringLiteral("The installation of the ")
            + QLatin1String(component) + QStringLiteral(" component has failed: ")))
            << component << "\n"
            << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("No space left on device"))) << last.toStdString();
    EXPECT_FALSE(
        run.lines.join(QLatin1Char('\n')).contains(QStringLiteral("Installation Complete")));
    EXPECT_EQ(run.starting(QStringLiteral("status")), QStringList { QStringLiteral("status 0") });
}

// Every file below the folder, relative to it, with its bytes.
std::map<QString, QByteArray> treeOf(const QString& folder)
{
    std::map<QString, QByteArray> tree;
    QDirIterator all(
        folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString file = all.next();
        tree[file.mid(folder.size())] = readFile(file);
    }
    return tree;
}

TEST_F(SmallTree, AStagedInstallationIsTheInstalledOneBelowTheStagingFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "comparing a user's installation with a staged one needs root";
    ASSERT_EQ(install().exitCode, 0);

    const Sandbox staged;
    const SetupRun run = staged.run(installScript(prefix), {}, source);
    ASSERT_EQ(run.exitCode, 0) << run.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(run.lastPage().startsWith(
        QStringLiteral("Installation Complete|Halvex for MSP430 1.4 has now been installed.")));

    // The prefix, file by file, but the record of what the user's installation made in the
    // home, which a package does not make.
    auto installed = treeOf(prefix);
    installed.erase(QStringLiteral("/bin/IMade.txt"));
    const auto stagedTree = treeOf(staged.stage() + prefix);
    ASSERT_FALSE(installed.empty());
    for (const auto& [name, bytes] : installed)
        EXPECT_EQ(bytes, stagedTree.count(name) ? stagedTree.at(name) : QByteArray("(missing)"))
            << name.toStdString();
    EXPECT_EQ(installed.size(), stagedTree.size());
    // The menu entries of the user are the system's in the package, with the same text. The
    // list of their types the user's installation makes; the package's post-install step
    // makes it for the package.
    auto userEntries = treeOf(sandbox.dataHome() + QStringLiteral("/applications"));
    userEntries.erase(QStringLiteral("/mimeinfo.cache"));
    const auto packageEntries
        = treeOf(staged.stage() + QStringLiteral("/usr/local/share/applications"));
    EXPECT_EQ(userEntries, packageEntries);
    const QString ide = QStringLiteral("/orvane.desktop");
    ASSERT_EQ(packageEntries.count(ide), 1u);
    // A prefix without blanks is named as it is, without quotes or a launcher.
    EXPECT_TRUE(
        packageEntries.at(ide).contains(("\nExec=" + prefix + "/bin/orvane %F\n").toUtf8()));
    EXPECT_FALSE(QFileInfo::exists(staged.stage() + QStringLiteral("/usr/local/bin/orvane")));

    // Nothing staged names the staging folder, and nothing was written outside it.
    for (const auto& [name, bytes] : treeOf(staged.stage()))
        EXPECT_FALSE(bytes.contains(staged.stage().toUtf8())) << name.toStdString();
    EXPECT_TRUE(treeOf(staged.path(QStringLiteral("home"))).empty());
    EXPECT_TRUE(QFileInfo::exists(
        staged.stage() + QStringLiteral("/etc/udev/rules.d/70-kv-msp430-fet-1.1.rules")));
    EXPECT_TRUE(QFileInfo::exists(staged.stage()
        + QStringLiteral("/usr/local/share/mime/packages/x-halvex-for-msp430-project-file.xml")));
    // No cache was made: that is the package's post-install step.
    EXPECT_FALSE(
        QFileInfo::exists(staged.stage() + QStringLiteral("/usr/local/share/mime/mime.cache")));
}

TEST_F(SmallTree, ANewerSourceAsksBeforeItReplacesTheInstalledFile)
{
    ASSERT_EQ(install().exitCode, 0);
    writeFile(source + QStringLiteral("/bin/has"), "the newer assembler", 1600000000);
    const SetupRun again = install(QStringLiteral("answer &Yes\n"));
    EXPECT_EQ(again.starting(QStringLiteral("dialog")),
        QStringList { QStringLiteral("dialog Older version of has already exists|Do you want to "
                                     "overwrite \"")
            + prefix + QStringLiteral("/bin/has\" with newer file?|&Yes") });
    EXPECT_EQ(readFile(prefix + QStringLiteral("/bin/has")), "the newer assembler");
}

TEST_F(SmallTree, TheHandOverRunsAFreshPrivateCopyAndNothingFromTheTemporaryFolder)
{
    ASSERT_EQ(install().exitCode, 0);
    // Copies with the right marker waiting in the shared folder, as earlier runs or
    // someone else might leave them.
    for (const char* name : { "KVxUnInstall", "KVxUnInstall2" })
        QFile::copy(QStringLiteral(ORV_RECORDING_UNINSTALLER),
            sandbox.path(QStringLiteral("tmp/")) + QLatin1String(name));
    const SetupRun removal
        = sandbox.run(removeScript, {}, sandbox.root, sandbox.uninstallProgram());
    ASSERT_EQ(removal.exitCode, 0) << removal.errors.toStdString();
    EXPECT_EQ(
        removal.starting(QStringLiteral("status")), QStringList { QStringLiteral("status 2") });

    const QStringList record
        = QString::fromUtf8(readFile(sandbox.path(QStringLiteral("uninstaller.log"))))
              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(record.count(QStringLiteral("end")), 1)
        << record.join(QLatin1Char('\n')).toStdString();
    const QString self = record[0].mid(5);
    const QString folder = QFileInfo(self).absolutePath();
    EXPECT_EQ(QFileInfo(folder).absolutePath(), sandbox.path(QStringLiteral("tmp")));
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("KVxUnInstall-")));
    EXPECT_EQ(record[1], QStringLiteral("mode 700"));
    EXPECT_EQ(record[2], QStringLiteral("cwd ") + folder);
    EXPECT_EQ(record.mid(3),
        (QStringList { QStringLiteral("arg ") + self,
            QStringLiteral("arg ") + prefix + QStringLiteral("/bin/Uninstall"),
            QStringLiteral("arg ") + prefix + QStringLiteral("/bin/KVxUnInstall"),
            QStringLiteral("arg ") + prefix + QStringLiteral("/bin"),
            QStringLiteral("arg ") + prefix, QStringLiteral("end") }));
    // The stand-in removes nothing: the installer's own files wait for it.
    EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/bin/Uninstall")));
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/bin/has")));
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/bin/IConf.xml")));
}

TEST_F(SmallTree, WithoutRightsForTheRulesTheCompletionSaysHowAndTheRuleStays)
{
    // A plain user may not write the system's rules.
    if (QFileInfo(QStringLiteral("/etc/udev/rules.d")).isWritable())
        GTEST_SKIP() << "this user may write the system's rules";
    const SetupRun run = install();
    ASSERT_EQ(run.exitCode, 0);
    const QString rule = prefix + QStringLiteral("/bin/KV_MSPFETP430IF_1_1.rules");
    EXPECT_TRUE(QFileInfo::exists(rule));
    EXPECT_TRUE(run.lastPage().contains(QStringLiteral("<br>cp '") + rule
        + QStringLiteral("' '/etc/udev/rules.d/70-kv-msp430-fet-1.1.rules'<br>udevadm control "
                         "--reload<br>udevadm trigger --action=change<p>")))
        << run.lastPage().toStdString();
    EXPECT_TRUE(run.lastPage().startsWith(
        QStringLiteral("Installation Complete|Halvex for MSP430 1.4 has now been installed.<p>")));
}

TEST_F(SmallTree, TheCommandLineChoosesTheModeAndEveryMaintenanceStartEndsOnRemoval)
{
    ASSERT_EQ(install().exitCode, 0);
    const QString quit = QStringLiteral("answer &Yes\n%1 cancel\n");
    const SetupRun upper = sandbox.run(quit.arg(1), { QStringLiteral("-REMOVE") });
    EXPECT_EQ(upper.pages().front(), 1);
    // Terminated at the user's word: the shell sees it.
    EXPECT_EQ(upper.exitCode, 1);
    for (const char* argument : { "-modify", "-repair" }) {
        const SetupRun run = sandbox.run(quit.arg(11), { QString::fromLatin1(argument) });
        EXPECT_EQ(run.exitCode, 1) << argument;
        EXPECT_EQ(run.pages(), std::vector<int> { 11 }) << argument;
        EXPECT_EQ(run.starting(QStringLiteral("dialog")),
            QStringList { QStringLiteral("dialog The installation removal is not complete|Setup "
                                         "has not removed Halvex for MSP430.<p>Are you sure you "
                                         "want to terminate the installation?<p>Click Yes to "
                                         "terminate or No to continue.|&Yes") })
            << argument;
        EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/bin/has"))) << argument;
    }
}

TEST(Setup, AnInstallationTerminatedAtTheUsersWordEndsWithStatusOne)
{
    Sandbox sandbox;
    const SetupRun run = sandbox.run(QStringLiteral("answer &Yes\n1 next\n18 cancel\n"));
    EXPECT_EQ(run.exitCode, 1) << run.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.starting(QStringLiteral("dialog")).size(), 1)
        << run.lines.join(QLatin1Char('\n')).toStdString();
}

TEST(Setup, MaintenanceWithNothingToFindEndsWithAnError)
{
    Sandbox sandbox;
    const SetupRun run
        = sandbox.run(QStringLiteral("choose\nanswer &OK\n"), { QStringLiteral("-remove") });
    // The removal could not start: the shell sees a failure.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.starting(QStringLiteral("choose")),
        QStringList { QStringLiteral("choose Please locate Halvex for MSP430 folder.|") });
    EXPECT_EQ(run.starting(QStringLiteral("dialog")),
        QStringList { QStringLiteral("dialog Installation Error|Halvex for MSP430 folder not "
                                     "located.<p>Click OK to terminate installation|&OK") });
}

TEST(Setup, ASecondStartBringsTheFirstToTheFront)
{
    Sandbox sandbox;
    QProcessEnvironment env = sandbox.environment();
    env.insert(QStringLiteral("ORV_SETUP_SCRIPT"), QStringLiteral("1 wait"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(QStringLiteral(ORV_BUILD_DIR));
    first.start(QStringLiteral(ORV_SETUP_DRIVER), QStringList());
    ASSERT_TRUE(first.waitForStarted());
    QByteArray output;
    while (!output.contains("page 1 ") && first.waitForReadyRead(30000))
        output += first.readAllStandardOutput();
    ASSERT_TRUE(output.contains("page 1 ")) << output.toStdString();

    QProcess second;
    second.setProcessEnvironment(sandbox.environment());
    second.setWorkingDirectory(QStringLiteral(ORV_BUILD_DIR));
    second.start(QStringLiteral(ORV_SETUP), QStringList());
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    while (!output.contains("activated") && first.waitForReadyRead(10000))
        output += first.readAllStandardOutput();
    EXPECT_TRUE(output.contains("activated")) << output.toStdString();
    first.kill();
    first.waitForFinished();
}

// The uninstaller takes the files it is given and then the folders it is given that are
// empty by then; a folder it is not given stays, also when its files went.
TEST(Uninstaller, RemovesTheFilesAndTheFoldersTheyLeaveEmpty)
{
    const QString folder = makeTestFolder(QStringLiteral("uninstall"));
    const QString bin = folder + QStringLiteral("/prefix/bin");
    writeFile(bin + QStringLiteral("/Uninstall"), "setup");
    writeFile(bin + QStringLiteral("/KVxUnInstall"), "uninstaller");
    writeFile(folder + QStringLiteral("/users/own/Uninstall"), "setup");
    writeFile(folder + QStringLiteral("/kept/Uninstall"), "setup");
    writeFile(folder + QStringLiteral("/kept/other"), "other");
    const QString handOver = folder + QStringLiteral("/KVxUnInstall-abc123");
    QDir().mkpath(handOver);
    const QString copy = handOver + QStringLiteral("/KVxUnInstall");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_UNINSTALLER), copy));
    QProcess run;
    run.setWorkingDirectory(handOver);
    run.start(copy,
        { bin + QStringLiteral("/Uninstall"), bin + QStringLiteral("/KVxUnInstall"),
            folder + QStringLiteral("/kept/Uninstall"), folder + QStringLiteral("/missing"),
            folder + QStringLiteral("/users/own/Uninstall"), bin,
            folder + QStringLiteral("/prefix"), folder + QStringLiteral("/kept") });
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/prefix")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/users/own/Uninstall")));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/users/own")).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/kept/Uninstall")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/kept/other")));
    EXPECT_FALSE(QFileInfo::exists(handOver));
}

} // namespace

// A user install in a fresh home: the desktop's list of the applications' types names the
// IDE's entry, so that Open With offers the IDE for a project, and the removal takes away
// every folder the installation made there, the home then holding exactly what it did.
TEST_F(SmallTree, AFreshHomeOffersTheIdeForAProjectAndIsLeftAsItWas)
{
    ORV_REQUIRE_PROGRAM("gio");
    ORV_REQUIRE_PROGRAM("update-desktop-database");
    const QString home = sandbox.path(QStringLiteral("home"));
    ASSERT_TRUE(QDir(home + QStringLiteral("/.local")).removeRecursively());
    // The desktop offers an entry only for a program that is there.
    writeFile(source + QStringLiteral("/bin/orvane"), "#!/bin/sh\n");
    ASSERT_TRUE(QFile::setPermissions(source + QStringLiteral("/bin/orvane"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup));
    sandbox.handOver();
    const auto filesBefore = homeFiles(home);
    const QStringList foldersBefore = foldersBelow(home);

    const SetupRun run = install();
    ASSERT_EQ(run.exitCode, 0) << run.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/bin/IMade.txt")));
    const QString types = sandbox.tool({ QStringLiteral("gio"), QStringLiteral("mime"), type });
    const qsizetype registered = types.indexOf(QStringLiteral("Registered applications:"));
    ASSERT_GE(registered, 0) << types.toStdString();
    EXPECT_TRUE(types.mid(registered).contains(QStringLiteral("\t") + ourEntry))
        << types.toStdString() << "\n"
        << run.lastPage().toStdString();

    const SetupRun removal
        = sandbox.run(removeScript, {}, sandbox.root, sandbox.uninstallProgram());
    ASSERT_EQ(removal.exitCode, 0) << removal.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(foldersBelow(home), foldersBefore);
    EXPECT_EQ(homeFiles(home), filesBefore);
    // In the prefix only the installer's own programs are left, for the uninstaller (here
    // one that records how it was started) to take.
    QStringList left;
    for (QDirIterator it(prefix, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
             QDirIterator::Subdirectories);
         it.hasNext();)
        left << it.next().mid(prefix.size());
    left.sort();
    EXPECT_EQ(left,
        (QStringList { QStringLiteral("/bin"), QStringLiteral("/bin/KVxUnInstall"),
            QStringLiteral("/bin/Uninstall") }));
}

// A folder that was there before the installation stays after its removal, empty or not,
// and so does one the installation made that holds another program's file by then.
TEST_F(SmallTree, TheRemovalKeepsTheFoldersThatWereThereOrHoldOthersFiles)
{
    const QString home = sandbox.path(QStringLiteral("home"));
    ASSERT_TRUE(QDir(home + QStringLiteral("/.local")).removeRecursively());
    // The user's own folder of programs, empty, and no applications folder yet.
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.local/bin")));
    sandbox.handOver();
    ASSERT_EQ(install().exitCode, 0);
    const QString applications = sandbox.dataHome() + QStringLiteral("/applications");
    ASSERT_TRUE(QFileInfo(applications + QLatin1Char('/') + ourEntry).isFile());
    // Another program puts its entry beside ours.
    writeFile(applications + QStringLiteral("/zz-other.desktop"),
        "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true\n");
    sandbox.handOver();
    const SetupRun removal
        = sandbox.run(removeScript, {}, sandbox.root, sandbox.uninstallProgram());
    ASSERT_EQ(removal.exitCode, 0) << removal.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/.local/bin")).isDir());
    EXPECT_TRUE(QFileInfo(applications + QStringLiteral("/zz-other.desktop")).isFile());
    EXPECT_FALSE(QFileInfo::exists(applications + QLatin1Char('/') + ourEntry));
}

// What the record of the installation names but the installation does not make there stays
// as it was, and the last page names it: another folder's type cache, the user's own empty
// folder, a folder reached through a link. The cache the installation made stays too once
// it lists another program's types.
TEST_F(SmallTree, TheRemovalLeavesWhatItsRecordNamesButTheInstallationDidNotMake)
{
    ORV_REQUIRE_PROGRAM("update-desktop-database");
    const QString home = sandbox.path(QStringLiteral("home"));
    const QByteArray otherTypes = "[MIME Cache]\ntext/x-other=zz-other.desktop;\n";
    const QString otherCache
        = sandbox.path(QStringLiteral("elsewhere/applications/mimeinfo.cache"));
    writeFile(otherCache, otherTypes);
    const QString ownEmpty = home + QStringLiteral("/Projects");
    ASSERT_TRUE(QDir().mkpath(ownEmpty));
    const QString target = sandbox.path(QStringLiteral("elsewhere/empty"));
    ASSERT_TRUE(QDir().mkpath(target));
    sandbox.handOver();
    ASSERT_EQ(install().exitCode, 0);

    // A folder within one the installation writes, but through a link.
    const QString types = sandbox.dataHome() + QStringLiteral("/mime");
    ASSERT_TRUE(QFileInfo(types).isDir());
    ASSERT_TRUE(
        QFile::link(sandbox.path(QStringLiteral("elsewhere")), types + QStringLiteral("/linked")));
    const QString throughLink = types + QStringLiteral("/linked/empty");
    const QString applications = sandbox.dataHome() + QStringLiteral("/applications");
    writeFile(applications + QStringLiteral("/zz-other.desktop"),
        "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n"
        "MimeType=text/x-other;\n");
    const QString record = prefix + QStringLiteral("/bin/IMade.txt");
    ASSERT_TRUE(QFileInfo(record).isFile());
    QByteArray text = readFile(record);
    ASSERT_TRUE(text.contains(("file " + applications + "/mimeinfo.cache\n").toUtf8()))
        << text.toStdString();
    for (const QString& entry : { QStringLiteral("file ") + otherCache,
             QStringLiteral("folder ") + ownEmpty, QStringLiteral("folder ") + throughLink })
        text += entry.toUtf8() + '\n';
    writeFile(record, text);
    sandbox.handOver();

    const SetupRun removal
        = sandbox.run(removeScript, {}, sandbox.root, sandbox.uninstallProgram());
    ASSERT_EQ(removal.exitCode, 0) << removal.lines.join(QLatin1Char('\n')).toStdString();
    const QString last = removal.lastPage();
    EXPECT_TRUE(last.startsWith(QStringLiteral("Uninstall Complete|"))) << last.toStdString();
    EXPECT_EQ(readFile(otherCache), otherTypes);
    EXPECT_TRUE(QFileInfo(ownEmpty).isDir());
    EXPECT_TRUE(QFileInfo(target).isDir());
    for (const QString& left : { otherCache, ownEmpty, throughLink })
        EXPECT_TRUE(last.contains(QStringLiteral("<br>") + left)) << left.toStdString() << "\n"
                                                                  << last.toStdString();
    EXPECT_TRUE(
        readFile(applications + QStringLiteral("/mimeinfo.cache")).contains("text/x-other"));
    EXPECT_FALSE(QFileInfo::exists(applications + QLatin1Char('/') + ourEntry));
}

// In a home without a settings folder, the installation makes it and records it, and its
// removal takes it away again.
TEST_F(SmallTree, AFreshHomesSettingsFolderGoesWithTheRemoval)
{
    const QString home = sandbox.path(QStringLiteral("home"));
    const QString settings = home + QStringLiteral("/.config");
    ASSERT_TRUE(QDir(settings).removeRecursively());
    const QStringList foldersBefore = foldersBelow(home);
    ASSERT_EQ(install().exitCode, 0);
    ASSERT_TRUE(QFileInfo(settings).isDir());
    EXPECT_TRUE(readFile(prefix + QStringLiteral("/bin/IMade.txt"))
                    .contains(("\nfolder " + settings + "\n").toUtf8()));
    const SetupRun removal
        = sandbox.run(removeScript, {}, sandbox.root, sandbox.uninstallProgram());
    ASSERT_EQ(removal.exitCode, 0) << removal.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(settings));
    EXPECT_EQ(withoutSharedFolders(foldersBelow(home)), withoutSharedFolders(foldersBefore));
}

// A record of what the installation made that is not a file of its own (a FIFO, which
// would hold the removal for good, or a link, which would make it read elsewhere), or that
// is no such record (random bytes), stops the removal before it removes anything, and its
// last page says why.
TEST_F(SmallTree, ARecordThatIsNoFileOfItsOwnStopsTheRemovalBeforeItRemovesAnything)
{
    enum class Damage { Fifo, Link, RandomBytes };
    for (const Damage damage : { Damage::Fifo, Damage::Link, Damage::RandomBytes }) {
        SCOPED_TRACE(damage == Damage::Fifo ? "a FIFO"
                : damage == Damage::Link    ? "a link"
                                            : "random bytes");
        ASSERT_EQ(install().exitCode, 0);
        // A second installation over the first makes nothing new and leaves no record.
        const QString record = prefix + QStringLiteral("/bin/IMade.txt");
        QFile::remove(record);
        ASSERT_FALSE(QFileInfo::exists(record));
        QString cause = QStringLiteral("it is not a regular file");
        if (damage == Damage::Fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(record).constData(), 0644), 0);
        } else if (damage == Damage::Link) {
            const QString elsewhere = sandbox.path(QStringLiteral("elsewhere.txt"));
            writeFile(
                elsewhere, ("folder " + sandbox.path(QStringLiteral("home")) + "\n").toUtf8());
            ASSERT_TRUE(QFile::link(elsewhere, record));
        } else {
            QByteArray noise(4096, '\0');
            std::mt19937 random(91);
            for (char& byte : noise)
                byte = char(random());
            noise[0] = char(0x89);
            writeFile(record, noise);
            cause = QStringLiteral("line 1 names no file or folder of the installation's, so it is "
                                   "no record of what the installation made");
        }
        sandbox.handOver();
        const SetupRun removal = sandbox.run(
            QStringLiteral("11 next\n16 next\n"), {}, sandbox.root, sandbox.uninstallProgram());
        EXPECT_EQ(removal.exitCode, 1);
        const QString last = removal.lastPage();
        EXPECT_TRUE(last.startsWith(QStringLiteral("Uninstall Failed|")))
            << removal.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(last.contains(record + QStringLiteral(", cannot be read (") + cause
            + QStringLiteral("), so nothing has been removed.")))
            << last.toStdString();
        EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/bin/has")));
        EXPECT_TRUE(
            QFileInfo::exists(sandbox.dataHome() + QStringLiteral("/applications/") + ourEntry));
        EXPECT_TRUE(
            QFileInfo::exists(sandbox.dataHome() + QStringLiteral("/applications/mimeinfo.cache")));
        QFile::remove(record);
    }
}

// A source file that is a FIFO does not hold the installation: the component it belongs to
// fails, naming it, and the installation ends with status 1.
TEST_F(SmallTree, ASourceThatIsAFifoFailsItsComponentInsteadOfHoldingTheInstallation)
{
    const QString uninstaller = source + QStringLiteral("/libexec/KVxUnInstall");
    ASSERT_TRUE(QFile::remove(uninstaller));
    ASSERT_EQ(::mkfifo(QFile::encodeName(uninstaller).constData(), 0644), 0);
    sandbox.handOver();
    const SetupRun run = sandbox.run(QStringLiteral("answer &Yes\n")
            + installScript(prefix).replace(QStringLiteral("15 next"), QStringLiteral("16 next")),
        {}, source);
    EXPECT_EQ(run.exitCode, 1) << run.lines.join(QLatin1Char('\n')).toStdString();
    const QString last = run.lastPage();
    EXPECT_TRUE(last.startsWith(QStringLiteral("Installation Failed|"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("Cannot copy file ") + uninstaller))
        << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("(not a regular file)"))) << last.toStdString();
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("/bin/has")));
}

// A file the installer finds by itself that a FIFO has taken the place of: the removal does
// not wait on it, and says which file stood in its way.
struct FoundFile {
    const char* name;
    // Below the sandbox.
    const char* path;
    const char* answers;
    // The page the removal ends on, if it gets so far.
    int last;
    int exitCode;
    // On the last page or in the error the removal ends with.
    const char* said;
};

class SmallTreeWithAFifo : public SmallTree, public testing::WithParamInterface<FoundFile> { };

TEST_P(SmallTreeWithAFifo, TheRemovalDoesNotWaitOnItAndNamesIt)
{
    ASSERT_EQ(install().exitCode, 0);
    const QString path
        = QString::fromLatin1(GetParam().path).replace(QStringLiteral("PREFIX"), prefix);
    const QString file = path.startsWith(QLatin1Char('/')) ? path : sandbox.path(path);
    QFile::remove(file);
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0) << file.toStdString();
    sandbox.handOver();
    const SetupRun removal = sandbox.run(QString::fromLatin1(GetParam().answers)
            + QStringLiteral("11 next\n%1 next\n").arg(GetParam().last),
        {}, sandbox.root, sandbox.uninstallProgram());
    const QString all = removal.lines.join(QLatin1Char('\n'));
    EXPECT_EQ(removal.exitCode, GetParam().exitCode) << all.toStdString();
    EXPECT_TRUE(all.contains(file + QString::fromLatin1(GetParam().said))) << all.toStdString();
    QFile::remove(file);
}

INSTANTIATE_TEST_SUITE_P(FoundFiles, SmallTreeWithAFifo,
    testing::Values(FoundFile { "InstallationRecord", "PREFIX/bin/IConf.xml", "", 15, 0,
                        " could not be read (it is not a regular file)" },
        FoundFile { "SettingsStore", "home/.config/Software.ini", "answer &OK\n", 0, 1,
            ": it is not a regular file" },
        FoundFile { "UninstallEntry", "PREFIX/Uninstall.ini", "answer &OK\n", 0, 1,
            ": it is not a regular file" },
        FoundFile { "DefaultApplications", "home/.config/mimeapps.list", "answer &No\n", 16, 1,
            ": it is not a regular file" }),
    [](const testing::TestParamInfo<FoundFile>& info) { return std::string(info.param.name); });

// The menu's entry that removes the installation is shown with the program's icon among
// the development programs.
TEST_F(SmallTree, TheUninstallEntryHasTheIconAndCategoryOfTheProgram)
{
    ASSERT_EQ(install().exitCode, 0);
    const QStringList found = QDir(sandbox.dataHome() + QStringLiteral("/applications"))
                                  .entryList({ QStringLiteral("*Uninstall*.desktop") });
    ASSERT_EQ(found.size(), 1);
    const QString entry = sandbox.dataHome() + QStringLiteral("/applications/") + found[0];
    const QByteArray text = readFile(entry);
    EXPECT_TRUE(text.contains("\nIcon=orvane\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nCategories=Development;\n")) << text.toStdString();
    EXPECT_EQ(sandbox.tool({ QStringLiteral("desktop-file-validate"), entry }), QString());
}

// Started where there is no display, setup says so in one line and ends with status 1.
TEST(Setup, WithoutADisplayItSaysSoInOneLineAndEndsWithStatusOne)
{
    Sandbox sandbox;
    QProcessEnvironment env = sandbox.environment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORV_SETUP), {});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(errors.count(QLatin1Char('\n')), 1) << errors.toStdString();
    EXPECT_TRUE(errors.startsWith(QStringLiteral("setup: cannot start: no display")))
        << errors.toStdString();
}

namespace {

// The prefix of a user's installation is a small disk of its own, which the last component's
// files fill. Whether the user ends the installation at that failure or goes on past it (and
// then its records do not fit either), the installation is taken back whole, in the prefix
// and in the home, and the last page names the failures and nothing that no longer holds.
struct FullDiskAnswers {
    const char* name;
    const char* answers;
};

class SmallTreeOnAFullDisk : public SmallTree,
                             public testing::WithParamInterface<FullDiskAnswers> { };

} // namespace

TEST_P(SmallTreeOnAFullDisk, WhatTheRunMadeGoesAndTheLastPageSaysOnlyWhatWasDone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a disk of its own needs root";
    ORV_REQUIRE_PROGRAM("unshare");
    ORV_REQUIRE_PROGRAM("setpriv");
    // The installer's own programs fit; the sources do not.
    writeFile(source + QStringLiteral("/bin/setup"), "the installer");
    for (int i = 0; i < 300; ++i)
        writeFile(source + QStringLiteral("/src/f%1.c").arg(i), QByteArray(4000, 'x'));
    QDir().mkpath(prefix);
    sandbox.handOver();
    const QString home = sandbox.path(QStringLiteral("home"));
    const auto filesBefore = homeFiles(home);
    const QStringList foldersBefore = foldersBelow(home);
    const QString listing = sandbox.path(QStringLiteral("left.txt"));
    const QString script = QString::fromLatin1(GetParam().answers)
        + QStringLiteral("1 next\n18 accept\n18 next\n2 dest ") + prefix
        + QStringLiteral("\n2 next\n3 next\n4 next\n10 next\n16 next\n");
    const SetupRun run = sandbox.runAs(false, script,
        QStringList { QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("p=\"$1\"; l=\"$2\"; shift 2; mount -t tmpfs -o size=1m tmpfs \"$p\" "
                           "|| exit 9; chown 65534:65534 \"$p\"; setpriv \"$@\"; s=$?; "
                           "find \"$p\" -mindepth 1 > \"$l\"; exit $s"),
            QStringLiteral("sh"), prefix, listing }
            + Sandbox::plainUserCommand(QStringLiteral(ORV_SETUP_DRIVER)),
        source, QStringLiteral("unshare"));
    ASSERT_NE(run.exitCode, 9) << run.errors.toStdString();
    EXPECT_EQ(run.exitCode, 1) << run.lines.join(QLatin1Char('\n')).toStdString()
                               << run.errors.toStdString();
    const QString last = run.lastPage();
    EXPECT_TRUE(last.startsWith(
        QStringLiteral("Installation Failed|Halvex for MSP430 1.4 has not been installed.<p>")))
        << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral(
        "The installation of the Source Files component has failed: Cannot copy file ")))
        << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("No space left on device"))) << last.toStdString();
    // Entries, a device rule and a record that are gone are not spoken of.
    for (const char* undone :
        { "for this user only", "a removal will leave them in place", "install it as root" })
        EXPECT_FALSE(last.contains(QLatin1String(undone))) << undone << "\n" << last.toStdString();
    EXPECT_EQ(readFile(listing), QByteArray());
    EXPECT_EQ(homeFiles(home), filesBefore);
    EXPECT_EQ(foldersBelow(home), foldersBefore);
}

INSTANTIATE_TEST_SUITE_P(Answers, SmallTreeOnAFullDisk,
    testing::Values(FullDiskAnswers { "EndedAtTheFailure", "answer &Yes\n" },
        FullDiskAnswers { "GoneOnPast", "answer &No\nanswer &No\nanswer &No\nanswer &No\n" }),
    [](const testing::TestParamInfo<FullDiskAnswers>& info) {
        return std::string(info.param.name);
    });

namespace {

// A termination signal (the desktop's shutdown, Ctrl+C in the shell that started the
// installer) while a big file is being copied: the installer stops there, takes away what
// the run made, its temporary file included, and then ends by the same signal, which a shell
// shows as 143 or 130.
class SmallTreeSignalled : public SmallTree, public testing::WithParamInterface<int> { };

} // namespace

TEST_P(SmallTreeSignalled, DuringACopyTheRunIsTakenBackAndEndsByTheSignal)
{
    if (::geteuid() == 0)
        ORV_REQUIRE_PROGRAM("setpriv");
    // The installer's own program is copied first; sparse, so only its copy takes room.
    {
        QFile big(source + QStringLiteral("/bin/setup"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(big.resize(qint64(256) << 20));
    }
    sandbox.handOver();
    const QString home = sandbox.path(QStringLiteral("home"));
    const auto filesBefore = homeFiles(home);
    const QStringList foldersBefore = foldersBelow(home);

    QProcessEnvironment env = sandbox.environment();
    env.insert(QStringLiteral("ORV_SETUP_SCRIPT"), installScript(prefix));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(source);
    // As started from a terminal: neither signal is ignored, whatever the test runner's are.
    process.setChildProcessModifier([] {
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
    });
    if (sandbox.plainUser)
        process.start(
            QStringLiteral("setpriv"), Sandbox::plainUserCommand(QStringLiteral(ORV_SETUP_DRIVER)));
    else
        process.start(QStringLiteral(ORV_SETUP_DRIVER), QStringList());
    ASSERT_TRUE(process.waitForStarted());
    // The copy is under way once its temporary file is there.
    const QString bin = prefix + QStringLiteral("/bin");
    QElapsedTimer waited;
    waited.start();
    bool copying = false;
    while (!copying && process.state() == QProcess::Running && waited.elapsed() < 60000) {
        copying = !QDir(bin).entryList({ QStringLiteral("Uninstall.*") }, QDir::Files).isEmpty();
        if (!copying)
            QThread::usleep(100);
    }
    EXPECT_TRUE(copying);
    if (process.state() == QProcess::Running)
        ::kill(pid_t(process.processId()), GetParam());
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        FAIL() << "the installer did not end";
    }
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << output.toStdString();
    EXPECT_EQ(process.exitCode(), GetParam()) << output.toStdString();
    QStringList left;
    for (QDirIterator it(sandbox.root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
             QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString name = it.next();
        // The instance's socket goes once it ends properly; its lock file stays for good.
        if (name.startsWith(prefix)
            || (name.startsWith(sandbox.path(QStringLiteral("run/")))
                && !name.endsWith(QLatin1String(".lock"))))
            left << name;
    }
    EXPECT_EQ(left, QStringList()) << output.toStdString();
    EXPECT_EQ(homeFiles(home), filesBefore);
    EXPECT_EQ(foldersBelow(home), foldersBefore);
}

INSTANTIATE_TEST_SUITE_P(Signals, SmallTreeSignalled, testing::Values(SIGTERM, SIGINT),
    [](const testing::TestParamInfo<int>& info) {
        return std::string(info.param == SIGTERM ? "Terminate" : "Interrupt");
    });

// Another program's file type is in the user's type database before the installation: the
// folder of media types that the database's tool makes for the installation's type goes
// with the removal, and the database's folders are as they were.
TEST_F(SmallTree, TheFolderTheTypeDatabaseMadeForTheInstallationGoesWithTheRemoval)
{
    const QString home = sandbox.path(QStringLiteral("home"));
    const QString mime = sandbox.dataHome() + QStringLiteral("/mime");
    writeFile(mime + QStringLiteral("/packages/zz-other.xml"),
        "<?xml version=\"1.0\"?>\n<mime-info "
        "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n<mime-type "
        "type=\"text/x-zz-other\"><comment>Other</comment><glob "
        "pattern=\"*.zzo\"/></mime-type>\n</mime-info>\n");
    sandbox.tool({ QStringLiteral("update-mime-database"), mime });
    ASSERT_TRUE(QFileInfo::exists(mime + QStringLiteral("/text/x-zz-other.xml")));
    ASSERT_FALSE(QFileInfo::exists(mime + QStringLiteral("/application")));
    sandbox.handOver();
    const QStringList foldersBefore = foldersBelow(home);
    ASSERT_EQ(install().exitCode, 0);
    ASSERT_TRUE(QFileInfo::exists(
        mime + QStringLiteral("/application/x-halvex-for-msp430-project-file.xml")));
    const SetupRun removal
        = sandbox.run(removeScript, {}, sandbox.root, sandbox.uninstallProgram());
    ASSERT_EQ(removal.exitCode, 0) << removal.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(foldersBelow(home), foldersBefore);
    EXPECT_TRUE(QFileInfo::exists(mime + QStringLiteral("/text/x-zz-other.xml")));
}

// A destination the user may not write: the failure names the file and says why, and the
// installation leaves nothing behind.
TEST_F(SmallTree, ADestinationTheUserCannotWriteIsSaidWithItsCause)
{
    ASSERT_TRUE(QDir().mkpath(prefix));
    sandbox.handOver();
    ASSERT_EQ(::chmod(QFile::encodeName(prefix).constData(), 0555), 0);
    const QString home = sandbox.path(QStringLiteral("home"));
    const auto filesBefore = homeFiles(home);
    const SetupRun run = sandbox.run(
        installScript(prefix).replace(QStringLiteral("15 next"), QStringLiteral("16 next")), {},
        source);
    ::chmod(QFile::encodeName(prefix).constData(), 0755);
    EXPECT_EQ(run.exitCode, 1) << run.lines.join(QLatin1Char('\n')).toStdString();
    const QString last = run.lastPage();
    EXPECT_TRUE(last.startsWith(QStringLiteral("Installation Failed|"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("Cannot write ") + prefix
        + QStringLiteral("/Uninstall.ini: Permission denied")))
        << last.toStdString();
    EXPECT_TRUE(QDir(prefix).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_EQ(homeFiles(home), filesBefore);
}
