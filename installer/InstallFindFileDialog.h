#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// Asks the user to point to what the installation cannot find: its source folder (a
// template naming $(SrcDir)), the destination folder ($(DestDir)) or a single file. For a
// folder the typed text goes into the macro at once, so the caller's template, expanded
// again, names the new place; for a file it becomes path().
class InstallFindFileDialog : public QDialog {
    Q_OBJECT
public:
    enum Kind { File = 0, SourceFolder = 1, DestinationFolder = 2 };

    InstallFindFileDialog(QWidget* parent, const QString& pathTemplate);

    QString path() const { return pathText; }
    Kind kind() const { return folderKind; }
    QLineEdit* lineEdit() const { return edit; }

public slots:
    void onOk();
    void onCancel();
    void onBrowse();
    void textChanged(const QString& text);

private:
    QLineEdit* edit = nullptr;
    Kind folderKind = File;
    QString pathText;
};
