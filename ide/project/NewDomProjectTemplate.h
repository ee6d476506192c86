#pragma once

#include "ide/project/NewProjectTemplate.h"
#include "ide/project/templates/ProjectTemplateWalk.h"

#include <QDomNode>
#include <QStringList>

class NewProjectDialog;
class QWizard;

// A template whose project a "project" element describes. Creating it stages a new
// project, applies the element's folders and properties, and lets the user choose
// settings, files and configurations in the "Project Setup" wizard: Finish keeps the
// project, Cancel leaves the solution as it was.
class NewDomProjectTemplate : public NewProjectTemplate {
public:
    using TemplateInfo = ProjectTemplateWalk::TemplateInfo;

    // The configurations the wizard adds come from dialog's target definitions; without a
    // dialog none are added.
    NewDomProjectTemplate(NewProjectDialog* dialog, const QString& group, const QString& name,
        const QString& type, const QString& description, const QPixmap& icon,
        const QDomNode& element);
    ~NewDomProjectTemplate() override;

    ProjectElement* create(
        ProjectElement* solution, const QString& name, const QString& directory) override;

    const QDomNode& element() const { return element_; }
    // What the last create collected from the element.
    const QStringList& settingNames() const { return settingNames_; }
    const QStringList& groupNames() const { return groupNames_; }
    const QStringList& configurationNames() const { return configurationNames_; }
    const QList<TemplateInfo>& files() const { return files_; }

private:
    NewProjectDialog* dialog;
    QDomNode element_;
    QStringList settingNames_;
    QStringList groupNames_;
    QStringList configurationNames_;
    QList<TemplateInfo> files_;
};
