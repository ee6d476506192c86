/*
 * Puts a replaceable function in front of each modal dialog and standard chooser. Each hook is a
 * static std::function reached through an accessor that returns a reference: the setter assigns to
 * it, and the asking call tests it and falls back to Qt when it is empty. askText and askInteger
 * build their own input dialog and pass it to runModalDialog, so the dialog runner covers them as
 * well. The hooks are shared by the whole process and stay installed until replaced.
 */
#include "ide/widgets/DialogHooks.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>

namespace {

// The static inside the function is constructed on first use, so a hook can be installed at any
// moment, even during static initialisation elsewhere.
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

int captionWidth(const QWidget* window)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const int bar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // With a caption 200 pixels wide and a bar 20 high this gives 200 + 80 + 16 = 296.
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + 4 * bar + 16;
}

void fitCaption(QWidget* window)
{
    if (!window || window->windowTitle().isEmpty())
        return;
    // The style may change fonts and metrics when it polishes the window, so this comes before
    // anything is measured.
    window->ensurePolished();
    const int needed = captionWidth(window);
    // A dialog builds its layout when first asked for its size. A layout may set the
    // window's least width itself each time it is laid out: the room goes into the layout.
    if (window->minimumSizeHint().width() < needed)
        if (QLayout* layout = window->layout()) {
            // The layout adds its margins around the spacer, so they are taken off: for 300 pixels
            // and margins of 11 on both sides the spacer is 278 wide. Its height is 0.
            const QMargins margins = layout->contentsMargins();
            layout->addItem(new QSpacerItem(needed - margins.left() - margins.right(), 0,
                QSizePolicy::Fixed, QSizePolicy::Fixed));
        }
    if (window->minimumWidth() >= needed)
        return;
    // Equal least and greatest widths mean a fixed width, and both must move together. A window
    // with a layout and no least width of its own gets none here, because the spacer already
    // carries the demand.
    if (window->minimumWidth() > 0 && window->minimumWidth() == window->maximumWidth())
        window->setFixedWidth(needed);
    else if (window->minimumWidth() > 0 || !window->layout())
        window->setMinimumWidth(needed);
}

int runModalDialog(QDialog* dialog)
{
    // Done before the hook is tested, so an installed runner sees the same widened dialog a user
    // would.
    fitCaption(dialog);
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

// ok is handed on untouched, so an installed chooser has to set it itself.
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
    // The filter has no meaning for a directory and is not passed on.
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

// An installed asker answers without any dialog being built; otherwise the dialog still goes
// through runModalDialog and its runner. A cancel returns a null string, so ok, which may be null,
// is what tells it from an empty text the user confirmed.
QString askText(
    QWidget* parent, const QString& caption, const QString& label, const QString& text, bool* ok)
{
    if (textAsker())
        return textAsker()(parent, caption, label, text, ok);
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(text);
    const bool accepted = runModalDialog(&dialog) == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog.textValue() : QString();
}

// There is no asker of its own here: a scripted answer comes through the dialog runner. A cancel
// returns the value passed in, so a caller that ignores ok keeps its old number.
int askInteger(QWidget* parent, const QString& caption, const QString& label, int value,
    int minimum, int maximum, int step, bool* ok)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::IntInput);
    // The range goes in before the value, because a spin box cuts a value to the range in force at
    // that moment.
    dialog.setIntRange(minimum, maximum);
    dialog.setIntStep(step);
    dialog.setIntValue(value);
    const bool accepted = runModalDialog(&dialog) == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog.intValue() : value;
}

void setTextAsker(TextAsker asker)
{
    textAsker() = std::move(asker);
}
