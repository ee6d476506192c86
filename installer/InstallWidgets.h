#pragma once

#include <QPushButton>
#include <QSizePolicy>
#include <QWidget>

// The small widgets of the wizard frame and its pages.

// Every button of the installer has the same width.
class InstallPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit InstallPushButton(const QString& text, QWidget* parent = nullptr);
};

// A sunken line two pixels high.
class InstallSeparator : public QWidget {
    Q_OBJECT
public:
    explicit InstallSeparator(QWidget* parent = nullptr);
};

// A gap or a stretch that a layout takes as a widget.
class InstallSpacer : public QWidget {
    Q_OBJECT
public:
    InstallSpacer(int width, int height, QSizePolicy::Policy horizontal,
        QSizePolicy::Policy vertical, QWidget* parent = nullptr);
};
