/*
 * Stands in for a driver service with a udev rule file that gives the logged-in user access to the
 * parallel ports and two USB adapters. The file is the only state: installing writes it, removing
 * deletes it, and the queries look for it or read it. The functions all find it through
 * kernelServiceRuleFile(), so they agree as long as the service name and the configured directory
 * stay the same.
 */
#include "core/FileUtils.h"

#include "core/AtomicFile.h"
#include "core/OwnFolder.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallFileHelpers.h"
#include "installer/InstallMacros.h"
#include "installer/InstallServices.h"

// Only the adapters' vendor is read from the targets; nothing of them is linked.
#include "platform/UsbBus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Written by kernelServiceRule() and searched for by serviceBinaryPath(); with a different prefix,
// rule files already installed would no longer give up their path.
const QString binaryLinePrefix = QStringLiteral("# Binary:");

// Comments hold texts from templates; one line each, so none can add a rule of its own.
QString oneLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line)
        if (c == u'\n' || c == u'\r')
            c = u' ';
    return line;
}

// A rule's file name from the service name: lower case letters, digits and dots, every
// other run of characters a single '-'. Ordered before the rules that apply uaccess.
QString ruleFileName(const QString& serviceName)
{
    // For example "My Driver (v1.2)" first becomes "my-driver-v1.2-", then loses its last dash and
    // ends as "70-my-driver-v1.2.rules". A '/' turns into '-', so the name adds no folder level.
    QString slug;
    for (const QChar c : serviceName.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.')
            slug += c;
        else if (!slug.endsWith(QLatin1Char('-')))
            slug += QLatin1Char('-');
    }
    while (slug.startsWith(QLatin1Char('-')) || slug.startsWith(QLatin1Char('.')))
        slug.remove(0, 1);
    while (slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    return QStringLiteral("70-") + slug + QStringLiteral(".rules");
}

QString rulesDirectory()
{
    // Looked up on each call, so the macro must have the same value at removal as at installation,
    // or another directory is searched.
    const QString configured = InstallMacroTable::instance().expand(
        InstallMacroTable::instance().value(QStringLiteral("UdevRulesDir")));
    return configured.isEmpty() ? defaultUdevRulesDirectory() : configured;
}

} // namespace

QString defaultUdevRulesDirectory()
{
    return stagedPath(QStringLiteral("/etc/udev/rules.d"));
}

QString kernelServiceRuleFile(const QString& serviceName)
{
    return rulesDirectory() + QLatin1Char('/') + ruleFileName(serviceName);
}

QByteArray kernelServiceRule(
    const QString& driverFile, const QString& serviceName, const QString& displayName)
{
    // udev compares attributes as text, and the kernel gives USB ids as four lower case hex
    // digits: 75 must be written "004b".
    const auto hex = [](int id) { return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')); };
    QString rule;
    QTextStream out(&rule);
    out << "# " << oneLine(displayName) << " (" << oneLine(serviceName) << ")\n"
        << binaryLinePrefix << ' ' << oneLine(driverFile) << "\n"
        << "SUBSYSTEM==\"ppdev\", KERNEL==\"parport[0-9]*\", TAG+=\"uaccess\"\n";
    // One rule per product, because matches within a single udev rule must all hold together.
    // DEVTYPE limits the match to the device itself, leaving out its interfaces.
    for (const int product : { jorvixPacketProductId, jorvixStreamProductId })
        out << "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\""
            << hex(jorvixVendorId) << "\", ATTR{idProduct}==\"" << hex(product)
            << "\", TAG+=\"uaccess\"\n";
    out.flush();
    return rule.toUtf8();
}

void installKernelService(
    const QString& driverFile, const QString& serviceName, const QString& displayName, bool)
{
    const QString fileName = kernelServiceRuleFile(serviceName);
    const QString failure = QStringLiteral("Cannot create ") + serviceName + QStringLiteral(" : ");
    if (!makeInstallFolder(QFileInfo(fileName).absolutePath()))
        throw InstallException(failure + lastErrorText());
    AtomicFile file(fileName, AtomicFile::Kind::Own);
    const QByteArray bytes = kernelServiceRule(driverFile, serviceName, displayName);
    // A short write counts as a failure, and commit() is reached only after the whole rule was
    // written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw InstallException(failure + file.errorString());
}

void removeKernelService(const QString& serviceName)
{
    QFile file(kernelServiceRuleFile(serviceName));
    // A missing file counts as already removed, so removal can be repeated.
    if (!file.exists())
        return;
    if (!file.remove())
        throw InstallException(QStringLiteral("Cannot delete service : ") + file.errorString());
}

bool isServiceRunning(const QString& serviceName)
{
    // No process or kernel module is asked: a regular rule file under the service's name is the
    // whole answer.
    return QFileInfo(kernelServiceRuleFile(serviceName)).isFile();
}

QString serviceBinaryPath(const QString& serviceName)
{
    QByteArray text;
    if (!readOwnRecord(kernelServiceRuleFile(serviceName), &text))
        return QString();
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // The first line with the prefix wins: "# Binary: /opt/x/drv" gives "/opt/x/drv". An
        // unreadable file or one without such a line gives the null text.
        if (line.startsWith(binaryLinePrefix))
            return line.mid(binaryLinePrefix.size()).trimmed();
    }
    return QString();
}
