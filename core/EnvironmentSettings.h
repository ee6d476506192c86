#pragma once

#include "core/EnvironmentPropertyTable.h"
#include "core/PropertyClass.h"
#include "core/PropertyValue.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QSettings;
class EnvironmentSettings;

// The user's settings store: where it stands, and a settings object over it that reads it
// only when it is a regular file (a FIFO there would keep the reader waiting for a writer),
// empty otherwise.
QString userSettingsPath();
std::unique_ptr<QSettings> openUserSettings();

// One environment setting: its text is read from the store on first use, cached, and
// written through when it changes.
class EnvironmentPropertyValue : public QObject, public PropertyValue {
    Q_OBJECT
public:
    explicit EnvironmentPropertyValue(PropertyClass* definition);

    void setStringValue(const QString& text) override;
    QString stringValue() const override;

    // Forgets the stored text: the next read gives the default again. No signal.
    void remove();

signals:
    void changed(EnvironmentPropertyValue* value);

private:
    friend class EnvironmentSettings;
    EnvironmentSettings* settings() const;

    // The settings object that defined this value; values that other parts of the
    // program create themselves use the program's settings object.
    EnvironmentSettings* owner = nullptr;
    mutable bool loaded = false;
    mutable QString cachedText;
};

// The user's environment settings, one object per program. The store is a per-user INI
// file chosen by the maker's and the product's names, so the IDE, the loader and the build
// tool share it. Each setting is a member; nobody looks a setting up by its key text.
class EnvironmentSettings : public QObject, public EnvironmentPropertyMembers {
    Q_OBJECT
public:
    // Maps a window (or toolbar) to its dock setting.
    using DockMap = QMap<QObject*, PropertyValue*>;

    EnvironmentSettings();
    ~EnvironmentSettings() override;

    // The settings object of the program: the one constructed last and still alive.
    static EnvironmentSettings* current();

    // Defines every setting with its default; a derived class calls this first and then
    // defines its own.
    virtual void defineProperties(const QString& installDirectory);

    // "/" + maker + "/" + product + "/": the names that select the store.
    static QString keyPrefix();

    void writeValue(const PropertyClass* definition, const QString& text);
    QString readValue(const PropertyClass* definition) const;
    // Why the store is not written (a link, a second hard link or a device stands under
    // its name); empty when it is. The store is then read as it is, and what the program
    // changes lasts until it ends.
    QString storeRefusal() const { return refusal; }
    // The one text that says the settings are not saved, naming the store and the cause:
    // set at the start or at the first write the store refused, whichever came first, and
    // kept, so that a program whose window was not yet listening says it once it is. Empty
    // while the store takes every write.
    QString storeProblemText() const { return problemText; }
    QString storeFileName() const;
    // Whether the store holds a text of its own for the setting.
    bool hasStoredValue(const PropertyClass* definition) const;
    void removeValue(const PropertyClass* definition);

    // The settings shown in the Properties window as "Environment Properties".
    PropertyValueList* values() const { return properties.get(); }
    void addValue(PropertyValue* value);

    // 2 is Debug, 4 Full Screen, anything else Editing.
    DockMap& dockVisibilities(int workspace);
    // Defines the window's dock position (default: the position given, 0 to 7) and its
    // visibility in the Editing, Debug and Full Screen workspaces, keyed by its caption.
    void defineDockSites(
        QObject* window, int defaultPosition, bool editing, bool debug, bool fullScreen);
    // Defines the tool bar's visibility in the Editing, Debug and Full Screen workspaces,
    // keyed by its caption, and enters the values into the workspaces' tables.
    void defineToolBarVisibilities(QObject* toolBar, bool editing, bool debug, bool fullScreen);
    int dockSite(QObject* window) const;
    void setDockSite(QObject* window, int position);
    QList<QObject*> dockSiteWindows() const;

    void findOptions(QString& findText, QString& replaceText, bool& wholeWord, bool& matchCase,
        bool& regularExpression, bool& searchUp) const;
    // Moves the text to the front of the history, keeping at most ten entries.
    static void addToHistory(EnvironmentPropertyValue* history, const QString& text);
    // The setting of that key: one this object defined, or one that a window defined for
    // itself and entered with addValue. Null when neither did. For pages that bind settings
    // of windows the program may not have.
    PropertyValue* findValue(const QString& key) const;

    // "Environment/Macros/Global Macros": name=value items merged into every expansion.
    EnvironmentPropertyValue* globalMacros = nullptr;
    // "Text Editor/Find/History" and "Text Editor/Replace/History".
    EnvironmentPropertyValue* findHistory = nullptr;
    EnvironmentPropertyValue* replaceHistory = nullptr;
    // "Text Editor/Find/..." flags.
    EnvironmentPropertyValue* findMatchWholeWord = nullptr;
    EnvironmentPropertyValue* findMatchCase = nullptr;
    EnvironmentPropertyValue* findUseRegExp = nullptr;
    EnvironmentPropertyValue* findSearchUp = nullptr;

signals:
    void settingChanged(const QString& key);
    // Said once in a session: a write of the store failed or was refused after the start
    // (what stands in the way at the start is storeRefusal()); the text is
    // storeProblemText().
    void storeProblem(const QString& text);

protected:
    // Creates a definition and its value, both kept until the settings object goes.
    EnvironmentPropertyValue* define(std::unique_ptr<PropertyClass> definition, bool inProperties);

private:
    // One Show/Hide setting per workspace for a dock window or tool bar: the key's folder
    // below the workspace, the settings group (a "%1" takes the workspace's name), and what
    // the object is called in titles and descriptions ("Window", "Toolbar").
    void defineWorkspaceVisibilities(QObject* object, const QString& caption, const QString& folder,
        const QString& group, const QString& noun, bool editing, bool debug, bool fullScreen);

    // Declared so that the Properties list goes before the values it points to.
    // False (and said once) when the store may not be written; from then on the changes
    // are kept for the session only.
    bool storeTakesWrites();
    // Syncs the store after a change of the setting key, saying once when that failed.
    void checkStoreWritten(const QString& key);
    void tellStoreProblem(const QString& cause);

    QString path;
    std::unique_ptr<QSettings> store;
    QString refusal;
    QString problemText;
    // What the program changed while the store is not written; no text is a removed one.
    QMap<QString, std::optional<QString>> unwritten;
    std::vector<std::unique_ptr<PropertyClass>> definitions;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> settings;
    std::unique_ptr<PropertyValueList> properties;
    DockMap dockSites;
    DockMap editingVisibilities;
    DockMap debugVisibilities;
    DockMap fullScreenVisibilities;
};
