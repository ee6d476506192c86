#pragma once

#include <QObject>
#include <QString>

class QPixmap;
struct DiagnosticData;

// Where Find in Files lists what it finds: the two result panes of the Output window,
// numbered 1 and 2, which the tool windows make as build logs. The flags are
// the build log's: 0x100 bold, 0x200 underlined, 0x400 fixed pitch, 0x2000 scrolled into
// view.
class FindFilesOutput {
public:
    virtual ~FindFilesOutput() = default;

    // Makes the pane on first use and registers it with the main window, raises it in the
    // Output window and shows that window.
    virtual void showPane(int pane) = 0;
    virtual void clear(int pane) = 0;
    // Opens a group under the current one; it becomes the current group.
    virtual void beginGroup(int pane, const QString& title, int flags) = 0;
    // Closes the current group; nothing when none is open.
    virtual void endGroup(int pane) = 0;
    // Removes the current group with its rows.
    virtual void cancelGroup(int pane) = 0;
    virtual void setGroupPixmap(int pane, const QPixmap& pixmap) = 0;
    virtual void addResult(int pane, const DiagnosticData& result, int flags) = 0;
    virtual void addSuccess(int pane, const QString& text, int flags) = 0;
    virtual void addError(int pane, const QString& text, int flags) = 0;
};

// "F&ind in Files 1" and "Find in Files &2": the panes' names in the Output window.
inline QString findFilesPaneName(int pane)
{
    return pane == 2 ? QObject::tr("Find in Files &2") : QObject::tr("F&ind in Files 1");
}
