#include "TargetTestSupport.h"

#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/GlobalMacros.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"
#include "core/PropertyValue.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/TargetWindow.h"
#include "ide/shell/ShellQuestions.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/interfaces/TargetScriptHost.h"

#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTimer>

CountingSimulator::CountingSimulator(const char* name)
{
    setObjectName(QString::fromLatin1(name));
    TargetInterface* self = this;
    QObject::connect(self, &TargetInterface::stateChanged, self,
        [this](const TargetInterface::TargetState& state) { running = state == Running; });
}

// A stop that came before the run (a busy machine can outlast any delay in the build,
// download and verify) would find nothing to stop and leave the example running for ever,
// so the stop waits for the run; a start that never runs leaves it waiting until sim goes.
void stopWhenRunning(CountingSimulator& sim, int milliseconds)
{
    QTimer::singleShot(milliseconds, &sim, [target = QPointer<CountingSimulator>(&sim)] {
        if (!target)
            return;
        if (!target->running) {
            stopWhenRunning(*target, 20);
            return;
        }
        if (theDebugger)
            theDebugger->stop();
        else
            target->stop();
    });
}

void CountingSimulator::download(LoadFileInterface* file, const char* fileName, bool checkFits)
{
    ++downloads;
    MSP430Monitor::download(file, fileName, checkFits);
    if (dropByte && !file->sections().list().empty()) {
        const LoadFileSectionInterface* first = file->sections().list().front();
        TargetMemoryInterface* memory = programMemoryInterface();
        memory->writeUint8(first->address(), uint8_t(~first->data()[0]));
    }
}

namespace {

// The warning box's code of the button a test answers with.
int vindleButtonCode(int answer)
{
    switch (answer) {
    case QMessageBox::Ok:
        return VindleMessageBox::Ok;
    case QMessageBox::Cancel:
        return VindleMessageBox::Cancel;
    case QMessageBox::Yes:
        return VindleMessageBox::Yes;
    case QMessageBox::No:
        return VindleMessageBox::No;
    default:
        return 0;
    }
}

// What start-up's script host gives the targets: the window's active project and
// configuration, so that the simulator takes the project's device.
class WindowProjectHost : public TargetScriptHost {
public:
    ProjectElement* activeProject() override
    {
        VindleWindow* w = VindleWindow::instance();
        if (!w || !theProjectSystem || !theProjectSystem->root())
            return nullptr;
        return ProjectSystem::findProject(theProjectSystem->root(), w->activeProject());
    }
    QString activeConfiguration() override
    {
        VindleWindow* w = VindleWindow::instance();
        return w ? w->buildConfiguration() : QString();
    }
    const PropertyClass* projectProperty(const QString& name) override
    {
        return theBuildSystem ? theBuildSystem->propertyClass(name) : nullptr;
    }
    ProjectElement* buildFileOfKind(ProjectElement*, const QString&, const QString&) override
    {
        return nullptr;
    }
    bool runScript(TargetInterface* target, const QString& text) override
    {
        return runTargetScript(*target, text).completed;
    }
};

} // namespace

TargetWindowFixture::TargetWindowFixture()
{
    host = std::make_unique<WindowProjectHost>();
    setTargetScriptHost(host.get());
    QDir home(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")));
    home.removeRecursively();
    home.mkpath(QStringLiteral("."));
    settings = std::make_unique<EnvironmentSettings>();
    settings->defineProperties(QStringLiteral(ORV_BUILD_DIR));
    installCoreHandlers();
    setShellAnswer([this](const ShellQuestion& question) {
        questions.append(question.caption + QStringLiteral(": ") + question.text);
        return answers.isEmpty() ? question.buttons.first()
                                 : QMessageBox::StandardButton(answers.takeFirst());
    });
    setModalDialogRunner([this](QDialog* dialog) {
        // The window's own warning boxes are questions like the others.
        if (auto* box = qobject_cast<VindleMessageBox*>(dialog)) {
            questions.append(box->windowTitle() + QStringLiteral(": ") + box->text());
            if (tickDontAsk && box->dontAskCheckBox())
                box->dontAskCheckBox()->setChecked(true);
            const int code = answers.isEmpty() ? 0 : vindleButtonCode(answers.takeFirst());
            for (int i = 0; i < 3; ++i) {
                QPushButton* button = box->button(i);
                if (button && (code == 0 ? button->isDefault() : box->buttonCode(i) == code)) {
                    button->click();
                    return box->result();
                }
            }
            return 0;
        }
        dialogs.append(QString::fromLatin1(dialog->metaObject()->className()));
        return int(QDialog::Rejected);
    });
    setTargetTextAnswer([this](const QString& caption, const QString& label, bool& ok) {
        textQuestions.append(caption + QStringLiteral(": ") + label);
        ok = !textAnswers.isEmpty();
        return ok ? textAnswers.takeFirst() : QString();
    });
}

TargetWindowFixture::~TargetWindowFixture()
{
    main.reset();
    setTargetScriptHost(nullptr);
    setTargetTextAnswer({});
    setModalDialogRunner({});
    setShellAnswer({});
    // The settings' list still holds the target settings this fixture defined: it goes
    // while they do.
    settings.reset();
}

MSP430OrvaneWindow& TargetWindowFixture::window()
{
    if (!main) {
        // No installation named and no user's target list left by an earlier test: the
        // window starts from its own program path with an empty list.
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QString());
        QFile::remove(TargetWindow::userTargetsFile());
        main = std::make_unique<MSP430OrvaneWindow>();
        // The window names its own installation; the device table lives in the build tree.
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
        main->makeConnections();
    }
    return *main;
}

void TargetWindowFixture::setSetting(const QString& key, const QString& value)
{
    for (PropertyValue* entry : *settings->values())
        if (entry->propertyClass() && entry->propertyClass()->name() == key) {
            entry->setStringValue(value);
            return;
        }
    ADD_FAILURE() << "no setting " << key.toStdString();
}

void TargetWindowFixture::defineTargetSetting(const QString& key, const QString& defaultValue)
{
    for (PropertyValue* entry : *settings->values())
        if (entry->propertyClass() && entry->propertyClass()->name() == key)
            return;
    auto definition = std::make_unique<PropertyClass>(key, QStringLiteral("Target Settings"),
        key.section('/', 1), QString(), defaultValue == QLatin1String("Yes"),
        QStringList { QStringLiteral("No"), QStringLiteral("Yes") });
    auto value = std::make_unique<EnvironmentPropertyValue>(definition.get());
    settings->addValue(value.get());
    targetDefinitions.push_back(std::move(definition));
    targetValues.push_back(std::move(value));
}

bool TargetWindowFixture::buildSolution(
    const QString& folder, const QStringList& files, std::string& failure)
{
    for (const QString& name : files)
        if (!QFile::copy(folder + QLatin1Char('/') + name, scratch.filePath(name))) {
            failure = "cannot copy " + name.toStdString();
            return false;
        }
    // Sources clearly older than what is built from them, so no later build in the same
    // second takes the outputs for out of date.
    for (const QString& name : files) {
        QFile source(scratch.filePath(name));
        if (source.open(QIODevice::ReadWrite))
            source.setFileTime(
                QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime);
    }
    const QString solution = files.first();
    QProcess build;
    build.setWorkingDirectory(scratch.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), scratch.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral(".config")));
    build.setProcessEnvironment(env);
    build.start(QStringLiteral(ORV_BIN_DIR "/brunmar"),
        { QStringLiteral("-config"), QStringLiteral("Debug"), solution });
    if (!build.waitForFinished(120000) || build.exitStatus() != QProcess::NormalExit
        || build.exitCode() != 0) {
        failure = "brunmar: " + build.readAllStandardOutput().toStdString()
            + build.readAllStandardError().toStdString();
        return false;
    }
    window().openSolution(scratch.filePath(solution));
    window().setBuildConfiguration(QStringLiteral("Debug"));
    // As after a first build in the IDE: the project's property groups are the ones read,
    // so the simulator takes the project's device when it connects.
    if (ProjectElement* element = ProjectSystem::findProject(
            theProjectSystem->root(), QFileInfo(solution).completeBaseName()))
        theBuildSystem->build(element, QStringLiteral("Debug"), nullptr,
            BuildFlags::CleanOnly | BuildFlags::Quiet, false, false);
    return true;
}

QString TargetWindowFixture::buildExample(std::string& failure)
{
    // These sessions stop the example where they break it, in its final loop; its stop at
    // main, the initial breakpoint, is the journey's.
    setSetting(
        QStringLiteral("Environment/Debugger/Set Initial Breakpoint"), QStringLiteral("Never"));
    if (!buildSolution(QStringLiteral(ORV_SOURCE_DIR "/examples"),
            { QStringLiteral("Sum.hzp"), QStringLiteral("sum.s") }, failure))
        return QString();
    return scratch.filePath(QStringLiteral("Debug/Sum.hzx"));
}

namespace {

// Breaks the program once it runs. On a busy machine the build, download and verify before a
// run can outlast the delay, and a break that came first would find nothing to stop and
// leave the example running for ever; a window that has gone takes its breaks with it.
void breakWhenRunning(QPointer<MSP430OrvaneWindow> window, int milliseconds, int triesLeft = 400)
{
    QTimer::singleShot(milliseconds, [window, triesLeft] {
        if (!window)
            return;
        if (window->ideState() == VindleWindow::Running) {
            if (theDebugger)
                theDebugger->stop();
        } else if (window->ideState() != VindleWindow::Stopped && triesLeft > 0) {
            breakWhenRunning(window, 50, triesLeft - 1);
        }
    });
}

} // namespace

void startAndBreakSoon(MSP430OrvaneWindow& w, int milliseconds)
{
    breakWhenRunning(&w, milliseconds);
    w.debugStartActiveClicked();
}

bool waitStopped(MSP430OrvaneWindow& w)
{
    QElapsedTimer waited;
    waited.start();
    while (w.ideState() != VindleWindow::Stopped && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return w.ideState() == VindleWindow::Stopped;
}

bool startStopped(MSP430OrvaneWindow& w, CountingSimulator& sim)
{
    w.connectTargetInterface(&sim, true);
    startAndBreakSoon(w);
    return waitStopped(w);
}
