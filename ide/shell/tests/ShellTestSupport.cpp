#include "ShellTestSupport.h"

#include "buildsystem/MSP430ProjectSystem.h"
#include "core/EnvironmentSettings.h"
#include "ide/shell/VindleWindow.h"
#include "ide/shell/builder/GUIBuilder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

FakeDocument::FakeDocument(const QString& caption, Kind documentKind, QWidget* parent)
    : QTextEdit(parent)
    , kind(documentKind)
{
    setWindowTitle(caption);
}

ShellFixture::ShellFixture()
{
    QDir home(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")));
    home.removeRecursively();
    home.mkpath(QStringLiteral("."));
    settings_ = std::make_unique<EnvironmentSettings>();
    settings_->defineProperties(QStringLiteral(ORV_BUILD_DIR));
    projects = std::make_unique<MSP430ProjectSystem>();
    setShellAnswer([this](const ShellQuestion& question) {
        questions.append(question.caption + QStringLiteral(": ") + question.text);
        return answers.isEmpty() ? question.buttons.first() : answers.takeFirst();
    });
    scratch = QDir::tempPath() + QStringLiteral("/shell-test-")
        + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(scratch);
}

ShellFixture::~ShellFixture()
{
    setShellAnswer({});
    ShellServices::setHelp(nullptr);
    ShellServices::setBrowser(nullptr);
    ShellServices::setScripts(nullptr);
    ShellServices::registerDocumentFactory(VindleDocument::DiffDocument, {});
    QDir(scratch).removeRecursively();
}

std::unique_ptr<VindleWindow> ShellFixture::makeWindow()
{
    auto window = std::make_unique<VindleWindow>();
    window->makeConnections();
    return window;
}

QString ShellFixture::exampleCopy(const QString& fileName)
{
    const QString target = scratch + QLatin1Char('/') + fileName;
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/Sum.hzp"), target);
    QFile::copy(
        QStringLiteral(ORV_SOURCE_DIR "/examples/sum.s"), scratch + QStringLiteral("/sum.s"));
    return target;
}

QString shellFixture(const char* name)
{
    return QStringLiteral(ORV_TEST_DATA "/") + QString::fromUtf8(name);
}
