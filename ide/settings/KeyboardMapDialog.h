#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QTreeWidget;

// Every command of the main window with its keys and description, and an HTML table of
// them on request.
class KeyboardMapDialog : public QDialog {
    Q_OBJECT
public:
    // The commands are read from the parent's children, once.
    explicit KeyboardMapDialog(QWidget* parent);

    // The report opener gets the finished HTML text; the main window puts it into a new,
    // unsaved editor document. Without one, Report only closes the dialog.
    void setReportOpener(std::function<void(const QString& report)> opener);

    // The HTML table of the list, in display order.
    QString reportText() const;

    QTreeWidget* commandList = nullptr;

public slots:
    void generateReport();

private:
    std::function<void(const QString&)> reportOpener;
};
