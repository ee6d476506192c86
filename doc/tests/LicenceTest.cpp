// The licence page against the programs of the installation: what they link, and under
// which licence.

#include "testsupport/Oracles.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Every ELF file of the folders the installation copies, and the uninstaller it carries.
QStringList installedBinaries()
{
    QStringList found;
    for (const char* folder : { "bin", "include", "lib", "html", "targets", "samples", "tutorial",
             "qzr", "templates", "src", "libexec" }) {
        for (QDirIterator it(QStringLiteral(ORV_BUILD_DIR "/") + QLatin1String(folder), QDir::Files,
                 QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly)
                && file.read(4)
                    == "\x7f"
                       "ELF")
                found.append(file.fileName());
        }
    }
    found.sort();
    return found;
}

// A licence that leaves only the GPL: every alternative is a GPL version, without an
// exception and without the LGPL.
bool gplOnly(const QString& licence)
{
    static const QRegularExpression gpl(QStringLiteral(R"(^GPL(-[0-9.]+\+?)?$)"));
    const QStringList alternatives
        = licence.split(QRegularExpression(QStringLiteral(R"(\s+or\s+)")), Qt::SkipEmptyParts);
    if (alternatives.isEmpty())
        return false;
    for (const QString& alternative : alternatives)
        if (!gpl.match(alternative.trimmed()).hasMatch())
            return false;
    return true;
}

// Whether Debian's machine-readable copyright file of the package puts the package as a
// whole (its "Files: *" paragraph) under the GPL alone. A package whose library is under
// the LGPL while its tools are under the GPL (keyutils, e2fsprogs' com_err) names the LGPL
// in a paragraph of its own, so that package is not GPL-only. A file in another form says
// nothing here.
bool packageIsGplOnly(const QString& package, QString* licence)
{
    QFile file(QStringLiteral("/usr/share/doc/") + package + QStringLiteral("/copyright"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    if (!text.startsWith(QLatin1String("Format:")))
        return false;
    if (text.contains(QRegularExpression(QStringLiteral(R"(\nLicense:[^\n]*LGPL)"))))
        return false;
    bool everything = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Files:")))
            everything = line.mid(6).trimmed() == QLatin1String("*");
        else if (everything && line.startsWith(QLatin1String("License:"))) {
            *licence = line.mid(8).trimmed();
            return gplOnly(*licence);
        }
    }
    return false;
}

// The libraries of the page's table: each file named in a row, with the row's licence.
QMap<QString, QString> licencedFiles(const QString& page, QString* error)
{
    QMap<QString, QString> files;
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open ") + page;
        return files;
    }
    QXmlStreamReader reader(&file);
    bool inTable = false;
    QStringList cells;
    QString cell;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("table"))
                inTable = reader.attributes().value(QLatin1String("class"))
                    == QLatin1String("libraries");
            if (inTable && reader.name() == QLatin1String("tr"))
                cells.clear();
            if (inTable && reader.name() == QLatin1String("td"))
                cell.clear();
        } else if (reader.isCharacters()) {
            cell += reader.text();
        } else if (reader.isEndElement() && inTable) {
            if (reader.name() == QLatin1String("td"))
                cells.append(cell.simplified());
            if (reader.name() == QLatin1String("tr") && cells.size() == 3)
                for (const QString& name : cells[1].split(QLatin1Char(','), Qt::SkipEmptyParts))
                    files.insert(name.trimmed(), cells[2]);
            if (reader.name() == QLatin1String("table"))
                inTable = false;
        }
    }
    if (reader.hasError())
        *error = reader.errorString();
    return files;
}

} // namespace

TEST(Licence, NoProgramOfTheInstallationLinksAGplOnlyLibrary)
{
    ORV_REQUIRE_PROGRAM("ldd");
    ORV_REQUIRE_PROGRAM("dpkg-query");
    const QStringList binaries = installedBinaries();
    ASSERT_GE(binaries.size(), 10) << "the build tree holds the installation's programs";
    ASSERT_TRUE(binaries.contains(QStringLiteral(ORV_BIN_DIR "/orvane")));

    // Every library the loader would map for a program, with the programs that need it.
    static const QRegularExpression mapped(QStringLiteral(R"(=>\s+(/\S+))"));
    QMap<QString, QStringList> libraries;
    for (const QString& binary : binaries) {
        const QString listing = output(QStringLiteral("ldd"), { binary });
        for (const QString& line : listing.split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = mapped.match(line);
            if (match.hasMatch())
                libraries[match.captured(1)].append(QFileInfo(binary).fileName());
        }
    }
    ASSERT_FALSE(libraries.isEmpty());

    QStringList found;
    for (auto library = libraries.cbegin(); library != libraries.cend(); ++library) {
        // The packaging knows a library by the path it installed, which the merged /usr
        // may spell with or without its /usr.
        const QString path = library.key();
        QStringList spellings { path, QFileInfo(path).canonicalFilePath() };
        for (const QString& spelling : QStringList(spellings))
            spellings.append(spelling.startsWith(QLatin1String("/usr/"))
                    ? spelling.mid(4)
                    : QStringLiteral("/usr") + spelling);
        QString package;
        for (const QString& spelling : spellings) {
            const QString owner
                = output(QStringLiteral("dpkg-query"), { QStringLiteral("-S"), spelling });
            if (!owner.isEmpty()) {
                package = owner.section(QLatin1Char(':'), 0, 0).trimmed();
                break;
            }
        }
        // The installation's own libraries belong to no package.
        if (package.isEmpty())
            continue;
        QString licence;
        if (packageIsGplOnly(package, &licence))
            found.append(QFileInfo(path).fileName() + QStringLiteral(" (") + package
                + QStringLiteral(", ") + licence + QStringLiteral(") in ")
                + library.value().join(QLatin1Char(' ')));
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST(Licence, ThePageNamesEveryLibraryTheProgramsLinkOrLoadWithItsLicence)
{
    ORV_REQUIRE_PROGRAM("readelf");
    const QStringList binaries = installedBinaries();
    ASSERT_GE(binaries.size(), 10);
    QSet<QString> own;
    for (const QString& binary : binaries)
        own.insert(QFileInfo(binary).fileName());

    // What each program links, and the libraries it loads by name when it needs them (the
    // USB library): a library's file name in the program's own bytes.
    static const QRegularExpression needed(
        QStringLiteral(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])"));
    static const QRegularExpression named(QStringLiteral(R"(lib[A-Za-z0-9_+.-]*?\.so\.[0-9]+)"));
    QMap<QString, QStringList> libraries;
    for (const QString& binary : binaries) {
        const QString program = QFileInfo(binary).fileName();
        const QString dynamic = output(QStringLiteral("readelf"), { QStringLiteral("-d"), binary });
        for (auto it = needed.globalMatch(dynamic); it.hasNext();)
            libraries[it.next().captured(1)].append(program);
        QFile file(binary);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << binary.toStdString();
        const QString bytes = QString::fromLatin1(file.readAll());
        for (auto it = named.globalMatch(bytes); it.hasNext();)
            libraries[it.next().captured(0)].append(program);
    }
    for (const QString& name : own)
        libraries.remove(name);
    ASSERT_TRUE(libraries.contains(QStringLiteral("libQt6Core.so.6")));
    ASSERT_TRUE(libraries.contains(QStringLiteral("libusb-1.0.so.0")))
        << "the USB library is loaded by name";

    QString error;
    const QMap<QString, QString> page
        = licencedFiles(QStringLiteral(ORV_BUILD_DIR "/html/license.htm"), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    for (auto library = libraries.cbegin(); library != libraries.cend(); ++library) {
        QStringList programs = library.value();
        programs.removeDuplicates();
        EXPECT_TRUE(page.contains(library.key()))
            << library.key().toStdString() << ", which " << programs.join(' ').toStdString()
            << " use, is not named on the licence page";
    }
    for (auto row = page.cbegin(); row != page.cend(); ++row) {
        EXPECT_FALSE(row.value().isEmpty()) << row.key().toStdString();
        // The page's licence names: the GPL alone is what no library here may have.
        const bool lesser = row.value().contains(QLatin1String("LGPL"));
        const bool excepted = row.value().contains(QLatin1String("Exception"));
        EXPECT_TRUE(lesser || excepted || !row.value().contains(QLatin1String("GPL")))
            << row.key().toStdString() << ": " << row.value().toStdString();
    }
}
