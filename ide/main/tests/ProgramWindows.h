#pragma once

// The program's tool windows and its MSP430 main window, registered as start-up registers
// them for a test of the program as a user starts it. When the registration goes (after the
// program has), the factories it replaced come back, so the tests after get what they had.

#include "ide/debugwindows/MSP430OrvaneWindow.h"
#include "ide/main/StartUp.h"
#include "ide/services/ShellServices.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/widgets/VindleHost.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace programinstallation {

class ProgramWindows {
public:
    ProgramWindows()
    {
        for (const ToolWindowRecord& record : toolWindowRecords()) {
            const QString name = QString::fromLatin1(record.guiName);
            saved.append({ name, ShellServices::toolWindowFactory(name) });
        }
        registerProgramToolWindows();
        registerMSP430MainWindow();
    }
    ~ProgramWindows()
    {
        ShellServices::setMainWindowFactory({});
        ShellServices::setSettingsFactory({});
        ShellServices::setProjectWindowMaker({});
        for (const auto& [name, factory] : saved)
            ShellServices::registerToolWindowFactory(name, factory);
    }
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

private:
    QList<std::pair<QString, ShellServices::WindowFactory>> saved;
};

// The lines of the Build Log page of the Output window, in their order; none while the
// program has no Build Log.
inline QStringList outputLines()
{
    QStringList lines;
    if (auto* log = qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("BuildLog"))))
        for (BuildLogItem* item : log->items())
            lines.append(item->messageText());
    return lines;
}

} // namespace programinstallation
