#pragma once

#include "ide/services/ShellServices.h"
#include "ide/shell/ShellQuestions.h"
#include "testsupport/DeadWire.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QtGlobal>

#include <memory>

class EnvironmentSettings;
class ProjectSystem;
class VindleWindow;

// A document window as the editors are: a text view that says what kind it is.
class FakeDocument : public QTextEdit, public VindleDocument {
public:
    explicit FakeDocument(const QString& caption, Kind kind = CodeEdit, QWidget* parent = nullptr);
    Kind documentKind() const override { return kind; }
    int debugMode() const override { return mode; }
    void clearBreakpointMarks() override { ++marksCleared; }

    int mode = 0;
    int marksCleared = 0;

private:
    Kind kind;
};

// Help and browser doubles that record what the main window asks of them.
class RecordingHelp : public HelpService, public BrowserService {
public:
    QString firstTopicUrl() const override { return firstTopic; }
    QList<QuickLink> quickLinks() const override { return links; }
    void syncToURL(const QString& url) override { synced.append(url); }
    void reload() override { ++reloads; }
    void showHelpURL(const QString& url, const QStringList&) override { helpPages.append(url); }
    void showURL(const QString& url) override { shown.append(url); }
    QString currentURL() const override { return current; }
    void showPreview(const QString& text) override { previews.append(text); }

    QString firstTopic;
    QList<QuickLink> links;
    QString current;
    QStringList synced;
    QStringList helpPages;
    QStringList shown;
    int reloads = 0;
    QStringList previews;
};

// Settings in an emptied folder, the program's project system, the questions recorded and
// answered from a script, and the shell's services removed again afterwards.
class ShellFixture {
public:
    ShellFixture();
    ~ShellFixture();

    // The questions asked so far, as "caption: text".
    QStringList questions;
    // The answers given in turn; when they run out, the first button.
    QList<QMessageBox::StandardButton> answers;

    EnvironmentSettings& settings() { return *settings_; }
    std::unique_ptr<VindleWindow> makeWindow();
    // A copy of the example solution in a temporary folder, under the name given.
    QString exampleCopy(const QString& fileName);

private:
    std::unique_ptr<EnvironmentSettings> settings_;
    std::unique_ptr<ProjectSystem> projects;
    QString scratch;
};

QString shellFixture(const char* name);

// Collects Qt's warnings while it lives.
class WarningLog {
public:
    WarningLog()
    {
        current = this;
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                testsupport::reportToDeadWireGuard(type, context, text);
                if (type == QtWarningMsg && current)
                    current->lines.append(text);
            });
    }
    ~WarningLog()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    QStringList noSuch() const { return lines.filter(QStringLiteral("No such")); }

    QStringList lines;

private:
    static inline WarningLog* current = nullptr;
    QtMessageHandler previous = nullptr;
};
