#include "installer/InstallApplication.h"

#include "core/AtomicFile.h"
#include "installer/InstallCheckMessageBox.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallFileHelpers.h"
#include "installer/InstallItemKinds.h"
#include "installer/InstallServices.h"
#include "installer/InstallUtils.h"

#include "core/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A path as one word of a shell command, for the text that tells the user what to run.
QString shellWord(const QString& text)
{
    QString word = text;
    word.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + word + QLatin1Char('\'');
}

// udev reads a new rule once it reloads its rules, and applies it to the devices plugged in
// before then when it is told of them again. A staged rule is the package's to reload.
const QString reloadCommand = QStringLiteral("udevadm control --reload");
const QString triggerCommand = QStringLiteral("udevadm trigger --action=change");

void reloadDeviceRules()
{
    if (isStaging()) {
        addPostInstallCommand(reloadCommand);
        return;
    }
    QString why;
    if (!runSystemCommand(
            { QStringLiteral("udevadm"), QStringLiteral("control"), QStringLiteral("--reload") },
            &why)
        || !runSystemCommand({ QStringLiteral("udevadm"), QStringLiteral("trigger"),
                                 QStringLiteral("--action=change") },
            &why))
        installNotice(QStringLiteral("The device rule is in place, but udev could not be told "
                                     "to read it (")
            + why.toHtmlEscaped()
            + QStringLiteral("). To give users access to FET adapters plugged in now, run as "
                             "root:<br>")
            + reloadCommand + QStringLiteral("<br>") + triggerCommand);
}

} // namespace

InstallNTDriverConfigurationItem::InstallNTDriverConfigurationItem(
    const QString& driverFileTemplate, const QString& serviceNameTemplate,
    const QString& serviceDisplayNameTemplate, bool startAfterCreation,
    InstallConfigurationItem* parent, const QString& displayName, const QString& description,
    int level, bool visible, quint32 platforms)
    : InstallConfigurationItem(parent, displayName, description, level, visible, platforms)
    , driverFileTemplate(driverFileTemplate)
    , serviceNameTemplate(serviceNameTemplate)
    , serviceDisplayNameTemplate(serviceDisplayNameTemplate)
    , startAfterCreation(startAfterCreation)
{
}

void InstallNTDriverConfigurationItem::installItem()
{
    // The rule names the file by its final place; it is written where this run writes.
    const QString finalSource = InstallApplication::expandMacros(driverFileTemplate);
    const QString source = stagedPath(finalSource);
    const QString service = InstallApplication::expandMacros(serviceNameTemplate);
    const QString serviceDisplayName = InstallApplication::expandMacros(serviceDisplayNameTemplate);

    // The rule as this installation has it, whether or not it can be installed.
    const QByteArray rule = kernelServiceRule(finalSource, service, serviceDisplayName);
    makeInstallFolder(QFileInfo(source).absolutePath());
    AtomicFile copy(source, AtomicFile::Kind::Own);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(rule) != rule.size() || !copy.commit())
        throw InstallException(QStringLiteral("Cannot create file ") + source + QStringLiteral(": ")
            + copy.errorString());

    const QString installed = kernelServiceRuleFile(service);
    // The package installs the rule whatever the staging folder held before.
    if (isStaging())
        addPostInstallCommand(reloadCommand);
    previouslyInstalled = true;
    if (!QFileInfo::exists(installed)) {
        previouslyInstalled = false;
    } else if (!filesEqual(installed, source)) {
        if (messageBox(QStringLiteral("Driver already installed"),
                QStringLiteral("A driver named ") + service
                    + QStringLiteral(" has already been installed.<p>Do you want to replace this "
                                     "driver? Click No to leave the existing driver installed or "
                                     "click Yes to replace the existing driver."),
                InstallButtonYes | InstallButtonNo, InstallButtonNo)
            == InstallButtonYes) {
            removeKernelService(service);
            previouslyInstalled = false;
        }
    }
    if (previouslyInstalled)
        return;
    try {
        installKernelService(finalSource, service, serviceDisplayName, startAfterCreation);
        reloadDeviceRules();
    } catch (const InstallException& e) {
        // Without the rights for the system's rules folder the rule stays in the
        // installation, and the user learns how to install it.
        installNotice(QStringLiteral("The device rule for the ")
            + serviceDisplayName.toHtmlEscaped() + QStringLiteral(" was not installed in ")
            + QFileInfo(installed).absolutePath().toHtmlEscaped() + QStringLiteral(" (")
            + e.message().toHtmlEscaped()
            + QStringLiteral(").<p>To give users access to the FET devices, install it as root "
                             "with:<br>")
            + (QStringLiteral("cp ") + shellWord(source) + QLatin1Char(' ') + shellWord(installed))
                  .toHtmlEscaped()
            + QStringLiteral("<br>") + reloadCommand + QStringLiteral("<br>") + triggerCommand);
    }
}

void InstallNTDriverConfigurationItem::removeItem()
{
    if (!previouslyInstalled)
        removeKernelService(InstallApplication::expandMacros(serviceNameTemplate));
    QFile::remove(InstallApplication::expandFilePath(driverFileTemplate));
}

void InstallNTDriverConfigurationItem::checkItem()
{
    const int present
        = (isServiceRunning(InstallApplication::expandMacros(serviceNameTemplate)) ? 1 : 0)
        + (QFileInfo::exists(InstallApplication::expandFilePath(driverFileTemplate)) ? 1 : 0);
    setInstalled(present == 2 ? fullyInstalled : present == 1 ? partiallyInstalled : notInstalled);
}
