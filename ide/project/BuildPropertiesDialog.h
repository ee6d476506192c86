#pragma once

#include "core/Builder.h"

#include <QDialog>

class ProjectElement;
class QComboBox;
class QTabWidget;
class QTextEdit;
class QTreeWidget;

// What a build of one element in one configuration would use and do: its settings, the
// commands it would run, its macros and the files it would write. Nothing is run.
class BuildPropertiesDialog : public QDialog {
    Q_OBJECT

public:
    BuildPropertiesDialog(QWidget* parent, ProjectElement* element, const QString& configuration);

    QComboBox* configurationCombo = nullptr;
    QTreeWidget* settingsView = nullptr;
    QTreeWidget* macrosView = nullptr;
    QTextEdit* buildStepsView = nullptr;
    QTextEdit* outputFilesView = nullptr;
    QTabWidget* tabs = nullptr;
    ProjectElement* element = nullptr;

public slots:
    void configurationChanged();
};

// Writes the commands and output files a build reports into the dialog's pages instead of
// running them.
class BuildPropertiesDialogBuilder : public Builder {
public:
    BuildPropertiesDialogBuilder(QTextEdit* buildSteps, QTextEdit* outputFiles);

    void setCommand(const QStringList& command) override;
    void setOutputFiles(const QStringList& files) override;
    void error(const QString& text) override;

private:
    QTextEdit* buildSteps;
    QTextEdit* outputFiles;
};
