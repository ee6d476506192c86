#include "core/EnvironmentSettings.h"

#include "core/AtomicFile.h"
#include "core/OwnFolder.h"
#include "core/ProductIdentity.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

EnvironmentSettings* currentSettings = nullptr;

const QStringList dockPositionNames = { QStringLiteral("TopLeft"), QStringLiteral("MiddleLeft"),
    QStringLiteral("BottomLeft"), QStringLiteral("Bottom"), QStringLiteral("TopRight"),
    QStringLiteral("MiddleRight"), QStringLiteral("BottomRight"), QStringLiteral("Floating") };

QString captionOf(QObject* window)
{
    return window ? window->property("windowTitle").toString() : QString();
}

constexpr int historyLength = 10;

} // namespace

EnvironmentPropertyValue::EnvironmentPropertyValue(PropertyClass* definition)
    : PropertyValue(definition)
{
}

EnvironmentSettings* EnvironmentPropertyValue::settings() const
{
    return owner ? owner : EnvironmentSettings::current();
}

QString EnvironmentPropertyValue::stringValue() const
{
    if (!loaded) {
        loaded = true;
        EnvironmentSettings* store = settings();
        cachedText = store ? store->readValue(propertyClass()) : propertyClass()->defaultValue();
    }
    return cachedText;
}

void EnvironmentPropertyValue::setStringValue(const QString& text)
{
    const QString current = stringValue();
    cachedText = text;
    if (text == current)
        return;
    if (EnvironmentSettings* store = settings())
        store->writeValue(propertyClass(), text);
    emit changed(this);
}

void EnvironmentPropertyValue::remove()
{
    loaded = false;
    if (EnvironmentSettings* store = settings())
        store->removeValue(propertyClass());
}

namespace {

// Why the store is not read, in the words of the program's one read of its own files: a
// name that holds something else than a regular file (also through a link) would keep the
// reader waiting for a FIFO's writer or reading a device without end, and a file beyond the
// bound of its own files is none the program wrote. Empty when it is read, or not there.
QString storeReadRefusal(const QString& path)
{
    // One that is not there yet (or whose folder is not one) is made by the first write.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    QByteArray bytes;
    QString why;
    readOwnFile(path, &bytes, &why);
    return why;
}

} // namespace

QString userSettingsPath()
{
    // Made here, since a settings object reads its file as it is made.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + QString::fromUtf8(makerName()) + QLatin1Char('/')
        + QString::fromUtf8(productName()) + QStringLiteral(".ini");
}

std::unique_ptr<QSettings> openUserSettings()
{
    // A store that cannot be read is not looked into: its reader gets no values.
    if (!storeReadRefusal(userSettingsPath()).isEmpty())
        return std::make_unique<QSettings>(QString(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
        QString::fromUtf8(makerName()), QString::fromUtf8(productName()));
}

EnvironmentSettings::EnvironmentSettings()
    : path(userSettingsPath())
{
    const QString configHome = QFileInfo(QFileInfo(path).absolutePath()).absolutePath();
    refusal = ownFolderRefusal(configHome, QString::fromUtf8(makerName()));
    if (refusal.isEmpty())
        refusal = ownFileRefusal(path);
    // A store that is not read is not replaced by the session's settings either.
    if (refusal.isEmpty())
        refusal = storeReadRefusal(path);
    // The session then starts from the defaults.
    store = openUserSettings();
    Q_ASSERT(store->fileName().isEmpty() || store->fileName() == path);
    // The store parses each section of its file when a key of it is first read. What it
    // cannot parse it would drop from the file at the first write, so a file edited by hand
    // with a slip loses its lines: every section is parsed now, the values it could read
    // hold for the session, and the file is kept as the user left it.
    store->allKeys();
    if (refusal.isEmpty() && store->status() == QSettings::FormatError)
        refusal = QStringLiteral("it does not read as a settings file, which is left alone");
    if (!refusal.isEmpty()) {
        qWarning(
            "EnvironmentSettings: %s is not written: %s", qPrintable(path), qPrintable(refusal));
        // The program says this once it can be heard.
        problemText = QStringLiteral("The settings are not saved in %1: %2").arg(path, refusal);
    }
    currentSettings = this;
}

QString EnvironmentSettings::storeFileName() const
{
    return path;
}

bool EnvironmentSettings::storeTakesWrites()
{
    if (!refusal.isEmpty())
        return false;
    // Replaced by a link or a node while the program ran: left alone from now on.
    const QString found = ownFileRefusal(path);
    if (found.isEmpty())
        return true;
    refusal = found;
    tellStoreProblem(refusal);
    return false;
}

namespace {

// Why this process may not write the store, in the system's words: the file or its folder
// refused to this user (another user's store, as a run with
// sudo leaves it). The settings object only says that the write failed.
QString storeWriteCause(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    if (::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return systemErrorText(errno);
    // The new content is made beside the file and renamed over it.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return systemErrorText(errno);
    return QStringLiteral("it cannot be written");
}

} // namespace

void EnvironmentSettings::checkStoreWritten(const QString& key)
{
    store->sync();
    if (store->status() == QSettings::NoError)
        return;
    qWarning("EnvironmentSettings: cannot store the setting \"%s\" in %s", qPrintable(key),
        qPrintable(path));
    tellStoreProblem(storeWriteCause(path));
}

void EnvironmentSettings::tellStoreProblem(const QString& cause)
{
    if (!problemText.isEmpty())
        return;
    problemText = QStringLiteral("The settings are not saved in %1: %2").arg(path, cause);
    emit storeProblem(problemText);
}

EnvironmentSettings::~EnvironmentSettings()
{
    if (currentSettings == this)
        currentSettings = nullptr;
}

EnvironmentSettings* EnvironmentSettings::current()
{
    return currentSettings;
}

QString EnvironmentSettings::keyPrefix()
{
    return QStringLiteral("/") + QString::fromUtf8(makerName()) + QStringLiteral("/")
        + QString::fromUtf8(productName()) + QStringLiteral("/");
}

void EnvironmentSettings::writeValue(const PropertyClass* definition, const QString& text)
{
    if (!storeTakesWrites()) {
        unwritten.insert(definition->name(), text);
        emit settingChanged(definition->name());
        return;
    }
    store->setValue(definition->name(), text);
    // Written at once, so a store that refuses the write is noticed while the user can
    // still act on it; the cached value and the signals stand either way.
    checkStoreWritten(definition->name());
    emit settingChanged(definition->name());
}

QString EnvironmentSettings::readValue(const PropertyClass* definition) const
{
    if (const auto kept = unwritten.constFind(definition->name()); kept != unwritten.cend())
        return kept->value_or(definition->defaultValue());
    const QVariant stored = store->value(definition->name());
    if (!stored.isValid())
        return definition->defaultValue();
    // An unquoted text with commas, as a hand-edited file may hold, reads as a list.
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(QLatin1Char(','));
    return stored.toString();
}

bool EnvironmentSettings::hasStoredValue(const PropertyClass* definition) const
{
    if (const auto kept = unwritten.constFind(definition->name()); kept != unwritten.cend())
        return kept->has_value();
    return store->contains(definition->name());
}

void EnvironmentSettings::removeValue(const PropertyClass* definition)
{
    if (!storeTakesWrites()) {
        unwritten.insert(definition->name(), std::nullopt);
        return;
    }
    store->remove(definition->name());
    checkStoreWritten(definition->name());
}

void EnvironmentSettings::addValue(PropertyValue* value)
{
    if (properties)
        properties->appendUnique(value);
}

EnvironmentPropertyValue* EnvironmentSettings::define(
    std::unique_ptr<PropertyClass> definition, bool inProperties)
{
    auto value = std::make_unique<EnvironmentPropertyValue>(definition.get());
    EnvironmentPropertyValue* raw = value.get();
    raw->owner = this;
    definitions.push_back(std::move(definition));
    settings.push_back(std::move(value));
    if (inProperties && properties)
        properties->appendUnique(raw);
    return raw;
}

void EnvironmentSettings::defineProperties(const QString& installDirectory)
{
    properties = std::make_unique<PropertyValueList>(false);
    defineEnvironmentPropertyTable(*this, installDirectory,
        [this](std::unique_ptr<PropertyClass> definition, bool inProperties) {
            return define(std::move(definition), inProperties);
        });
}

EnvironmentSettings::DockMap& EnvironmentSettings::dockVisibilities(int workspace)
{
    if (workspace == 2)
        return debugVisibilities;
    if (workspace == 4)
        return fullScreenVisibilities;
    return editingVisibilities;
}

void EnvironmentSettings::defineWorkspaceVisibilities(QObject* object, const QString& caption,
    const QString& folder, const QString& group, const QString& noun, bool editing, bool debug,
    bool fullScreen)
{
    struct Workspace {
        const char* name;
        bool shown;
        DockMap* map;
    };
    const Workspace workspaces[] = {
        { "Editing", editing, &editingVisibilities },
        { "Debug", debug, &debugVisibilities },
        { "Full Screen", fullScreen, &fullScreenVisibilities },
    };
    for (const Workspace& w : workspaces) {
        const QString workspace = QString::fromUtf8(w.name);
        auto definition = std::make_unique<PropertyClass>(QStringLiteral("Environment/Workspace/")
                + workspace + QLatin1Char('/') + folder + QLatin1Char('/') + caption,
            PropertyClass::Boolean, QStringList { QStringLiteral("Hide"), QStringLiteral("Show") },
            group.contains(QStringLiteral("%1")) ? group.arg(workspace) : group,
            caption + QLatin1Char(' ') + noun,
            QStringLiteral("Show or hide the ") + caption + QLatin1Char(' ') + noun.toLower()
                + QStringLiteral(" when the ") + workspace
                + QStringLiteral(" workspace is active."),
            w.shown ? QStringLiteral("Show") : QStringLiteral("Hide"));
        w.map->insert(object, define(std::move(definition), false));
    }
}

void EnvironmentSettings::defineDockSites(
    QObject* window, int defaultPosition, bool editing, bool debug, bool fullScreen)
{
    const QString caption = captionOf(window);
    defineWorkspaceVisibilities(window, caption, QStringLiteral("DockVisibilities"),
        QStringLiteral("%1 Workspace Options"), QStringLiteral("Window"), editing, debug,
        fullScreen);
    const int position
        = defaultPosition >= 0 && defaultPosition < dockPositionNames.size() ? defaultPosition : 0;
    auto site = std::make_unique<PropertyClass>(
        QStringLiteral("Environment/Workspace/DockSites/") + caption, PropertyClass::Enumeration,
        dockPositionNames, QStringLiteral("Dock Site Workspace Options"),
        caption + QStringLiteral(" Window"),
        QStringLiteral("Dock position of ") + caption + QStringLiteral("."),
        dockPositionNames.at(position));
    dockSites.insert(window, define(std::move(site), false));
}

void EnvironmentSettings::defineToolBarVisibilities(
    QObject* toolBar, bool editing, bool debug, bool fullScreen)
{
    defineWorkspaceVisibilities(toolBar, captionOf(toolBar), QStringLiteral("Toolbars"),
        QStringLiteral("Edit Workspace Settings"), QStringLiteral("Toolbar"), editing, debug,
        fullScreen);
}

int EnvironmentSettings::dockSite(QObject* window) const
{
    PropertyValue* value = dockSites.value(window);
    return value ? value->toInt() : 0;
}

void EnvironmentSettings::setDockSite(QObject* window, int position)
{
    if (PropertyValue* value = dockSites.value(window))
        value->setValue(position);
}

QList<QObject*> EnvironmentSettings::dockSiteWindows() const
{
    return dockSites.keys();
}

void EnvironmentSettings::findOptions(QString& findText, QString& replaceText, bool& wholeWord,
    bool& matchCase, bool& regularExpression, bool& searchUp) const
{
    const QStringList finds = findHistory->toStringList();
    const QStringList replaces = replaceHistory->toStringList();
    findText = finds.isEmpty() ? QStringLiteral("") : finds.first();
    replaceText = replaces.isEmpty() ? QStringLiteral("") : replaces.first();
    wholeWord = findMatchWholeWord->toBool();
    matchCase = findMatchCase->toBool();
    regularExpression = findUseRegExp->toBool();
    searchUp = findSearchUp->toBool();
}

void EnvironmentSettings::addToHistory(EnvironmentPropertyValue* history, const QString& text)
{
    if (!history || text.isEmpty())
        return;
    QStringList list = history->toStringList();
    list.removeOne(text);
    list.prepend(text);
    while (list.size() > historyLength)
        list.removeLast();
    history->setValue(list);
}

PropertyValue* EnvironmentSettings::findValue(const QString& key) const
{
    for (const auto& value : settings)
        if (value->propertyClass()->name() == key)
            return value.get();
    if (properties)
        for (PropertyValue* value : *properties)
            if (value && value->propertyClass() && value->propertyClass()->name() == key)
                return value;
    return nullptr;
}
