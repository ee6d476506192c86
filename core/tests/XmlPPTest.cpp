/*
 * Runs XmlPP on small XML documents and checks the resulting tree, the warnings and the reported
 * error positions. The fixture gives each test a temporary directory and a message handler that
 * collects Qt warnings through a file-level pointer. Most tests write their input there or load a
 * file from the data directory, then compare the tree as one line of text from compact(). The
 * warnings list keeps growing during a test, so a test that loads several documents and checks
 * warnings for each clears it in between.
 */
#include "core/XmlPP.h"
#include "testsupport/DeadWire.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {

// Points at the running fixture's list between SetUp and TearDown and is null otherwise. A Qt
// message handler is a plain function and can't carry the fixture, so the list has to be reached
// this way.
QStringList* capturedWarnings = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The guard sees messages of every type, before the filter below keeps only warnings.
    testsupport::reportToDeadWireGuard(type, context, text);
    if (type == QtWarningMsg && capturedWarnings)
        capturedWarnings->append(text);
}

const QString dataDir = QStringLiteral(ORV_TEST_DATA "/xmlpp");

// The processed tree on one line, without the whitespace-only text between elements,
// so that expectations can be written compactly.
std::string compact(const QDomDocument& doc)
{
    // An indent of -1 asks Qt for no added white space; the line breaks that remain are removed
    // next. This also joins text that spans lines, so an expectation can't tell whether a text
    // node held a line break.
    QString text = doc.toString(-1);
    text.remove(QLatin1Char('\n'));
    // Only white space with a tag on both sides goes: "<a/>  <b/>" becomes "<a/><b/>", while
    // blanks next to real text stay.
    static const QRegularExpression between(QStringLiteral(">\\s+<"));
    text.replace(between, QStringLiteral("><"));
    return text.trimmed().toStdString();
}

class XmlPPTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        capturedWarnings = &warnings;
        // The handler goes in before the assertion on the directory. TearDown runs even when SetUp
        // fails, so it needs a valid previous handler to put back.
        previous = qInstallMessageHandler(captureMessage);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        qInstallMessageHandler(previous);
        // The list dies with the fixture, so the pointer must not outlive the test.
        capturedWarnings = nullptr;
    }

    // Creates or overwrites a file below the temporary directory and returns its full path. The
    // name may contain directories, which are made on the way. The file is closed when the
    // function returns, so the caller can load it at once.
    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // Loads text as a top file and returns the processed tree in compact form.
    std::string process(
        const QByteArray& text, const QString& definitions = QString(), bool expand = false)
    {
        // A new preprocessor for each call, so variables defined by one input can't reach the
        // next.
        XmlPP pp;
        QString message;
        // A failed load comes back as text, so the comparison in the calling test fails and shows
        // the parser's message.
        if (!pp.load(write(QStringLiteral("top.xml"), text), definitions, expand, &message))
            return "load failed: " + message.toStdString();
        return compact(pp.document());
    }

    QStringList warnings;
    QtMessageHandler previous = nullptr;
    QTemporaryDir dir;
};

// One row of the table below. The definitions are name=value pairs separated by semicolons, expand
// is handed to load(), and output is in the form that compact() gives. The label what appears only
// in failure messages.
struct Case {
    const char* what;
    const char* input;
    const char* definitions;
    bool expand;
    const char* output;
};

// The rows fix details that are easy to change by accident. With v=b the list "a,,b" matches, but
// "a, b" does not, because its second item is " b" with the blank. In the row with $(sel), the
// switch name expands to n, whose value is the literal text $(val); that equals the first case as
// written, and the case "v" is not taken. In the escaped row the definitions are x=1\;2;y=3, so
// the first semicolon belongs to the value and x is "1;2".
const Case conditionalCases[] = {
    { "predefined platform holds", R"x(<r><if platform="MSP430"><a/></if></r>)x", "", false,
        "<r><a/></r>" },
    { "other predefined variables",
        R"x(<r><if ide="Orvane"><i/></if><if release="1.4"><v/></if><if build="RELEASE"><b/></if><if host="WIN32"><h/></if></r>)x",
        "", false, "<r><i/><v/><b/><h/></r>" },
    { "failed if drops its content", R"x(<r><if platform="AVR"><a/></if><z/></r>)x", "", false,
        "<r><z/></r>" },
    { "unknown name never equals an item",
        R"x(<r><if nothing="x,"><a/></if><ifnot nothing="x"><b/></ifnot></r>)x", "", false,
        "<r><b/></r>" },
    { "empty items are dropped", R"x(<r><if v="a,,b"><yes/></if></r>)x", "v=b", false,
        "<r><yes/></r>" },
    { "items are not trimmed", R"x(<r><if v="a, b"><yes/></if></r>)x", "v=b", false, "<r/>" },
    { "variable hides a macro of the same name", R"x(<r><if platform="AVR"><a/></if></r>)x",
        "platform=AVR", false, "<r/>" },
    { "macro used when no variable", R"x(<r><if chip="F149,F169"><a/></if></r>)x", "chip=F169",
        false, "<r><a/></r>" },
    { "empty variable hides macro from if but not from expand_definition",
        R"x(<r><define name="m" value=""/><if m="mac"><a/></if><ifnot m="mac"><b/></ifnot><expand_definition name="m"/></r>)x",
        "m=mac", false, "<r><b/>mac</r>" },
    { "ifdef counts a macro with an empty value",
        R"x(<r><ifdef name="e"><a/></ifdef><ifndef name="e"><b/></ifndef><ifndef name="f"><c/></ifndef></r>)x",
        "e=", false, "<r><a/><c/></r>" },
    { "ifdef sees variables", R"x(<r><ifdef name="platform"><a/></ifdef></r>)x", "", false,
        "<r><a/></r>" },
    { "nested conditionals",
        R"x(<r><if platform="MSP430"><ifnot ide="Orvane"><no/></ifnot><if ide="Orvane"><yes/></if></if></r>)x",
        "", false, "<r><yes/></r>" },
    { "switch without match or default disappears",
        R"x(<r><switch name="platform"><case value="AVR"><a/></case></switch><z/></r>)x", "", false,
        "<r><z/></r>" },
    { "switch takes the later default",
        R"x(<r><switch name="platform"><default><d1/></default><case value="AVR"/><default><d2/></default></switch></r>)x",
        "", false, "<r><d2/></r>" },
    { "default before a matching case is ignored",
        R"x(<r><switch name="platform"><default><d/></default><case value="AVR"><avr/></case><case value="X,MSP430"><msp/></case><case value="MSP430"><second/></case></switch></r>)x",
        "", false, "<r><msp/></r>" },
    { "case value list", R"x(<r><switch name="n"><case value="1,2"><hit/></case></switch></r>)x",
        "n=2", false, "<r><hit/></r>" },
    { "case value compared as written",
        R"x(<r><switch name="$(sel)"><case value="$(val)"><asWritten/></case><case value="v"><expanded/></case></switch></r>)x",
        "sel=n;val=v;n=$(val)", true, "<r><asWritten/></r>" },
    { "define in a failed if never runs",
        R"x(<r><if platform="AVR"><define name="d" value="1"/></if><ifdef name="d"><ran/></ifdef></r>)x",
        "", false, "<r/>" },
    { "define in a case not chosen runs",
        R"x(<r><switch name="platform"><case value="AVR"><define name="d" value="1"/></case><default><x/></default></switch><if d="1"><ran/></if></r>)x",
        "", false, "<r><x/><ran/></r>" },
    { "define affects what follows",
        R"x(<r><if d="1"><before/></if><define name="d" value="1"/><if d="1"><after/></if></r>)x",
        "", false, "<r><after/></r>" },
    { "expand_definition of a variable",
        R"x(<r><define name="d" value="text"/><t><expand_definition name="d"/></t></r>)x", "",
        false, "<r><t>text</t></r>" },
    { "expand_definition of an undefined name goes on with its siblings",
        R"x(<r><expand_definition name="none"/><if platform="MSP430"><a/></if></r>)x", "", false,
        "<r><a/></r>" },
    { "attribute expansion", R"x(<r a="$(x)"><s b="$(y:dflt)"/></r>)x", "x=1", true,
        R"x(<r a="1"><s b="dflt"/></r>)x" },
    { "no attribute expansion without expand", R"x(<r a="$(x)"/>)x", "x=1", false,
        R"x(<r a="$(x)"/>)x" },
    { "expanded condition attribute", R"x(<r><if platform="$(p)"><a/></if></r>)x", "p=MSP430", true,
        "<r><a/></r>" },
    { "escaped definitions", R"x(<r a="$(x)"/>)x", "x=1\\;2;y=3", true, R"x(<r a="1;2"/>)x" },
    { "case and default outside a switch are content",
        R"x(<r><case value="1"><a/></case><default/></r>)x", "", false,
        R"x(<r><case value="1"><a/></case><default/></r>)x" },
    { "directive as the root keeps its children", R"x(<if platform="MSP430"><root/></if>)x", "",
        false, "<root/>" },
};

TEST_F(XmlPPTest, Conditionals)
{
    for (const Case& c : conditionalCases) {
        // Cleared for each row, so that a warning is reported against the row that caused it.
        warnings.clear();
        EXPECT_EQ(process(c.input, QString::fromUtf8(c.definitions), c.expand), c.output) << c.what;
        // No row may warn, not even those that use undefined names or drop a whole switch.
        EXPECT_TRUE(warnings.isEmpty()) << c.what << ": " << warnings.join('|').toStdString();
    }
}

// Faulty directives give a warning and processing goes on. A faulty if, ifnot or include stays in
// the tree as an ordinary element, while a faulty define disappears together with its children.
TEST_F(XmlPPTest, DirectiveWarnings)
{
    struct WarningCase {
        const char* input;
        const char* output;
        const char* warning;
    };
    const WarningCase cases[] = {
        { R"x(<r><if a="1" b="2"><if platform="AVR"/><x/></if></r>)x", R"x(<x/></if></r>)x",
            "XmlPP::processConditionals(): one condition required for <if[not]>" },
        { R"x(<r><ifnot><x/></ifnot></r>)x", "<r><ifnot><x/></ifnot></r>",
            "XmlPP::processConditionals(): one condition required for <if[not]>" },
        { R"x(<r><include><x/></include></r>)x", "<r><include><x/></include></r>",
            "XmlPP::processConditionals(): missing filename in <include>" },
        { R"x(<r><define name="a"><x/></define><define value="1"/></r>)x", "<r/>",
            "XmlPP::processConditionals(): missing name and/or value in <define>" },
    };
    for (const WarningCase& c : cases) {
        warnings.clear();
        const std::string output = process(c.input);
        // Only the end of the output is compared, because QDom doesn't promise the order in which
        // an element's attributes are written, and the first input has an element with two.
        EXPECT_TRUE(output.ends_with(c.output)) << output;
        // Fatal, since first() must not be called on an empty list.
        ASSERT_FALSE(warnings.isEmpty()) << c.input;
        // Only the first warning is compared: the last input has two faulty defines, one without a
        // value and one without a name.
        EXPECT_EQ(warnings.first(), QString::fromUtf8(c.warning));
    }
    // The W1 element stays as an ordinary element whose content was processed.
    EXPECT_NE(process(R"x(<r><if a="1" b="2"><if platform="AVR"/><x/></if></r>)x").find("<x/>"),
        std::string::npos);
}

TEST_F(XmlPPTest, IncludesResolveAgainstTheIncludingFile)
{
    XmlPP pp;
    // Loaded in place rather than copied, because the test depends on how the files lie in their
    // directories relative to one another.
    ASSERT_TRUE(
        pp.load(dataDir + QStringLiteral("/dir/a.xml"), QStringLiteral("defined=ok"), true));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('|').toStdString();
    // c.xml is resolved against dir/sub; its root gives way to its children (no_root);
    // the define in b.xml holds in a.xml after the include.
    EXPECT_EQ(compact(pp.document()),
        R"x(<top><b><fromC/><another/></b><after value="ok"/><seen/></top>)x");
}

TEST_F(XmlPPTest, MissingInclude)
{
    // A missing file is not a load failure. The include element stays with its content, and the
    // warning gives the path as resolved against the directory of the including file.
    write(QStringLiteral("top.xml"),
        R"x(<r><include filename="nowhere.xml" no_root=""><keep/></include></r>)x");
    XmlPP pp;
    ASSERT_TRUE(pp.load(dir.filePath(QStringLiteral("top.xml")), QString(), false));
    const std::string output = compact(pp.document());
    // The element has two attributes whose order may vary, so only the text around them is
    // checked.
    EXPECT_TRUE(output.starts_with("<r><include ") && output.ends_with("><keep/></include></r>"))
        << output;
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0],
        QStringLiteral("XmlPP::processConditionals(): couldn't open include file ") + dir.path()
            + QStringLiteral("/nowhere.xml"));

    // One that is there and not read is named with the cause, and not waited on.
    const QString fifo = dir.filePath(QStringLiteral("fifo.xml"));
    // Opening a FIFO for reading normally blocks until somebody writes to it. A loader that simply
    // opened the file would hang here instead of giving the warning.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    write(QStringLiteral("top.xml"), R"x(<r><include filename="fifo.xml"/></r>)x");
    warnings.clear();
    XmlPP again;
    ASSERT_TRUE(again.load(dir.filePath(QStringLiteral("top.xml")), QString(), false));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0],
        QStringLiteral("XmlPP::processConditionals(): couldn't open include file ") + fifo
            + QStringLiteral(": it is not a regular file"));
}

TEST_F(XmlPPTest, MalformedInclude)
{
    // Without no_root the include element stays around its content; with it, the content takes the
    // element's place. The content is processed either way, so the if inside it gives way to its
    // child.
    for (const bool noRoot : { false, true }) {
        warnings.clear();
        const QByteArray text = noRoot
            ? R"x(<r><include filename="malformed.xml" no_root=""><if platform="MSP430"><kept/></if></include></r>)x"
            : R"x(<r><include filename="malformed.xml"><if platform="MSP430"><kept/></if></include></r>)x";
        const QString path = write(QStringLiteral("top.xml"), text);
        // QFile::copy doesn't overwrite, so the second round uses the copy made in the first.
        QFile::copy(dataDir + QStringLiteral("/malformed.xml"),
            dir.filePath(QStringLiteral("malformed.xml")));
        XmlPP pp;
        ASSERT_TRUE(pp.load(path, QString(), false));
        const std::string expected = noRoot
            ? "<r><kept/></r>"
            : R"x(<r><include filename="malformed.xml"><kept/></include></r>)x";
        EXPECT_EQ(compact(pp.document()), expected);
        ASSERT_EQ(warnings.size(), 1);
        // The parser's own wording between the quotes is left open, as is the column; the fixed
        // text, the path and the line number are checked.
        EXPECT_TRUE(
            warnings[0].startsWith(QStringLiteral("XmlPP::processConditionals(): error \"")))
            << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("\" in include file ") + dir.path()
            + QStringLiteral("/malformed.xml line:1 column:")))
            << warnings[0].toStdString();
    }
}

TEST_F(XmlPPTest, SelfIncludeEndsWithAWarning)
{
    XmlPP pp;
    ASSERT_TRUE(pp.load(dataDir + QStringLiteral("/self.xml"), QString(), false));
    // The inner include is left as it stands and the walk goes on to the sibling after it, so mark
    // is still there.
    EXPECT_EQ(compact(pp.document()), R"x(<self><include filename="self.xml"/><mark/></self>)x");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(
        QStringLiteral("XmlPP::processConditionals(): recursive include of ")));
}

TEST_F(XmlPPTest, MutualIncludeEnds)
{
    // The two files name each other by roundabout paths, so the recursion is caught only if
    // different spellings of one path count as the same file. a.xml takes in b.xml, whose include
    // of a.xml is then refused and stays in the tree.
    write(QStringLiteral("a.xml"), R"x(<a><include filename="sub/../b.xml"/></a>)x");
    // Written only so that the directory sub exists and the path sub/../b.xml can be followed.
    write(QStringLiteral("sub/keep"), "");
    write(QStringLiteral("b.xml"), R"x(<b><include filename="./a.xml"/></b>)x");
    XmlPP pp;
    ASSERT_TRUE(pp.load(dir.filePath(QStringLiteral("a.xml")), QString(), false));
    EXPECT_EQ(compact(pp.document()), R"x(<a><b><include filename="./a.xml"/></b></a>)x");
    EXPECT_EQ(warnings.size(), 1);
}

TEST_F(XmlPPTest, IncludeMacros)
{
    struct MacroCase {
        const char* include;
        bool expand;
        const char* output;
    };
    // macros.xml: <m text="$(who)" other="$(outer)"><inner name="$(who)"/></m>
    const MacroCase cases[] = {
        { R"x(<include filename="macros.xml" macros="who=me"/>)x", false,
            R"x(<inner name="$(who)"/>)x" },
        { R"x(<include filename="macros.xml" macros="who=me" expand_macros=""/>)x", false,
            R"x(<inner name="me"/>)x" },
        { R"x(<include filename="macros.xml" macros="who=me;&#10;outer=in"/>)x", true,
            R"x(<inner name="me"/>)x" },
        { R"x(<include filename="macros.xml" expand_macros=""/>)x", false,
            R"x(<inner name="$(who)"/>)x" },
        { R"x(<include filename="macros.xml"/>)x", true, R"x(<inner name="top"/>)x" },
    };
    QFile::copy(
        dataDir + QStringLiteral("/macros.xml"), dir.filePath(QStringLiteral("macros.xml")));
    for (const MacroCase& c : cases) {
        const std::string output = process(
            QByteArray("<r>") + c.include + "</r>", QStringLiteral("who=top;outer=out"), c.expand);
        // Looks for the inner element only, which has a single attribute and so one possible
        // spelling.
        EXPECT_NE(output.find(c.output), std::string::npos) << c.include << " -> " << output;
    }
    // The include's macros win over the caller's but apply only inside the file.
    const std::string merged
        = process(R"x(<r><include filename="macros.xml" macros="who=me"/><n a="$(who)"/></r>)x",
            QStringLiteral("who=top;outer=out"), true);
    // The include sets who but not outer, so outer falls back to the caller's "out". The element n
    // stands after the include and gets the caller's "top" again.
    EXPECT_NE(merged.find(R"x(other="out")x"), std::string::npos) << merged;
    EXPECT_NE(merged.find(R"x(<n a="top"/>)x"), std::string::npos) << merged;
}

TEST_F(XmlPPTest, LoadFailures)
{
    XmlPP pp;
    // Values that no parser would report, to show that a file that can't be opened leaves the
    // out-parameters alone. Only a file that is read but doesn't parse fills them.
    QString message = QStringLiteral("untouched");
    int line = -7;
    int column = -7;
    EXPECT_FALSE(pp.load(
        dir.filePath(QStringLiteral("absent.xml")), QString(), false, &message, &line, &column));
    EXPECT_EQ(message, QStringLiteral("untouched"));
    EXPECT_EQ(line, -7);

    // A mismatched end tag, an unclosed element, an empty file, UTF-16 that breaks off inside a
    // tag, and plain text. The UTF-16 bytes need their length given, because they contain zeros
    // that would otherwise end the string.
    for (const QByteArray& bad : { QByteArray("<r>\n<a></b></r>"), QByteArray("<r>\n<a>"),
             QByteArray(""), QByteArray("\xff\xfe<\0r\0", 6), QByteArray("not xml") }) {
        XmlPP other;
        // Emptied each time, so that a message left from the input before can't satisfy the check.
        message.clear();
        EXPECT_FALSE(other.load(
            write(QStringLiteral("bad.xml"), bad), QString(), false, &message, &line, &column))
            << bad.constData();
        EXPECT_FALSE(message.isEmpty());
    }
    XmlPP third;
    ASSERT_FALSE(third.load(write(QStringLiteral("bad.xml"), "<r>\n<a></b></r>"), QString(), false,
        &message, &line, &column));
    EXPECT_EQ(line, 2);
    // Null out-parameters are skipped.
    XmlPP fourth;
    // bad.xml still holds the mismatched tags written just above, so this load reaches the parser
    // and fails there with nowhere to put the error.
    EXPECT_FALSE(fourth.load(dir.filePath(QStringLiteral("bad.xml")), QString(), false));
}

TEST_F(XmlPPTest, Utf16WithByteOrderMark)
{
    const QString text = QStringLiteral("<r><if platform=\"MSP430\"><\u00e9/></if></r>");
    // FF FE marks little-endian UTF-16, and the input has no encoding declaration, so the mark
    // alone must select the decoding. utf16() gives units in the host's byte order, which agrees
    // with the mark on a little-endian host.
    QByteArray bytes("\xff\xfe");
    // size() counts 16-bit units, so the byte count is twice that.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(process(bytes), "<r><\u00e9/></r>");
}

TEST_F(XmlPPTest, DeepNestingEndsWithAWarning)
{
    // Each file is within the readers' depth; the includes put them inside one another,
    // so their content is deeper than the walk takes.
    const auto nested = [](int levels, const QByteArray& inner) {
        // Builds a root r around the given number of nested ifs, all of which hold, with inner at
        // the centre.
        QByteArray text;
        for (int i = 0; i < levels; ++i)
            text += "<if platform=\"MSP430\">";
        text += inner;
        for (int i = 0; i < levels; ++i)
            text += "</if>";
        return "<r>" + text + "</r>";
    };
    // Each file is 202 levels deep: r, 200 ifs and the innermost element. That is within the 256
    // levels that the next test shows to be accepted, but the three together come to about 600.
    write(QStringLiteral("c.xml"), nested(200, "<deep/>"));
    write(QStringLiteral("b.xml"), nested(200, "<include filename=\"c.xml\"/>"));
    XmlPP pp;
    ASSERT_TRUE(
        pp.load(write(QStringLiteral("deep.xml"), nested(200, "<include filename=\"b.xml\"/>")),
            QString(), false));
    // Nesting that is too deep across includes is only a warning and load() still succeeds, unlike
    // a single file that is too deep by itself.
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(warnings[0].startsWith(
        QStringLiteral("XmlPP::processConditionals(): elements nested too deeply in ")));
}

TEST_F(XmlPPTest, AFileNestedDeeperThanAnySystemFileIsRefusedWithItsPosition)
{
    // 50,000 levels kept the IDE busy for minutes before it started; now the file is refused
    // as one that does not parse, with where the first level too many begins.
    for (const int levels : { 257, 50000 }) {
        // The text is well formed, with as many end tags as start tags, so depth is the only
        // ground for refusing it. The root counts as the first level, hence the loops that start
        // at 1.
        QByteArray text = "<r>\n";
        for (int i = 1; i < levels; ++i)
            text += "<a>";
        for (int i = 1; i < levels; ++i)
            text += "</a>";
        text += "</r>";
        XmlPP pp;
        QString message;
        int line = 0;
        int column = 0;
        EXPECT_FALSE(pp.load(
            write(QStringLiteral("deep.xml"), text), QString(), false, &message, &line, &column))
            << levels;
        EXPECT_EQ(message, QStringLiteral("elements nested too deeply")) << levels;
        EXPECT_EQ(line, 2);
        // The root is level 1, so 255 a elements fill levels 2 to 256 and the next one is the
        // first too many. Each "<a>" takes three characters and columns count from 1, which puts
        // it at column 766 of the second line.
        EXPECT_EQ(column, 1 + 3 * 255);
        // Source given as bytes is held to the same limit as a file.
        EXPECT_FALSE(pp.parseSource(text, dir.filePath(QStringLiteral("deep.xml")), &message));
    }
    // Exactly 256 levels, the root and 255 elements inside it, must still load. Together with the
    // 257 above this pins the limit from both sides.
    QByteArray within = "<r>";
    for (int i = 1; i < 256; ++i)
        within += "<a>";
    for (int i = 1; i < 256; ++i)
        within += "</a>";
    XmlPP pp;
    EXPECT_TRUE(pp.load(write(QStringLiteral("within.xml"), within + "</r>"), QString(), false));
}

TEST_F(XmlPPTest, DocumentOutlivesThePreprocessor)
{
    QFile::copy(dataDir + QStringLiteral("/dir/sub/c.xml"), dir.filePath(QStringLiteral("c.xml")));
    write(QStringLiteral("top.xml"), R"x(<r><include filename="c.xml"/></r>)x");
    // Declared outside the block, so that it is the only thing holding the tree once the
    // preprocessor is gone.
    QDomDocument doc;
    {
        XmlPP pp;
        ASSERT_TRUE(pp.load(dir.filePath(QStringLiteral("top.xml")), QString(), false));
        doc = pp.document();
    }
    EXPECT_EQ(compact(doc), "<r><c><fromC/><another/></c></r>");
    // The element that came from c.xml must belong to the top document and not to the one its own
    // file was parsed into.
    EXPECT_EQ(doc.documentElement().firstChildElement().ownerDocument(), doc);
}

// A parser replaced in a derived class is used for the top file and for includes.
class CountingPP : public XmlPP {
public:
    bool setContent(QDomDocument& doc, const QString& text, QString* errorMessage, int* errorLine,
        int* errorColumn) override
    {
        // Counted before the parser runs, so a parse that fails counts as well.
        ++calls;
        return XmlPP::setContent(doc, text, errorMessage, errorLine, errorColumn);
    }
    int calls = 0;
};

TEST_F(XmlPPTest, DerivedParserIsUsedForIncludes)
{
    CountingPP pp;
    ASSERT_TRUE(pp.load(dataDir + QStringLiteral("/dir/a.xml"), QString(), false));
    // One call for a.xml and one for each of the two files it brings in, b.xml and c.xml.
    EXPECT_EQ(pp.calls, 3);
}

// A source given as bytes is decoded as its declaration says, and its directives run.
TEST_F(XmlPPTest, ParseSourceHonoursTheEncodingDeclaration)
{
    XmlPP pp;
    // Set before parsing, because the directives run during parseSource(). The condition
    // output="pdf" then fails against "html" and its content goes.
    pp.setVariable(QStringLiteral("output"), QStringLiteral("html"));
    // The byte E9 is é in ISO-8859-1 but is not valid UTF-8 in this place, so the attribute comes
    // out right only if the declaration is followed.
    const QByteArray latin1("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                            "<r t=\"caf\xe9\"><if output=\"pdf\"><gone/></if><kept/></r>");
    // Nothing is written at this path; the bytes passed in are the whole source.
    ASSERT_TRUE(pp.parseSource(latin1, dir.filePath(QStringLiteral("top.xml"))));
    const QDomElement root = pp.document().documentElement();
    EXPECT_EQ(root.attribute(QStringLiteral("t")), QString::fromUtf8("caf\xc3\xa9"));
    // Starts the comparison at the root element, past the XML declaration at the head of the text.
    EXPECT_EQ(compact(pp.document()).substr(compact(pp.document()).find("<r")),
        "<r t=\"caf\xc3\xa9\"><kept/></r>");

    XmlPP broken;
    QString message;
    int line = 0;
    EXPECT_FALSE(broken.parseSource("<r>\n<a></r>", QStringLiteral("x.xml"), &message, &line));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(line, 2);
}

} // namespace
