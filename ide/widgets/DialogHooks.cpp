#include "ide/widgets/DialogHooks.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>

namespace {

std::function<int(QDialog*)>& dialogRunner()
{
    static std::function<int(QDialog*)> runner;
    return runner;
}

std::function<QColor(const QColor&, QWidget*)>& colorChooser()
{
    static std::function<QColor(const QColor&, QWidget*)> chooser;
    return chooser;
}

std::function<QFont(bool*, const QFont&, QWidget*)>& fontChooser()
{
    static std::function<QFont(bool*, const QFont&, QWidget*)> chooser;
    return chooser;
}

std::function<QString(const FileChooserRequest&)>& fileChooser()
{
    static std::function<QString(const FileChooserRequest&)> chooser;
    return chooser;
}

} // namespace

int runModalDialog(QDialog* dialog)
{
    if (dialogRunner())
        return dialogRunner()(dialog);
    return dialog->exec();
}

void setModalDialogRunner(std::function<int(QDialog*)> runner)
{
    dialogRunner() = std::move(runner);
}

QColor chooseColor(const QColor& initial, QWidget* parent)
{
    if (colorChooser())
        return colorChooser()(initial, parent);
    return QColorDialog::getColor(initial, parent);
}

void setColorChooser(std::function<QColor(const QColor&, QWidget*)> chooser)
{
    colorChooser() = std::move(chooser);
}

QFont chooseFont(bool* ok, const QFont& initial, QWidget* parent)
{
    if (fontChooser())
        return fontChooser()(ok, initial, parent);
    return QFontDialog::getFont(ok, initial, parent);
}

void setFontChooser(std::function<QFont(bool*, const QFont&, QWidget*)> chooser)
{
    fontChooser() = std::move(chooser);
}

QString chooseFile(const FileChooserRequest& request)
{
    if (fileChooser())
        return fileChooser()(request);
    if (request.kind == FileChooserRequest::ExistingDirectory)
        return QFileDialog::getExistingDirectory(
            request.parent, request.caption, request.start, QFileDialog::ShowDirsOnly);
    if (request.kind == FileChooserRequest::SaveFile)
        return QFileDialog::getSaveFileName(
            request.parent, request.caption, request.start, request.filter);
    return QFileDialog::getOpenFileName(
        request.parent, request.caption, request.start, request.filter);
}

void setFileChooser(std::function<QString(const FileChooserRequest&)> chooser)
{
    fileChooser() = std::move(chooser);
}

namespace {

using TextAsker
    = std::function<QString(QWidget*, const QString&, const QString&, const QString&, bool*)>;

TextAsker& textAsker()
{
    static TextAsker asker;
    return asker;
}

} // namespace

QString askText(
    QWidget* parent, const QString& caption, const QString& label, const QString& text, bool* ok)
{
    if (textAsker())
        return textAsker()(parent, caption, label, text, ok);
    return QInputDialog::getText(parent, caption, label, QLineEdit::Normal, text, ok);
}

void setTextAsker(TextAsker asker)
{
    textAsker() = std::move(asker);
}
