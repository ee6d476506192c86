#pragma once

#include "ide/widgets/OptionsWidget.h"

class PropertyValue;
class QTreeWidget;

// The pages of the environment, build, debugger, source-control, target and terminal
// settings. Each builds its editors the first time the options dialog shows it, from the
// settings' own definitions; a setting that the program has not defined (a window that
// defines it is not part of this program) gets no editor.
#define ORV_OPTIONS_PAGE(Class)                                                                    \
    class Class : public OptionsWidget {                                                           \
        Q_OBJECT                                                                                   \
    public:                                                                                        \
        Class(QWidget* parent, const char* name)                                                   \
            : OptionsWidget(parent, name)                                                          \
        {                                                                                          \
        }                                                                                          \
        void initialize() override;                                                                \
    };

ORV_OPTIONS_PAGE(EnvironmentGeneralOptions)
ORV_OPTIONS_PAGE(EnvironmentMoreOptions)
ORV_OPTIONS_PAGE(EnvironmentProjectOptions)
ORV_OPTIONS_PAGE(EnvironmentPrintingOptions)
ORV_OPTIONS_PAGE(EnvironmentSymbolBrowserOptions)
ORV_OPTIONS_PAGE(DebuggerGeneralOptions)
ORV_OPTIONS_PAGE(DebuggerDataOptions)
ORV_OPTIONS_PAGE(SourceControlGeneralOptions)
ORV_OPTIONS_PAGE(SourceControlSourceOffSiteOptions)
ORV_OPTIONS_PAGE(SourceControlCVSOptions)
ORV_OPTIONS_PAGE(TargetGeneralOptions)
ORV_OPTIONS_PAGE(TerminalEmulatorGeneralOptions)

// The windows and tool bars each workspace shows, one check row per visibility setting.
class EnvironmentWorkspaceOptions : public OptionsWidget {
    Q_OBJECT
public:
    EnvironmentWorkspaceOptions(QWidget* parent, const char* name)
        : OptionsWidget(parent, name)
    {
    }
    void initialize() override;

    QTreeWidget* workspaceList = nullptr;
};

// The setting of the key in the program's settings, or null when none defines it.
PropertyValue* optionSetting(const QString& key);
// Adds the editor of the key's setting, if the setting exists.
void addOptionSetting(OptionsWidget* page, const QString& key);
