#include "ide/project/NewProjectTemplate.h"

#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/images/EmbeddedImages.h"

NewProjectTemplate::NewProjectTemplate(QObject* parent, const QString& group, const QString& name,
    const QString& type, const QString& description, const QPixmap& icon)
    : QObject(parent)
    , group_(group)
    , type_(type)
    , name_(name)
    , description_(description)
    , icon_(icon)
{
}

ProjectElement* NewProjectTemplate::create(
    ProjectElement* solution, const QString& name, const QString& directory)
{
    if (!solution || !theProjectSystem)
        return nullptr;
    if (type_ == QLatin1String("Executable") || type_ == QLatin1String("Library")) {
        for (const QString& configuration :
            { QStringLiteral("Debug"), QStringLiteral("Release") }) {
            if (!solution->findConfiguration(configuration)) {
                ProjectSystem::addConfiguration(solution, configuration);
                solution->resolveInheritedConfigurations();
            }
        }
    }
    return theProjectSystem->newProject(solution, name, directory, type_);
}

NewEmptySolutionTemplate::NewEmptySolutionTemplate(
    QObject* parent, const QString& group, const QString& name, const QString& description)
    : NewProjectTemplate(parent, group, name, name, description, *newEmptySolutionImage())
{
}

ProjectElement* NewEmptySolutionTemplate::create(
    ProjectElement* solution, const QString& name, const QString& directory)
{
    (void)solution;
    (void)name;
    (void)directory;
    return nullptr;
}
