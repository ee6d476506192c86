// The session file of the open solution, written and read by the real main window.

#include "ShellTestSupport.h"

#include "core/ProjectSystem.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/Edit.h"
#include "ide/shell/VindleWindow.h"
#include "ide/shell/services/SessionObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A registered window that keeps one attribute in the session.
struct Participant : SessionObject {
    void saveSession(QDomDocument&, QDomElement& element) override
    {
        element.setAttribute(QStringLiteral("note"), note);
    }
    void loadSession(const QDomDocument&, const QDomElement& element) override
    {
        ++loads;
        restored = element.isNull() ? QStringLiteral("(none)") : element.attribute("note");
    }
    QString note = QStringLiteral("kept");
    QString restored;
    int loads = 0;
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CodeEdit* codeEditorOf(VindleWindow& window, const QString& fileName)
{
    for (QWidget* editor : window.collectEditors())
        if (auto* code = qobject_cast<CodeEdit*>(editor))
            if (QFileInfo(code->path().toString()).fileName() == fileName)
                return code;
    return nullptr;
}

} // namespace

TEST(Session, ClosingTheSolutionKeepsItsSessionAndOpeningItRestoresIt)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    Participant participant;
    window->registerSessionObject(QStringLiteral("Notes"), &participant);
    const QString solution = fixture.exampleCopy(QStringLiteral("Sum.hzp"));
    window->openSolution(solution);
    // No session yet: nobody is asked to restore anything.
    EXPECT_EQ(participant.loads, 0);
    const QString source = QFileInfo(solution).dir().filePath(QStringLiteral("sum.s"));
    window->openTextFile(Path(source), false, Edit::Modifiable);
    CodeEdit* editor = codeEditorOf(*window, QStringLiteral("sum.s"));
    ASSERT_NE(editor, nullptr);
    editor->goToPosition(3, 2);

    ASSERT_TRUE(window->closeSolution());
    const QString sessionFile = QFileInfo(solution).dir().filePath(QStringLiteral("Sum.hzs"));
    const QByteArray text = readFile(sessionFile);
    EXPECT_TRUE(text.startsWith("<!DOCTYPE Orvane_for_MSP430_Session_File>")) << text.constData();
    EXPECT_TRUE(text.contains("note=\"kept\"")) << text.constData();
    EXPECT_TRUE(text.contains("sum.s")) << text.constData();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(codeEditorOf(*window, QStringLiteral("sum.s")), nullptr);

    participant.note.clear();
    window->openSolution(solution);
    EXPECT_EQ(participant.loads, 1);
    EXPECT_EQ(participant.restored, QStringLiteral("kept"));
    editor = codeEditorOf(*window, QStringLiteral("sum.s"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->caret().line, 3);
    EXPECT_EQ(editor->caret().column, 2);
    window->unregisterSessionObject(QStringLiteral("Notes"));
    window->closeSolution();
}

TEST(Session, ASessionThatCannotBeWrittenOffersRetryIgnoreAndCancel)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    const QString solution = fixture.exampleCopy(QStringLiteral("Sum.hzp"));
    window->openSolution(solution);
    // A folder where the session file belongs cannot be written over.
    const QString sessionFile = QFileInfo(solution).dir().filePath(QStringLiteral("Sum.hzs"));
    ASSERT_TRUE(QDir().mkpath(sessionFile));
    fixture.questions.clear();
    fixture.answers = { QMessageBox::Retry, QMessageBox::Ignore };
    EXPECT_FALSE(window->saveSession());
    const QString asked = QStringLiteral("Cannot save session file: Cannot open ") + sessionFile
        + QStringLiteral(" for writing");
    EXPECT_EQ(fixture.questions, (QStringList { asked, asked }));

    fixture.answers = { QMessageBox::Cancel };
    EXPECT_THROW(window->saveSession(), VindleCancelException);
    // Cancel in the exit check keeps the solution open.
    fixture.answers = { QMessageBox::Cancel };
    EXPECT_THROW(window->closeSolution(), VindleCancelException);
    EXPECT_TRUE(theProjectSystem->hasSolution());
    QDir(sessionFile).removeRecursively();
    EXPECT_TRUE(window->closeSolution());
}
