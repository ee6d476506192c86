#pragma once

#include "ide/widgets/TextLogWidget.h"

#include <QColor>

// The build log's text: tool output and messages appended as they come, coloured by the
// escape sequences they carry.
class OutputLog : public TextLogWidget {
    Q_OBJECT

public:
    explicit OutputLog(QWidget* parent = nullptr, const char* name = nullptr);

public slots:
    void append(const QString& text);
    // Every caller passes black; the text's own escape sequences give its colours.
    void append(const QString& text, QColor colour);
};
