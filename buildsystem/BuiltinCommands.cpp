// Commands that the build runs itself, and their shell form for exported scripts.
#include "buildsystem/StandardBuildSystem.h"

#include "core/AtomicFile.h"
#include "core/FileUtils.h"
#include "core/XmlPP.h"
#include "tools/support/SameFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A path as written in an exported script: one trailing separator dropped.
QString scriptPath(const QString& path)
{
    QString result = path;
    // The root "/" is a single character and is kept. One separator goes at most, so "out//"
    // becomes "out/".
    if (result.size() > 1 && result.endsWith(u'/'))
        result.chop(1);
    return result;
}

// The command's output removed first and written from its input would lose the input
// when both name one file: refused then, with the names as the command gives them.
bool refuseSameFile(const QString& outputWord, const QString& output, const QString& inputWord,
    const QString& input, QString& error)
{
    // The files are compared by their resolved paths, in the encoding of the file system, while
    // the message quotes the words as they were typed.
    if (!namesSameFile(
            QFile::encodeName(output).toStdString(), QFile::encodeName(input).toStdString()))
        return false;
    error = QString::fromStdString(
        overwriteRefusal(outputWord.toStdString(), inputWord.toStdString()));
    return true;
}

// The result says that the command was handled, not that it worked: every path returns true, and a
// failure shows only in error, which a success leaves untouched.
bool runXmlCopy(const QString& directory, const QStringList& words, QString& error)
{
    if (words.size() < 3) {
        error = QStringLiteral("xmlcp needs an input and an output file");
        return true;
    }
    const QString input = StandardBuildSystem::resolveCommandPath(directory, words.at(1));
    const QString output = StandardBuildSystem::resolveCommandPath(directory, words.at(2));
    if (refuseSameFile(words.at(2), output, words.at(1), input, error))
        return true;
    XmlPP preprocessor;
    QString message;
    // words.value(3) is an empty string when the command has no fourth word. The input is loaded
    // in full before the old output is touched, so input that fails to load leaves that output in
    // place.
    if (!preprocessor.load(input, words.value(3), true, &message)) {
        // The parser's report names no file; one that was not read is named with why.
        if (message.isEmpty())
            message = input + QStringLiteral(": ")
                + (preprocessor.readRefusal().isEmpty() ? QStringLiteral("no such file")
                                                        : preprocessor.readRefusal());
        error = QStringLiteral("xmlpp failed ") + message;
        return true;
    }
    // The old output goes first, as the command always did; a device or FIFO under the name
    // is no old output and takes the text directly.
    const QFileInfo existing(output);
    // isFile follows links, so a link to a regular file arrives here. QFile::remove deletes the
    // link itself and leaves the file it points to.
    if (existing.isFile() && existing.isSymLink())
        QFile::remove(output);
    else if (existing.isFile())
        removeFile(output);
    AtomicFile file(output, AtomicFile::Kind::Output);
    const QByteArray text = preprocessor.document().toByteArray(2);
    // The tests stop at the first failure, so commit is reached only when every byte was accepted.
    // A short write counts as a failure just like a file that can't be opened.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        error = QStringLiteral("xmlpp can't write ") + output;
    return true;
}

} // namespace

// The two parts are joined as they stand, without cleaning: "/build" and "../a.c" give
// "/build/../a.c". An absolute path ignores the directory.
QString StandardBuildSystem::resolveCommandPath(const QString& directory, const QString& path)
{
    if (QFileInfo(path).isAbsolute())
        return path;
    return directory + u'/' + path;
}

// True means that the first word is a command handled here, even if it then failed; false means
// that it is another program's and error was not touched. Since error is written only on failure,
// a caller that judges the outcome by it must pass it in empty.
bool StandardBuildSystem::executeBuiltinCommand(
    const QString& directory, const QStringList& words, QString& error)
{
    const QString word = words.value(0);
    if (word == QLatin1String("cp")) {
        if (words.size() < 3) {
            error = QStringLiteral("cp failed");
            return true;
        }
        const QString source = resolveCommandPath(directory, words.at(1));
        const QString destination = resolveCommandPath(directory, words.at(2));
        if (refuseSameFile(words.at(2), destination, words.at(1), source, error))
            return true;
        // A failed copy must not leave the old destination looking up to date.
        if (!QFileInfo(destination).isDir())
            removeFile(destination);
        // The source is tested after the destination is gone, so "cp a.hex b.hex" without an a.hex
        // still removes b.hex before it fails. A directory or a device as source is refused as
        // well.
        if (!QFileInfo(source).isFile() || !copyFile(source, destination))
            error = QStringLiteral("cp failed");
        return true;
    }
    if (word == QLatin1String("chmod")) {
        // Only "+w" asks for a writable file; any other mode word, "-w" and "444" alike, passes
        // false.
        if (words.size() < 3
            || !setFileWritable(
                resolveCommandPath(directory, words.at(2)), words.at(1) == QLatin1String("+w")))
            error = QStringLiteral("chmod failed");
        return true;
    }
    if (word == QLatin1String("rm")) {
        if (words.size() < 2) {
            error = QStringLiteral("rm failed");
            return true;
        }
        const QString path = resolveCommandPath(directory, words.at(1));
        // A missing file is a failure here, and so is a directory.
        if (!QFileInfo(path).isFile() || !removeFile(path))
            error = QStringLiteral("rm failed");
        return true;
    }
    if (word == QLatin1String("xmlcp"))
        return runXmlCopy(directory, words, error);
    if (word == QLatin1String("mkhdr")) {
        QStringList files;
        bool baseOffsets = false;
        // Options may stand anywhere among the words and never count as files, and unknown ones
        // are dropped. "mkhdr map.xml -regbaseoffs regs.h" gives the files map.xml and regs.h with
        // baseOffsets set.
        for (const QString& w : words.mid(1)) {
            if (w.startsWith(u'-'))
                baseOffsets = baseOffsets || w == QLatin1String("-regbaseoffs");
            else
                files.append(w);
        }
        if (files.size() < 2) {
            error = QStringLiteral("mkhdr needs a memory map file and a header file");
            return true;
        }
        if (refuseSameFile(files.at(1), resolveCommandPath(directory, files.at(1)), files.at(0),
                resolveCommandPath(directory, files.at(0)), error))
            return true;
        // The names go on unresolved, together with the directory. The third file is optional and
        // is an empty string when the command has none.
        makeRegisterHeader(directory, files.at(0), files.at(1), files.value(2), baseOffsets, error);
        return true;
    }
    return false;
}

// Inside single quotes a shell takes every character literally except the quote itself. Each quote
// is therefore written as an end quote, an escaped quote and a new start quote: it's becomes
// 'it'\''s'. An empty word becomes '' and so remains an argument.
QString StandardBuildSystem::shellQuote(const QString& word)
{
    QString quoted = word;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString StandardBuildSystem::shellCommandLine(const QStringList& words)
{
    QStringList quoted;
    for (const QString& w : words)
        quoted.append(shellQuote(w));
    return quoted.join(u' ');
}

QString StandardBuildSystem::shellDirectoryLine(const QString& directory)
{
    return QStringLiteral("cd -- ") + shellQuote(directory);
}

// True means that the word is a built-in command, and an empty text with it means that no shell
// line can be given. The directory is not used: relative names stay relative, so the script must
// be in the command's directory when the line runs. "cp a.o out/" becomes cp -f -p -- 'a.o' 'out'.
bool StandardBuildSystem::exportBuiltinCommand(
    const QString&, const QStringList& words, QString& text)
{
    const QString word = words.value(0);
    // "--" ends the options, so a file name that begins with "-" stays a file name.
    if (word == QLatin1String("cp")) {
        text = words.size() < 3 ? QString()
                                : QStringLiteral("cp -f -p -- ")
                + shellQuote(scriptPath(words.at(1))) + u' ' + shellQuote(scriptPath(words.at(2)));
        return true;
    }
    if (word == QLatin1String("rm")) {
        text = words.size() < 2 ? QString()
                                : QStringLiteral("rm -f -- ") + shellQuote(scriptPath(words.at(1)));
        return true;
    }
    if (word == QLatin1String("chmod")) {
        text = words.size() < 3 ? QString()
                                : QStringLiteral("chmod ")
                + (words.at(1) == QLatin1String("+w") ? QStringLiteral("u+w")
                                                      : QStringLiteral("u-w"))
                + QStringLiteral(" -- ") + shellQuote(scriptPath(words.at(2)));
        return true;
    }
    // Both are carried out by code of this program, so they are recognised but leave the text
    // empty.
    if (word == QLatin1String("xmlcp") || word == QLatin1String("mkhdr")) {
        text = QString();
        return true;
    }
    return false;
}
