#pragma once

#include "installer/InstallApplication.h"
#include "installer/InstallConfigurationItem.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <ostream>

class QApplication;

// Failures print texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The folder every test of this program writes into: XDG_CONFIG_HOME and XDG_DATA_HOME
// point inside it, fresh for every test, and the device rules go there too. Items for all
// users are left to the staged end-to-end tests, so a run as root never touches the
// machine's own folders.
QString testRoot();
QApplication& testApplication();

// The macros at start-up, with the destination inside the test folder.
void defineTestMacros();

// Answers every installer dialog by running it modally and doing the action once it shows;
// a dialog the action leaves open is ended with -1 after a while, so a test fails rather
// than hangs. Removed again when the scope ends.
class DialogAnswers {
public:
    explicit DialogAnswers(std::function<void(QDialog&)> action);
    ~DialogAnswers();
    int count = 0;
};
// The action that presses the button labelled with the text.
std::function<void(QDialog&)> pressButton(const QString& text);

// A new folder inside the test folder.
QString makeTestFolder(const QString& name);
// Writes the file, with its folders; with a time (seconds since the epoch) it is given
// that modification time.
void writeFile(const QString& path, const QByteArray& content, qint64 time = -1);
QByteArray readFile(const QString& path);
// The message of the InstallException the action throws, or "(nothing thrown)".
std::string thrownMessage(const std::function<void()>& action);
// Every question asked while the object lives: its heading, and the buttons pressed
// in turn (the last one again when they run out); a box with no answer left takes its
// default button.
class Questions {
public:
    explicit Questions(std::vector<QString> answers = {});
    ~Questions();
    std::vector<QString> headings;
    std::vector<QString> texts;

private:
    std::vector<QString> answers;
};

// An application over a fresh wizard and the tree, in the mode.
struct TestApplication {
    TestApplication(InstallConfigurationList* tree, InstallApplication::Mode mode,
        const QString& license = QString());
    std::unique_ptr<InstallStandardInstallerApplication> application;
};
