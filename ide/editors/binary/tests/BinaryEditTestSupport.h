#pragma once

#include "ide/editors/binary/BinaryEdit.h"
#include "ide/editors/binary/FileBinaryEdit.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray readBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a tool and returns its standard output; exit code in *code.
inline QByteArray runTool(const QString& program, const QStringList& arguments, int* code = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (code)
        *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

// "xxd -p" of a file: the bytes as plain hexadecimal, one text.
inline QString xxdPlain(const QString& name)
{
    return QString::fromLatin1(runTool(QStringLiteral("xxd"), { QStringLiteral("-p"), name }))
        .remove(QLatin1Char('\n'));
}

// Whether cmp finds the two files equal.
inline bool cmpEqual(const QString& a, const QString& b)
{
    int code = -1;
    runTool(QStringLiteral("cmp"), { a, b }, &code);
    return code == 0;
}

// An editor on the file (empty: a new document), shown with the focus and 20 lines high.
inline std::unique_ptr<BinaryEdit> openEditor(const QString& name, int lines = 20)
{
    auto editor = std::make_unique<BinaryEdit>(nullptr, "binary", Qt::WindowFlags(), Path());
    if (!name.isEmpty())
        editor->load(Path(name));
    const int lh = editor->fontMetrics().height();
    editor->resize(720, lines * lh + 2 * editor->frameWidth());
    editor->show();
    QApplication::setActiveWindow(editor.get());
    editor->setFocus();
    QApplication::processEvents();
    return editor;
}
