// The scanner against universal-ctags on a small tree of headers and sources: the same
// classes, structures, namespaces, functions and global variables, each at the line
// ctags gives minus one.
#include "ide/debugwindows/navigator/SourceBrowserModel.h"
#include "ide/debugwindows/navigator/SourceBrowserParser.h"
#include "testsupport/Oracles.h"

#include <QDir>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QString data = QStringLiteral(ORV_TEST_DATA);
const QStringList headers = { QStringLiteral("tree/shapes.h"), QStringLiteral("tree/util.h") };
const QStringList sources = { QStringLiteral("tree/shapes.cpp"), QStringLiteral("tree/util.c") };

// Both sides of the comparison are built here, so equal findings give equal strings, such as
// "function area tree/shapes.cpp:11".
QString entry(const QString& kind, const QString& name, const QString& file, int line)
{
    return QStringLiteral("%1 %2 %3:%4").arg(kind, name, file).arg(line);
}

void collect(const SourceBrowserContainer* c, const SourceBrowserContainer* root,
    QSet<const SourceBrowserContainer*>& seen, QStringList& found, QStringList& namespaces)
{
    // A container can be reached by more than one path through the model; stopping here keeps its
    // members from being listed twice.
    if (seen.contains(c))
        return;
    seen.insert(c);
    // Drops the data directory and the slash that the test puts after it, leaving the relative
    // form that ctags prints.
    const auto relative = [](const QString& path) { return path.mid(data.size() + 1); };
    // One method node can yield two entries, a prototype at its declaration and a function at its
    // definition, as ctags lists them separately.
    for (const SourceBrowserMethod* m : c->methods()) {
        if (!m->declarationFile.isEmpty())
            found.append(entry(QStringLiteral("prototype"), m->name, relative(m->declarationFile),
                m->declarationLine));
        if (!m->definitionFile.isEmpty())
            found.append(entry(QStringLiteral("function"), m->name, relative(m->definitionFile),
                m->definitionLine));
    }
    // Members of classes and structures are not global variables.
    if (c == root || c->kind == SourceBrowserObject::Namespace) {
        for (const SourceBrowserVariable* v : c->variables())
            found.append(entry(QStringLiteral("variable"), v->name, relative(v->declarationFile),
                v->declarationLine));
    }
    for (const SourceBrowserContainer* s : c->structures()) {
        // The check has to come before the recursive call, because that call is what marks the
        // structure as seen.
        if (!seen.contains(s))
            found.append(entry(QStringLiteral("struct"), s->name, relative(s->declarationFile),
                s->declarationLine));
        collect(s, root, seen, found, namespaces);
    }
    for (const SourceBrowserContainer* k : c->classes()) {
        if (!seen.contains(k))
            found.append(entry(QStringLiteral("class"), k->name, relative(k->declarationFile),
                k->declarationLine));
        collect(k, root, seen, found, namespaces);
    }
    for (const SourceBrowserContainer* n : c->namespaces()) {
        // Namespaces go to a list of their own because ctags prints one line for each opening,
        // while the model keeps a single node.
        namespaces.append(entry(QStringLiteral("namespace"), n->name, relative(n->declarationFile),
            n->declarationLine));
        collect(n, root, seen, found, namespaces);
    }
}

TEST(SourceBrowserParser, FindsWhatCtagsFinds)
{
    ORV_REQUIRE_PROGRAM("ctags");
    QProcess ctags;
    // Running inside the data directory makes ctags print the file names just as they are passed,
    // relative to it.
    ctags.setWorkingDirectory(data);
    // With -x the output is a plain table, and +p adds prototypes, which ctags leaves out by
    // default.
    ctags.start(QStringLiteral("ctags"),
        QStringList {
            QStringLiteral("-x"), QStringLiteral("--c-kinds=+p"), QStringLiteral("--c++-kinds=+p") }
            + headers + sources);
    ASSERT_TRUE(ctags.waitForFinished(30000));
    ASSERT_EQ(ctags.exitCode(), 0) << ctags.readAllStandardError().toStdString();
    const QSet<QString> compared = { QStringLiteral("class"), QStringLiteral("struct"),
        QStringLiteral("function"), QStringLiteral("prototype"), QStringLiteral("variable") };
    QStringList expected;
    QStringList expectedNamespaces;
    for (const QString& line : QString::fromUtf8(ctags.readAllStandardOutput()).split('\n')) {
        // The columns are name, kind, line and file, padded with spaces that simplified()
        // collapses. A row starting "area function 12 tree/shapes.cpp" becomes "function area
        // tree/shapes.cpp:11"; the empty piece after the last newline has too few fields and is
        // skipped.
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 4)
            continue;
        const QString e = entry(f[1], f[0], f[3], f[2].toInt() - 1);
        if (compared.contains(f[1]))
            expected.append(e);
        else if (f[1] == QLatin1String("namespace"))
            expectedNamespaces.append(e);
    }
    // Without this floor, two empty lists would compare equal and the test would pass having
    // checked nothing.
    ASSERT_GT(expected.size(), 20);

    SourceBrowserContainer root;
    // All four files are scanned into one root, so a function declared in a header and defined in
    // a source can be one node. The parser does not own the root.
    SourceBrowserParser parser(&root, nullptr);
    for (const QString& file : headers + sources)
        ASSERT_TRUE(parser.parseFile(data + QLatin1Char('/') + file));
    QSet<const SourceBrowserContainer*> seen;
    QStringList found;
    QStringList namespaces;
    collect(&root, &root, seen, found, namespaces);

    // The model walk and ctags list things in different orders, so both are sorted. They stay
    // lists rather than sets, so an entry found twice still counts as a difference.
    expected.sort();
    found.sort();
    EXPECT_EQ(found.join(QLatin1Char('\n')).toStdString(),
        expected.join(QLatin1Char('\n')).toStdString());
    // A namespace opened again in another file is the one node, at its first place.
    ASSERT_EQ(namespaces.size(), 1);
    EXPECT_TRUE(expectedNamespaces.contains(namespaces[0])) << namespaces[0].toStdString();
}

} // namespace
