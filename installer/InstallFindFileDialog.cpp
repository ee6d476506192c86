/*
 * Asks the user where a missing file or folder is. The macro found in the path template fixes the
 * kind of question, and the kind decides which chooser opens and where the answer goes: into the
 * macro table or into the dialog's own path. The answer is stored while the text changes, not when
 * OK is pressed; the buttons only end the dialog with 1 or 0. A caller therefore expands its
 * template again afterwards to see the effect.
 */
#include "installer/InstallFindFileDialog.h"

#include "installer/InstallApplication.h"
#include "installer/InstallDialogs.h"
#include "installer/InstallImages.h"
#include "installer/InstallMacros.h"
#include "installer/InstallWidgets.h"

#include "core/Path.h"
#include "core/ProcessUtils.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

// With CustomizeWindowHint and only the title asked for, the window has no close button, so the
// user is led to OK or Cancel.
InstallFindFileDialog::InstallFindFileDialog(QWidget* parent, const QString& pathTemplate)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , pathText(pathTemplate)
{
    setObjectName(QStringLiteral("install-get-source-directory-dialog"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    auto* icon = new QLabel(this);
    icon->setPixmap(installMessageIcon());
    layout->addWidget(icon);

    const QString expanded = InstallApplication::expandMacros(pathTemplate);
    const QString shown = nativePath(expanded);
    auto* missing = new QLabel(this);
    missing->setObjectName(QStringLiteral("missing"));
    missing->setText(
        (QFileInfo(shown).isDir() ? QStringLiteral("<p>Cannot find the directory named:<p>")
                                  : QStringLiteral("<p>Cannot find the file named:<p>"))
        + shown);
    layout->addWidget(missing);
    layout->addSpacing(10);

    QString prompt;
    QString start;
    // The source macro is tested first and wins if both occur. For "$(SrcDir)/data/a.txt" the user
    // is asked for the folder behind the macro, not for the file, so one answer serves every
    // template that uses it.
    if (pathTemplate.contains(QStringLiteral("$(SrcDir)"))) {
        folderKind = SourceFolder;
        prompt = QStringLiteral("Please locate the '$(Product) $(Version)' installation folder\n"
                                "and then click OK to continue. Click Cancel to terminate "
                                "installation.");
        start = QStringLiteral("$(SrcDir)");
        setWindowTitle(QStringLiteral("Locate Installation Folder"));
    } else if (pathTemplate.contains(QStringLiteral("$(DestDir)"))) {
        folderKind = DestinationFolder;
        prompt = QStringLiteral("Please locate the '$(Product) $(Version)' folder\n"
                                "and then click OK to continue. Click Cancel to terminate "
                                "installation.");
        start = QStringLiteral("$(DestDir)");
        setWindowTitle(
            InstallApplication::expandMacros(QStringLiteral("Locate $(Product) Folder")));
    } else {
        folderKind = File;
        prompt = QStringLiteral("<p>Please locate the ") + QFileInfo(expanded).fileName()
            + QStringLiteral(" file and then click OK to continue. Click Cancel to terminate "
                             "installation.");
        // Neither folder macro is there to change, so the whole path is offered for editing.
        start = pathTemplate;
        setWindowTitle(QStringLiteral("Locate File"));
    }
    // The prompts still hold macros such as $(Product); they are expanded here once for all three
    // kinds.
    auto* promptLabel = new QLabel(InstallApplication::expandMacros(prompt), this);
    promptLabel->setObjectName(QStringLiteral("prompt"));
    layout->addWidget(promptLabel);
    layout->addSpacing(10);

    auto* editRow = new QHBoxLayout;
    editRow->setSpacing(4);
    // Filled before it is connected: opening the dialog changes no macro.
    edit = new QLineEdit(InstallApplication::expandMacros(start), this);
    connect(edit, &QLineEdit::textChanged, this, &InstallFindFileDialog::textChanged);
    editRow->addWidget(edit);
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &InstallFindFileDialog::onBrowse);
    editRow->addWidget(browse);
    layout->addLayout(editRow);
    layout->addSpacing(10);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(4);
    buttonRow->addStretch();
    auto* ok = new InstallPushButton(QStringLiteral("&OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &InstallFindFileDialog::onOk);
    buttonRow->addWidget(ok);
    auto* cancel = new InstallPushButton(QStringLiteral("&Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &InstallFindFileDialog::onCancel);
    buttonRow->addWidget(cancel);
    layout->addLayout(buttonRow);

    beep();
}

void InstallFindFileDialog::onOk()
{
    // locateSourceFile goes on only with 1 and takes any other result as giving up.
    done(1);
}

void InstallFindFileDialog::onCancel()
{
    // Does not put back a macro that was changed while typing; locateSourceFile throws after this
    // result instead of using it.
    done(0);
}

void InstallFindFileDialog::onBrowse()
{
    QString chosen;
    switch (folderKind) {
    case SourceFolder:
        chosen = chooseExistingDirectory(
            this, QStringLiteral("Please locate installation folder."), edit->text());
        break;
    case DestinationFolder:
        chosen = chooseExistingDirectory(this,
            InstallApplication::expandMacros(QStringLiteral("Please locate $(Product) folder.")),
            edit->text());
        break;
    case File:
        chosen = chooseOpenFile(this,
            InstallApplication::expandMacros(QStringLiteral("Please locate $(Product) folder.")),
            edit->text());
        break;
    }
    // An empty result means the chooser was cancelled: the text and the stored value stay.
    if (chosen.isEmpty())
        return;
    // Called directly because QLineEdit signals only a real change. The first text was set before
    // the signal was connected, so choosing the folder already shown would otherwise store
    // nothing. If the text does differ, setText stores the same value a second time.
    textChanged(chosen);
    edit->setText(chosen);
}

void InstallFindFileDialog::textChanged(const QString& text)
{
    // Runs at each keystroke, so half-typed paths pass through the macro table too. While the
    // dialog is open, a macro holds whatever the edit shows, whether or not it exists.
    switch (folderKind) {
    case SourceFolder:
        InstallMacroTable::instance().value(QStringLiteral("SrcDir")) = text;
        break;
    case DestinationFolder:
        InstallMacroTable::instance().value(QStringLiteral("DestDir")) = text;
        break;
    case File:
        // Changes only this dialog's path and no macro, so the answer holds for this one file and
        // other templates expand as before.
        pathText = text;
        break;
    }
}
