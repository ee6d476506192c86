#pragma once

#include <QStatusBar>
#include <QToolButton>

enum StatusMessageKind {
    PlainMessage = 0,
    FindMessage = 1,
    NoteMessage = 2,
    WarningMessage = 3,
    ErrorMessage = 4
};

// The main window's status bar. Errors, warnings, notes and find results show as a
// coloured box with bold text, and a plain message arriving within the error display
// timeout does not paint over the box.
class VindleStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit VindleStatusBar(QWidget* parent = nullptr, const char* name = nullptr);

    QString lastText() const { return text; }
    int lastKind() const { return kind; }

public slots:
    void error(const QString& text);
    void warning(const QString& text);
    void note(const QString& text);
    void find(const QString& text);
    // Every message change passes here.
    void newText(const QString& text);

signals:
    void contextMenuRequested(const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void highlighted(int kind, const QString& text);

    QString text;
    int kind = PlainMessage;
};

// A tool button that tells when the pointer enters and leaves it.
class VindleToolButton : public QToolButton {
    Q_OBJECT

public:
    explicit VindleToolButton(QWidget* parent = nullptr, const char* name = nullptr);

signals:
    void entered();
    void left();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// A tool button that shows only its text, centred in the whole button.
class TextToolButton : public QToolButton {
    Q_OBJECT

public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
