// The options an output was built with, kept in a small file beside it. The solution's
// change times tell what changed while it is open; the record tells it for the next run of
// the build tool, the next session of the IDE, a hand edit of the solution file and a
// checkout.
#include "buildsystem/StandardBuildSystem.h"

#include "core/AtomicFile.h"
#include "core/Builder.h"
#include "core/FileUtils.h"
#include "core/Path.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"

#include <QFile>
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

// The recorded values by property name; false when there is no record to go by.
bool readRecord(const QString& path, QMap<QString, QString>& values)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestRecord)
        return false;
    values = StandardBuildSystem::parseOptionRecord(file.readAll());
    return true;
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
    const QDateTime& time, int kind, const QString& outputFullPath, Builder* builder, bool quiet)
{
    if (!checkOptionsUpToDate(node, configuration, time, kind, builder, quiet))
        return false;
    QMap<QString, QString> recorded;
    if (!readRecord(optionRecordPath(outputFullPath), recorded))
        return true;
    for (const PropertyClass* pc : optionProperties(kind)) {
        const auto it = recorded.constFind(pc->name());
        // A record written before the property was tested says nothing of it.
        if (it == recorded.cend())
            continue;
        if (it.value() != ProjectSystem::lookupProperty(node, pc, configuration)) {
            if (!quiet && builder)
                builder->message(pc->shortName() + QStringLiteral(" property has changed."));
            return false;
        }
    }
    return true;
}

void StandardBuildSystem::recordOptions(ProjectElement* node, const QString& configuration,
    int kind, const QString& outputFullPath, Builder* builder)
{
    if (!builder || !builder->runsCommands() || buildFailed || cancelRequested
        || !QFileInfo(outputFullPath).isFile())
        return;
    QList<std::pair<QString, QString>> values;
    for (const PropertyClass* pc : optionProperties(kind))
        values.append({ pc->name(), ProjectSystem::lookupProperty(node, pc, configuration) });
    const QString path = optionRecordPath(outputFullPath);
    QString failure;
    // Without its record the output is judged by the change times alone, as before; the
    // build itself has not failed.
    if (!replaceFileContents(path, optionRecordText(values), &failure))
        builder->note(
            QStringLiteral("Cannot write ") + nativePath(path) + QStringLiteral(": ") + failure);
}
