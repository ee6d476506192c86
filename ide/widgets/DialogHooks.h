#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

// Every modal box and standard chooser of the kit runs through these calls. Without an
// installed answer the toolkit's own modal loop or chooser runs; a test (or a scripted
// run) installs an answer and is never left waiting in a modal loop. Installing an empty
// function restores the toolkit's behaviour.

// Runs the dialog modally and returns its result. An installed runner gets the dialog
// unshown, does with it what a user would (show it, press keys, click, close) and returns
// what the modal loop would have: normally the dialog's result. The dialog is first made
// wide enough for its caption (fitCaption).
int runModalDialog(QDialog* dialog);
void setModalDialogRunner(std::function<int(QDialog*)> runner);

// The standard colour chooser, starting at the colour; an invalid colour when cancelled.
QColor chooseColor(const QColor& initial, QWidget* parent);
void setColorChooser(std::function<QColor(const QColor& initial, QWidget* parent)> chooser);

// The standard font chooser, starting at the font; ok tells whether the user confirmed.
QFont chooseFont(bool* ok, const QFont& initial, QWidget* parent);
void setFontChooser(std::function<QFont(bool* ok, const QFont& initial, QWidget* parent)> chooser);

// The standard file and directory choosers; an empty text when cancelled.
struct FileChooserRequest {
    enum Kind { OpenFile, ExistingDirectory, SaveFile };
    Kind kind = OpenFile;
    QWidget* parent = nullptr;
    QString caption;
    QString start;
    // For OpenFile and SaveFile.
    QString filter;
};
QString chooseFile(const FileChooserRequest& request);
void setFileChooser(std::function<QString(const FileChooserRequest&)> chooser);

// The width a window needs for the title bar that the window manager draws over it to show
// its caption whole: the caption in the bold application font beside the window's icon and
// its three buttons, each about as wide as the bar is high.
int captionWidth(const QWidget* window);
// Widens a window narrower than its caption needs; a window of fixed width keeps it fixed,
// at the new width.
void fitCaption(QWidget* window);

// The standard one-line text prompt; ok tells whether the user confirmed.
QString askText(
    QWidget* parent, const QString& caption, const QString& label, const QString& text, bool* ok);
void setTextAsker(std::function<QString(QWidget* parent, const QString& caption,
        const QString& label, const QString& text, bool* ok)>
        asker);

// The standard prompt for a whole number between minimum and maximum; ok tells whether the
// user confirmed.
int askInteger(QWidget* parent, const QString& caption, const QString& label, int value,
    int minimum, int maximum, int step, bool* ok);
