/*
 * Holds the one source-control provider in use and turns the settings into its creation,
 * replacement and destruction. Makers wait in a table by session key; createSourceControlProvider
 * maps the "Provider" setting to a key, calls that maker and enters the result in the session
 * table. A changed setting just sets a mark and posts a zero-delay timer, which leads to
 * applySourceControlSettings: make or destroy the provider, log in, refresh. Failure texts go to
 * an installed reporter, or to a message box when there is none.
 */
#include "ide/sourcecontrol/SourceControlProvider.h"

#include "core/EnvironmentSettings.h"
#include "ide/sourcecontrol/SCShowStatusWindow.h"
#include "ide/sourcecontrol/core/PasswordCipher.h"

#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QMap>
#include <QTimer>

namespace {

// Owned by this file: unregisterAndDelete deletes it, and callers of sourceControlProvider()
// merely borrow it.
SourceCodeControlSystemInterface* currentProvider = nullptr;
// The key the current provider is registered under.
QString currentKey;
bool reactionPending = false;

SourceControlReporter& reporter()
{
    // A static inside the function is built on first use, so a call made while other globals are
    // still being initialised finds it ready. The same holds for the table of makers.
    static SourceControlReporter installed;
    return installed;
}

QMap<QString, SourceControlProviderMaker>& makers()
{
    static QMap<QString, SourceControlProviderMaker> table;
    return table;
}

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

bool enabled()
{
    EnvironmentSettings* s = settings();
    return s && s->sourceControlEnabled && s->sourceControlEnabled->toBool();
}

void unregisterAndDelete()
{
    // The session entry goes while currentKey still names it and the object still lives.
    if (SessionRegistry* registry = sessionRegistry())
        registry->unregisterSessionObject(currentKey);
    SourceCodeControlSystemInterface* provider = currentProvider;
    // Both globals are cleared before the delete, so code reached from the destructor sees no
    // provider rather than a half-destroyed one.
    currentProvider = nullptr;
    currentKey.clear();
    delete provider;
}

} // namespace

SourceCodeControlSystemInterface* sourceControlProvider()
{
    return currentProvider;
}

void registerSourceControlProvider(const QString& sessionKey, SourceControlProviderMaker maker)
{
    if (maker)
        makers().insert(sessionKey, std::move(maker));
    else
        makers().remove(sessionKey);
}

QString sourceControlSessionKey(const QString& providerSetting)
{
    if (providerSetting == QLatin1String("SourceOffSite")
        || providerSetting == QLatin1String("SOS"))
        return QStringLiteral("SOS");
    if (providerSetting == QLatin1String("CVS"))
        return QStringLiteral("CVS");
    if (providerSetting == QLatin1String("Visual SourceSafe")
        || providerSetting == QLatin1String("VSS"))
        return QStringLiteral("VSS");
    return {};
}

void createSourceControlProvider()
{
    EnvironmentSettings* s = settings();
    if (!s || !s->sourceControlProvider)
        return;
    // An empty stored value falls back to the property's default.
    const QString key = sourceControlSessionKey(s->sourceControlProvider->value().isEmpty()
            ? s->sourceControlProvider->propertyClass()->defaultValue()
            : s->sourceControlProvider->value());
    // An unknown key yields an empty maker. This is tested before the current provider is touched,
    // so a value such as "Other" leaves that one logged in.
    const SourceControlProviderMaker maker = makers().value(key);
    if (key.isEmpty() || !maker)
        return;
    // This also runs when the key is unchanged. The old entry must go first: unregistering "VSS"
    // after the new "VSS" was entered would remove the new one.
    if (currentProvider) {
        currentProvider->logout();
        unregisterAndDelete();
    }
    currentProvider = maker();
    if (!currentProvider)
        return;
    currentKey = key;
    if (SessionRegistry* registry = sessionRegistry())
        registry->registerSessionObject(key, currentProvider);
}

void destroySourceControlProvider()
{
    if (currentProvider)
        unregisterAndDelete();
}

void startSourceControl()
{
    if (enabled())
        createSourceControlProvider();
}

bool sourceControlSettingChanged(const QString& key)
{
    EnvironmentSettings* s = settings();
    if (!s || !s->sourceControlEnabled || !s->sourceControlProvider)
        return false;
    if (key != s->sourceControlEnabled->propertyClass()->name()
        && key != s->sourceControlProvider->propertyClass()->name())
        return false;
    if (!reactionPending) {
        reactionPending = true;
        // The mark is tested again because a direct call of applySourceControlSettings may have
        // run and cleared it; the timer then does nothing.
        QTimer::singleShot(0, [] {
            if (reactionPending)
                applySourceControlSettings();
        });
    }
    return true;
}

void applySourceControlSettings()
{
    // Cleared before the work: login may open a dialog with its own event loop, and a setting
    // changed meanwhile then gets a new timer.
    reactionPending = false;
    if (enabled()) {
        createSourceControlProvider();
        if (currentProvider)
            currentProvider->login();
    } else {
        destroySourceControlProvider();
    }
    // Whatever the login's outcome, and with source control off, the explorer and the status
    // window read the states again: a provider that is logged out, or none, controls nothing.
    refreshSourceControlEverywhere();
}

void tellPasswordNotSaved(const QString& password)
{
    if (passwordIsSavable(password))
        return;
    VindleMessageBox box(QStringLiteral("Password Not Saved"),
        QStringLiteral("The password has characters that the session file cannot keep, so it is "
                       "not saved: you will be asked for it each time."),
        VindleMessageBox::Information,
        VindleMessageBox::Ok | VindleMessageBox::Default | VindleMessageBox::Escape,
        VindleMessageBox::NoButton, VindleMessageBox::NoButton);
    runModalDialog(&box);
}

void setSourceControlReporter(SourceControlReporter installed)
{
    reporter() = std::move(installed);
}

void reportSourceControl(const QString& title, const QStringList& lines)
{
    if (reporter()) {
        reporter()(title, lines);
        return;
    }
    VindleMessageBox box(title, lines.join(QLatin1Char('\n')), VindleMessageBox::Information,
        VindleMessageBox::Ok | VindleMessageBox::Default | VindleMessageBox::Escape,
        VindleMessageBox::NoButton, VindleMessageBox::NoButton);
    runModalDialog(&box);
}

void refreshSourceControlEverywhere()
{
    if (SourceControlExplorer* explorer = sourceControlExplorer()) {
        explorer->refreshSourceControlStatus();
        explorer->refreshExplorer();
    }
    updateSourceControlActions();
    if (SourceCodeControlSystemInterface* provider = sourceControlProvider()) {
        // Asked for after the explorer's refresh, so failures met during that round of status
        // calls are included.
        const QString failure = provider->takeFailureReport();
        if (!failure.isEmpty())
            reportSourceControl(QStringLiteral("Source Control"), failure.split(QLatin1Char('\n')));
    }
}
