/*
 * Builds the terminal emulator's seven settings and, for the four enumerated ones, a group of
 * commands with one command per choice. The constructor passes each definition through define(),
 * which creates its value and stores both, then gives the enumerated values to makeCommands().
 * Values must therefore be defined before their commands are made. A file-level pointer to the
 * newest set lets other code reach it through current().
 */
#include "ide/settings/TerminalEmulatorSettings.h"

#include "ide/widgets/PropertyControls.h"

#include "core/PropertyValue.h"

#include <QActionGroup>
#include <QPointer>

namespace {

TerminalEmulatorSettings* currentSet = nullptr;

} // namespace

// The order of the define() calls is the order in which the values are appended to the list behind
// values(). The order of the makeCommands() calls fixes the positions in choiceCommands(): 12 baud
// rates come first, so index 12 is the "None" parity command, and the 5 parities, 4 data bits and
// 3 stop bits bring the total to 24.
TerminalEmulatorSettings::TerminalEmulatorSettings(QObject* owner)
    : list(std::make_unique<PropertyValueList>(false))
{
    const QString communications = QStringLiteral("Communications Settings");
    localEcho = define(std::make_unique<PropertyClass>(
        QStringLiteral("Terminal Emulator/Local Echo"), PropertyClass::Boolean,
        QStringLiteral("Connection Settings"), QStringLiteral("Local Echo"),
        QStringLiteral("Displays every character typed before sending to the remote computer."),
        QStringLiteral("No")));
    backscrollLines = define(std::make_unique<PropertyClass>(
        QStringLiteral("Terminal Emulator/Backscroll Buffer Lines"), PropertyClass::RangedInteger,
        0, 1000, QStringLiteral("Terminal Settings"), QStringLiteral("Backscroll Buffer Lines"),
        QStringLiteral("The number of lines you can see when you scroll backward."), 500));
    port = define(
        std::make_unique<PropertyClass>(QStringLiteral("Terminal Emulator/Communications/Port"),
            PropertyClass::String, communications, QStringLiteral("Port"),
            QStringLiteral("Communications port used to send and receive data."),
            QStringLiteral("COM1")));
    baudRate = define(std::make_unique<PropertyClass>(
        QStringLiteral("Terminal Emulator/Communications/Baud Rate"), PropertyClass::Enumeration,
        QStringList { "115200", "57600", "38400", "19200", "14400", "9600", "4800", "2400", "1200",
            "600", "300", "110" },
        communications, QStringLiteral("Baud Rate"),
        QStringLiteral("Baud rate used when transmitting and receiving data."),
        QStringLiteral("9600")));
    stopBits = define(std::make_unique<PropertyClass>(
        QStringLiteral("Terminal Emulator/Communications/Stop Bits"), PropertyClass::Enumeration,
        QStringList { "1", "1.5", "2" }, communications, QStringLiteral("Stop Bits"),
        QStringLiteral("Number of stop bits to use when transmitting data."), QStringLiteral("1")));
    dataBits = define(std::make_unique<PropertyClass>(
        QStringLiteral("Terminal Emulator/Communications/Data Bits"), PropertyClass::Enumeration,
        QStringList { "5", "6", "7", "8" }, communications, QStringLiteral("Data Bits"),
        QStringLiteral("Number of data bits to use when transmitting and receiving data."),
        QStringLiteral("8")));
    parity = define(
        std::make_unique<PropertyClass>(QStringLiteral("Terminal Emulator/Communications/Parity"),
            PropertyClass::Enumeration, QStringList { "None", "Odd", "Even", "Mark", "Space" },
            communications, QStringLiteral("Parity"),
            QStringLiteral("Parity used when transmitting and receiving data."),
            QStringLiteral("None")));

    makeCommands(owner, baudRate, QStringLiteral("TerminalEmulator%1Baud"),
        QStringLiteral("Sets the terminal emulator to %1 baud"), false);
    makeCommands(owner, parity, QStringLiteral("TerminalEmulator%1Parity"),
        QStringLiteral("Sets the terminal emulator to %1 parity"), true);
    makeCommands(owner, dataBits, QStringLiteral("TerminalEmulator%1DataBits"),
        QStringLiteral("Sets the terminal emulator to %1 data bits"), false);
    makeCommands(owner, stopBits, QStringLiteral("TerminalEmulator%1StopBits"),
        QStringLiteral("Sets the terminal emulator to %1 stop bits"), false);
    // Published last, so current() never returns a set whose values or commands are still being
    // made.
    currentSet = this;
}

// Once the body has run, the members go in reverse order of declaration: the list, then the
// values, then the definitions the values were built on. Reordering the members in the header
// would change that.
TerminalEmulatorSettings::~TerminalEmulatorSettings()
{
    // Destroying an older set must not unregister a newer one that has replaced it.
    if (currentSet == this)
        currentSet = nullptr;
    // The commands refer to the values, so they go first, unless their owner took them.
    for (QPointer<QActionGroup>& group : groups)
        delete group.data();
}

TerminalEmulatorSettings* TerminalEmulatorSettings::current()
{
    return currentSet;
}

// Takes over the definition and returns a plain pointer to its new value, good for as long as this
// set lives. Moving the unique_ptrs into the vectors leaves the objects where they are, so the
// pointers taken before the moves still hold.
EnvironmentPropertyValue* TerminalEmulatorSettings::define(
    std::unique_ptr<PropertyClass> definition)
{
    auto value = std::make_unique<EnvironmentPropertyValue>(definition.get());
    EnvironmentPropertyValue* raw = value.get();
    list->appendUnique(raw);
    definitions.push_back(std::move(definition));
    settings.push_back(std::move(value));
    return raw;
}

// Makes one command per choice, in the order the definition lists them. With
// "TerminalEmulator%1Baud", the choice "9600" gives the name TerminalEmulator9600Baud.
void TerminalEmulatorSettings::makeCommands(QObject* owner, EnvironmentPropertyValue* setting,
    const QString& nameFormat, const QString& tipFormat, bool lowerCaseTip)
{
    auto* group = new QActionGroup(owner);
    group->setExclusive(true);
    // Held as a QPointer, which turns null if the owner deletes the group first; the destructor's
    // delete then does nothing.
    groups.append(group);
    for (const QString& choice : setting->propertyClass()->enumerates()) {
        // "None" names its command TerminalEmulatorNoParity.
        const QString nameChoice = choice == QLatin1String("None") ? QStringLiteral("No") : choice;
        const QByteArray name = nameFormat.arg(nameChoice).toLatin1();
        auto* command = new PropertyValueAction(
            setting, choice, choice, QKeySequence(), group, name.constData());
        command->setIconText(choice);
        // Only the tip is lowered: "Odd" reads "to odd parity" there, while the icon text keeps
        // its capital.
        command->setStatusTip(tipFormat.arg(lowerCaseTip ? choice.toLower() : choice));
        group->addAction(command);
        command->settingChanged();
        commands.append(command);
    }
}
