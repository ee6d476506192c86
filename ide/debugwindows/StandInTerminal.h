#pragma once

#include "target/debugio/DebugIOTerminal.h"

#include <QPlainTextEdit>

// The "Debug I/O Terminal" until the terminal window with typed input joins the layer:
// it shows the program's output and has no input to give.
class StandInTerminal : public QPlainTextEdit, public DebugIOTerminal {
    Q_OBJECT

public:
    explicit StandInTerminal(QWidget* parent);

    void writeOutput(const QString& text) override;
    bool hasInput() const override { return false; }
    int completeLineCount() const override { return 0; }
    void readChar(QChar& c) override { c = QChar(); }
    QString readLine() override { return QString(); }
};
