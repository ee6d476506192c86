// The explorer's rows in the Properties window: the element's values in the chosen
// configuration, the source-control status of a controlled row, and the "Configuration"
// row that chooses the configuration.

#include "core/BuildSystem.h"
#include "core/ProjectElement.h"
#include "core/ProjectPropertyValue.h"
#include "core/ProjectSystem.h"
#include "core/PropertyGroup.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectPropertyOperations.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ExplorerServices.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/sourcecontrol/SourceControlProvider.h"

#include <QFileInfo>

namespace {

// Identifies the one property set this window adds, replaces, looks up and removes, so all of
// those calls must pass this same key.
const QString setName = QStringLiteral("project-settings");

// Property classes for the source-control rows. The keys double as lookup names for
// sourceControlPropertyClass(), so changing a key changes which lookups succeed.
struct SourceControlDefinitions {
    SourceControlDefinitions()
    {
        const QString group = QStringLiteral("Source Control Options");
        // The texts are converted with fromLatin1, so a character outside Latin-1 would come out
        // wrong.
        auto make = [&](const char* key, PropertyClass::Type type, const char* shortName,
                        const char* description) {
            auto* pc = new PropertyClass(QString::fromLatin1(key), type, group,
                QString::fromLatin1(shortName), QString::fromLatin1(description));
            pc->setReadOnly(true);
            return pc;
        };
        status = make("sccs_status", PropertyClass::String, "Status",
            "Is the local file under source code control.");
        checkedOut = make("sccs_checked_out", PropertyClass::Boolean, "Checked Out",
            "Is the local file a checkout of the source control one.");
        oldVersion = make("sccs_old_version", PropertyClass::Boolean, "Old Version",
            "Is the checkout of a version older than that latest version.");
        different = make("sccs_different", PropertyClass::Boolean, "Different",
            "Is the local file different to the VSS one.");
        filePath = make("sccs_file_path", PropertyClass::String, "File Path",
            "The Visual SourceSafe path of the file");
    }
    PropertyClass* status;
    PropertyClass* checkedOut;
    PropertyClass* oldVersion;
    PropertyClass* different;
    PropertyClass* filePath;
};

// Made once, shared by every row, and kept for the program's lifetime.
const SourceControlDefinitions& sourceControlDefinitions()
{
    static const SourceControlDefinitions definitions;
    return definitions;
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Takes over value in either case, so a caller must not touch it afterwards. The first value of a
// property class wins: if the list already has one, the new value is deleted; otherwise it is
// appended, marked for automatic deletion.
void appendOwned(PropertyValueList* list, PropertyValue* value)
{
    value->setAutoDelete(true);
    if (list->find(value->propertyClass()))
        delete value;
    else
        list->append(value);
}

} // namespace

void ProjectWindow::setPropertiesWindow(PropertiesWindow* window)
{
    properties = window;
}

// Returns null for a key that is not one of the source-control names. A class that is found
// belongs to the shared definitions and must not be deleted.
PropertyClass* ProjectWindow::sourceControlPropertyClass(const QString& key)
{
    const SourceControlDefinitions& d = sourceControlDefinitions();
    for (PropertyClass* pc : { d.status, d.checkedOut, d.oldVersion, d.different, d.filePath }) {
        if (pc->name() == key)
            return pc;
    }
    return nullptr;
}

// The same object is returned on each call. valueChanged() recognises the configuration row by
// this address, and showProperties() renews the choices in place.
PropertyClass* ProjectWindow::configurationPropertyClass()
{
    static PropertyClass definition(QStringLiteral("configurations"), PropertyClass::Enumeration,
        QStringList(), QStringLiteral("(Information)"), QStringLiteral("Configuration"),
        QStringLiteral("Selects the configuration the properties apply to."), QString());
    return &definition;
}

// Null means the row has nothing to show. A path row is answered from its stored path before the
// element test, because it needs no element. The other rows get the element's properties for the
// given configuration, followed by the source-control values where they apply.
PropertyValueList* ProjectWindow::propertyValues(ProjectItem* item, const QString& configuration)
{
    if (!item || item->kind == ProjectItem::OutputFilesKind)
        return nullptr;
    if (item->kind == ProjectItem::PathKind)
        return projects.fileInformationValues(item->storedPath);
    if (!item->element)
        return nullptr;
    PropertyValueList* list = projects.elementProperties(item->element, configuration);
    SourceCodeControlSystemInterface* provider = sourceControl();
    // The flags shown are those stored by the last updateSourceControlStatus(); the provider is
    // asked here only whether it supports check-outs. If it does not, the "Checked Out" row is
    // left out and the others remain.
    if (item->controlled && provider) {
        const SourceControlDefinitions& d = sourceControlDefinitions();
        if (provider->isCheckOutSupported())
            appendOwned(list, new SimplePropertyValue(d.checkedOut, yesNo(item->checkedOut)));
        appendOwned(list, new SimplePropertyValue(d.different, yesNo(item->different)));
        appendOwned(list, new SimplePropertyValue(d.oldVersion, yesNo(item->oldVersion)));
        appendOwned(list, new SimplePropertyValue(d.status, QStringLiteral("Controlled")));
        appendOwned(list, new SimplePropertyValue(d.filePath, item->sourceControlFilePath));
    }
    return list;
}

// Adds the "Configuration" row to the element's values. A null list is passed on as null, so a row
// without values does not end up with a lone configuration choice.
PropertyValueList* ProjectWindow::propertySetValues(ProjectItem* item)
{
    PropertyValueList* list = propertyValues(item, propertyConfiguration);
    if (!list)
        return nullptr;
    auto* configuration
        = new SimplePropertyValue(configurationPropertyClass(), propertyConfiguration);
    // The row has to be editable, because picking another entry in it is what makes valueChanged()
    // switch the configuration.
    configuration->setReadOnly(false);
    appendOwned(list, configuration);
    return list;
}

void ProjectWindow::showProperties()
{
    if (!properties)
        return;
    ProjectItem* item = currentItem();
    if (!item) {
        properties->removePropertySet(setName);
        return;
    }
    // The definition is shared by whichever row is selected, so its choices are renewed for the
    // current element before the set that displays them is built.
    configurationPropertyClass()->setEnumerates(
        ProjectSystem::configurationNames(item->element, true, true));
    if (PropertyValueList* list = propertySetValues(item))
        properties->addPropertySet(setName, this, item->text(0) + QStringLiteral(" Properties"),
            list, true, propertyOperations.get());
}

// Avoids rebuilding a set that is already on display. The null test forces a build when nothing is
// shown, even if looking up the set also gives null and the two pointers would compare equal.
void ProjectWindow::showPropertiesUnlessShown()
{
    if (!properties)
        return;
    const PropertySet* shown = properties->currentPropertySet();
    if (!shown || shown != properties->propertySet(setName))
        showProperties();
}

// Rebuilds the values after an edit. If the edited row is the configuration row, the choice is
// stored first, so going from "Debug" to "Release" refills the whole set with the "Release"
// values. A null argument simply refreshes the set.
void ProjectWindow::valueChanged(PropertyListViewItem* changed)
{
    ProjectItem* item = currentItem();
    if (!item || !properties)
        return;
    PropertyValue* value = changed ? changed->propertyValue() : nullptr;
    if (value && value->propertyClass() == configurationPropertyClass())
        propertyConfiguration = value->value();
    if (PropertyValueList* list = propertySetValues(item))
        properties->replacePropertySetValues(setName, list, propertyOperations.get());
}

void ProjectWindow::openFile(const QString& path)
{
    if (services)
        services->openFile(path);
}

// Offers a return to the inherited value only for a value that is not inherited already, and
// opening only for file names; a file name set on the element itself gets both. perform() compares
// against these same texts.
QStringList ProjectPropertyOperations::operations(PropertyValue* value)
{
    QStringList list;
    if (!value)
        return list;
    if (!value->isInherited())
        list.append(useInheritedText());
    if (value->propertyClass() && value->propertyClass()->type() == PropertyClass::FileName)
        list.append(openText());
    return list;
}

void ProjectPropertyOperations::perform(PropertyValue* value, const QString& operation)
{
    // The cast gives null for a null value and for other kinds of value, so the branches below
    // test the result before using it.
    auto* projectValue = dynamic_cast<ProjectPropertyValue*>(value);
    if (operation == useInheritedText()) {
        // A group value drops its own setting. For a plain project value, the property is removed
        // from the element it is set on, in that value's configuration only.
        if (auto* group = dynamic_cast<PropertyValueGroupValue*>(value))
            group->useInheritedValue();
        else if (projectValue)
            ProjectSystem::removeElementProperty(
                projectValue->node(), value->propertyClass(), projectValue->configurationName());
    } else if (operation == openText() && value) {
        ProjectElement* element = projectValue ? projectValue->node() : nullptr;
        const QString configuration = projectValue ? projectValue->configurationName() : QString();
        // Macros are expanded before the path is tested, because a macro may turn a seemingly
        // relative value into an absolute path that must not get the project directory in front.
        // With the project in /work/app, "src/main.c" becomes "/work/app/src/main.c". Without an
        // element, a relative path is passed on as it is.
        QString path = theBuildSystem
            ? theBuildSystem->expandMacros(element, configuration, value->value())
            : value->value();
        if (QFileInfo(path).isRelative() && element)
            path = ProjectSystem::projectDirectory(element->project()) + u'/' + path;
        window.openFile(path);
    }
}
