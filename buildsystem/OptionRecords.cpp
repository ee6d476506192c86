// The options and the inputs an output was built with, kept in a small file beside it. The
// solution's change times tell what changed while it is open; the record tells it for the
// next run of the build tool, the next session of the IDE, a hand edit of the solution file
// and a checkout. A file excluded from the build, removed or added leaves every change time
// as it was, so only the recorded inputs show it.
#include "buildsystem/StandardBuildSystem.h"

#include "core/AtomicFile.h"
#include "core/Builder.h"
#include "core/FileUtils.h"
#include "core/OwnFolder.h"
#include "core/Path.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"

#include <QFileInfo>
#include <QMap>

namespace {

// A record holds a few dozen short values; anything much larger is no record of ours.
constexpr qint64 largestRecord = 1 << 20;

// One value on one line: the backslash and the line ends are written as escapes.
QString escaped(const QString& value)
{
    QString text;
    text.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            text += QStringLiteral("\\\\");
        else if (c == u'\n')
            text += QStringLiteral("\\n");
        else if (c == u'\r')
            text += QStringLiteral("\\r");
        else
            text += c;
    }
    return text;
}

QString unescaped(QStringView text)
{
    QString value;
    value.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            value += c;
            continue;
        }
        const QChar next = text[++i];
        value += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    }
    return value;
}

// The name under which the record keeps the inputs, one per line; no property is named so.
const QString inputsName = QStringLiteral("(inputs)");

QString inputsText(const QStringList& inputs)
{
    return inputs.join(u'\n');
}

} // namespace

QMap<QString, QString> StandardBuildSystem::parseOptionRecord(const QByteArray& bytes)
{
    QMap<QString, QString> values;
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        values.insert(line.left(equals).toString(), unescaped(line.mid(equals + 1)));
    }
    return values;
}

QByteArray StandardBuildSystem::optionRecordText(const QList<std::pair<QString, QString>>& values)
{
    QString text;
    for (const auto& [name, value] : values)
        text += name + u'=' + escaped(value) + u'\n';
    return text.toUtf8();
}

QString StandardBuildSystem::optionRecordPath(const QString& outputFullPath)
{
    return nameWithSuffix(outputFullPath, QStringLiteral(".options"));
}

bool StandardBuildSystem::optionsUpToDate(ProjectElement* node, const QString& configuration,
    const QDateTime& time, int kind, const QString& outputFullPath, const QStringList& inputs,
    Builder* builder, bool quiet)
{
    if (!checkOptionsUpToDate(node, configuration, time, kind, builder, quiet))
        return false;
    const bool tell = !quiet && builder;
    // The record lies beside the user's files and may have come with them: it is read
    // without following a link and without waiting on a FIFO, and only a regular file of
    // a record's size is taken.
    const QString path = optionRecordPath(outputFullPath);
    QByteArray bytes;
    QString why;
    if (!readOwnRecord(path, &bytes, &why, largestRecord)) {
        // Without a record nothing tells what the output was built with: it is built once
        // more, and that build writes a whole record. A record that is there but cannot be
        // read is said also in a quiet build, as its write failure is.
        if (tell && why.isEmpty())
            builder->explain(nativePath(path) + QStringLiteral(" does not exist."));
        else if (builder && !why.isEmpty())
            builder->note(
                QStringLiteral("Cannot read ") + nativePath(path) + QStringLiteral(": ") + why);
        return false;
    }
    const QMap<QString, QString> recorded = parseOptionRecord(bytes);
    for (const PropertyClass* pc : optionProperties(kind)) {
        const auto it = recorded.constFind(pc->name());
        // A record that lacks an option (an older one, a cut or a foreign file) cannot say
        // it is unchanged.
        if (it == recorded.cend()
            || it.value() != ProjectSystem::lookupProperty(node, pc, configuration)) {
            if (tell)
                builder->message(pc->shortName() + QStringLiteral(" property has changed."));
            return false;
        }
    }
    const auto it = recorded.constFind(inputsName);
    if (it == recorded.cend() || it.value() != inputsText(inputs)) {
        if (tell)
            builder->explain(QStringLiteral("The inputs of ") + nativePath(outputFullPath)
                + QStringLiteral(" have changed."));
        return false;
    }
    return true;
}

void StandardBuildSystem::recordOptions(ProjectElement* node, const QString& configuration,
    int kind, const QString& outputFullPath, const QStringList& inputs, Builder* builder)
{
    if (!builder || !builder->runsCommands() || buildFailed || cancelRequested
        || !QFileInfo(outputFullPath).isFile())
        return;
    QList<std::pair<QString, QString>> values;
    for (const PropertyClass* pc : optionProperties(kind))
        values.append({ pc->name(), ProjectSystem::lookupProperty(node, pc, configuration) });
    values.append({ inputsName, inputsText(inputs) });
    const QString path = optionRecordPath(outputFullPath);
    QString failure;
    // Without its record the output is built again next time; the build itself has not
    // failed.
    if (!replaceFileContents(path, optionRecordText(values), &failure))
        builder->note(
            QStringLiteral("Cannot write ") + nativePath(path) + QStringLiteral(": ") + failure);
}
