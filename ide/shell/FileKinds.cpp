/*
 * Sets up each file type with its label, operations, default operation and icon, and carries out
 * the operations that need special handling. PDF and HTML files are passed to the main window,
 * which is reached through the type's handler, while scripts are read here and given to the script
 * system. Types without an override leave their operations to FileType. The overrides report
 * failure with false.
 */
#include "ide/shell/FileKinds.h"

#include "core/Path.h"
#include "core/ProductIdentity.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "script/ScriptSystem.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Gives null when the handler is null or is no VindleWindow, so callers have to test the result
// before using it.
VindleWindow* windowOf(FileTypeHandler* handler)
{
    return dynamic_cast<VindleWindow*>(handler);
}

} // namespace

ProjectFileType::ProjectFileType(FileTypeHandler* handler)
    : FileType(QString::fromUtf8(productShortName()) + QStringLiteral(" Project File"), false, Load,
        Load, true, handler, fileIcon())
{
}

PDFFileType::PDFFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("PDF File"), false, View, View, true, handler, fileIcon())
{
}

bool PDFFileType::view(const Path& path, ProjectFile*)
{
    const QString name = path.toString();
    if (!QFileInfo::exists(name))
        return false;
    // Opened only to learn whether it can be read: a directory, for example, passes the existence
    // test but fails here. It is closed again before the viewer gets the name.
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    VindleWindow* window = windowOf(handler());
    // Without a viewer to show it in, nothing was shown.
    return window && window->openPDFViewer(name);
}

HtmlFileType::HtmlFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("HTML File"), false, Edit, Edit, true, handler, fileIcon())
{
}

bool HtmlFileType::view(const Path& path, ProjectFile*)
{
    VindleWindow* window = windowOf(handler());
    if (!window)
        return false;
    // The path goes out as plain text with an empty list beside it; the result only says that
    // there was a window to ask.
    window->showHelpURL(path.toString(), QStringList());
    return true;
}

bool HtmlFileType::edit(const Path& path, ProjectFile*)
{
    VindleWindow* window = windowOf(handler());
    return window && window->openHTMLFile(path, true, Edit::Modifiable, QPixmap());
}

JavaScriptFileType::JavaScriptFileType(FileTypeHandler* handler)
    : FileType(
        QStringLiteral("JavaScript File"), false, Edit | Run, Edit, true, handler, fileIcon())
{
}

// Reads the whole file as UTF-8 and runs it. The result tells whether the file could be opened,
// not how the script fared.
bool JavaScriptFileType::run(const Path& path, ProjectFile*)
{
    QFile file(path.toString());
    if (!file.open(QIODevice::ReadOnly)) {
        ShellQuestion question;
        question.icon = QMessageBox::Critical;
        question.parent = VindleWindow::instance();
        question.caption = QStringLiteral("Error");
        question.text = QStringLiteral("Can't open '%1' for reading.").arg(path.toString());
        // The question keeps its single default OK button, so there is no answer to look at.
        askUser(question);
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Closed before the script starts, so the file is not held open while it runs.
    file.close();
    if (ScriptSystem* scripts = ScriptSystem::instance())
        scripts->run(QString::fromUtf8(bytes), true);
    return true;
}

// The one type here that offers both viewing and editing, with viewing as the default.
BinaryFileType::BinaryFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("Binary File"), true, View | Edit, View, false, handler, fileIcon())
{
}

// This type and the four after it differ only in label and icon. All are edited by default and
// override nothing.
CFileType::CFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("C source file"), false, Edit, Edit, true, handler, cFileTypeIcon())
{
}

CppFileType::CppFileType(FileTypeHandler* handler)
    : FileType(
        QStringLiteral("C++ source file"), false, Edit, Edit, true, handler, cppFileTypeIcon())
{
}

HFileType::HFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("C include file"), false, Edit, Edit, true, handler, hFileTypeIcon())
{
}

AsmFileType::AsmFileType(FileTypeHandler* handler)
    : FileType(
        QStringLiteral("Assembly source file"), false, Edit, Edit, true, handler, asmFileTypeIcon())
{
}

IncFileType::IncFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("Assembly include file"), false, Edit, Edit, true, handler,
        incFileTypeIcon())
{
}
