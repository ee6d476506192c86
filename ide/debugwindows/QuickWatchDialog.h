#pragma once

#include "ide/debugwindows/WatchWindow.h"

#include <QDialog>

class QLineEdit;

// The list of the quick watch: one expression evaluated at a fixed source position.
class QuickWatchVariableView : public WatchVariableView {
    Q_OBJECT

public:
    QuickWatchVariableView(QWidget* parent, const QString& fileName, int line);

    // Rebuilds the list from scratch for the expression; a failure shows as one row with
    // the reason.
    void showExpression(const QString& text);
    QString expression() const { return shown; }

    void assignValue(VariableViewItem* row, const DebugValue& value) override;
    void refresh(VariableViewItem* ignored = nullptr) override;

private:
    QString shown;
    QString fileName;
    int line;
};

// A small dialog in which the user evaluates one expression at a source position.
class QuickWatchDialog : public QDialog {
    Q_OBJECT

public:
    QuickWatchDialog(QWidget* parent, const QString& fileName, int line);

    void setExpression(const QString& text);
    QuickWatchVariableView* variableView() const { return view; }
    QLineEdit* expressionLine() const { return expressionEdit; }

public slots:
    void updateExpression();

private:
    QuickWatchVariableView* view;
    QLineEdit* expressionEdit;
};
