#pragma once

#include "core/EnvironmentSettings.h"
#include "core/PropertyClass.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class PropertyValueAction;
class PropertyValueList;
class QActionGroup;

// The serial terminal's seven settings under "Terminal Emulator/", defined by the terminal
// window rather than the environment table, and one command per choice of the enumerated
// ones so the UI definition can offer them in menus. The terminal window owns the one set
// of the program; the options page finds it through current().
class TerminalEmulatorSettings {
public:
    // The commands' groups are children of the owner.
    explicit TerminalEmulatorSettings(QObject* owner);
    ~TerminalEmulatorSettings();
    TerminalEmulatorSettings(const TerminalEmulatorSettings&) = delete;
    TerminalEmulatorSettings& operator=(const TerminalEmulatorSettings&) = delete;

    // The set made last and still alive, or null.
    static TerminalEmulatorSettings* current();

    // Local Echo, Backscroll Buffer Lines, Port, Baud Rate, Stop Bits, Data Bits, Parity.
    PropertyValueList* values() const { return list.get(); }
    // The choice commands in the order Baud Rate, Parity, Data Bits, Stop Bits.
    const QList<PropertyValueAction*>& choiceCommands() const { return commands; }

    EnvironmentPropertyValue* localEcho = nullptr;
    EnvironmentPropertyValue* backscrollLines = nullptr;
    EnvironmentPropertyValue* port = nullptr;
    EnvironmentPropertyValue* baudRate = nullptr;
    EnvironmentPropertyValue* stopBits = nullptr;
    EnvironmentPropertyValue* dataBits = nullptr;
    EnvironmentPropertyValue* parity = nullptr;

private:
    EnvironmentPropertyValue* define(std::unique_ptr<PropertyClass> definition);
    void makeCommands(QObject* owner, EnvironmentPropertyValue* setting, const QString& nameFormat,
        const QString& tipFormat, bool lowerCaseTip);

    std::vector<std::unique_ptr<PropertyClass>> definitions;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> settings;
    std::unique_ptr<PropertyValueList> list;
    QList<PropertyValueAction*> commands;
    QList<QPointer<QActionGroup>> groups;
};
