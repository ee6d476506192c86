#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QPathListEdit;

// A dialog that edits one property value as text.
class PropertyEditor : public QDialog {
    Q_OBJECT

public:
    explicit PropertyEditor(QWidget* parent = nullptr, const char* name = nullptr,
        bool modal = false, Qt::WindowFlags flags = {});

    virtual void setValue(const QString& text) { valueText = text; }
    virtual QString value() const { return valueText; }

private:
    QString valueText;
};

// The dialog editor of a ';'-separated list of paths: one path a line.
class PropertyPathEditDialog : public PropertyEditor {
    Q_OBJECT

public:
    explicit PropertyPathEditDialog(QWidget* parent = nullptr);

    void setPaths(const QStringList& paths);
    QStringList paths() const;
    QPathListEdit* pathListEdit() const { return pathEdit; }

private:
    QPathListEdit* pathEdit;
};
