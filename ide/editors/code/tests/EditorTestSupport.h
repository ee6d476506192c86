#pragma once

#include "ide/editors/code/CodeEdit.h"

#include <QApplication>
#include <QImage>
#include <QPoint>
#include <QTest>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QCodeBufferPosition& position, std::ostream* out)
{
    *out << '(' << position.line << ", " << position.column << ')';
}

// An editor shown in a window of its own with the keyboard focus, holding the text.
// With visibleLines > 0 the window is sized to show that many lines.
inline std::unique_ptr<CodeEdit> makeEditor(
    const QString& text, int visibleLines = 20, int width = 640)
{
    auto editor = std::make_unique<CodeEdit>();
    editor->setText(text);
    editor->resize(width, visibleLines * editor->lineHeight() + 16);
    editor->show();
    QApplication::setActiveWindow(editor.get());
    editor->setFocus();
    QApplication::processEvents();
    return editor;
}

// The widget pixel of a text position's cell, one pixel inside its top-left corner.
inline QPoint cellPoint(const CodeEdit& editor, int line, int column)
{
    return QPoint(editor.marginWidth() + (column - editor.leftColumn()) * editor.charWidth() + 1,
        (line - editor.topLine()) * editor.lineHeight() + 1);
}

inline QImage grabEditor(CodeEdit& editor)
{
    QApplication::processEvents();
    return editor.grab().toImage();
}
