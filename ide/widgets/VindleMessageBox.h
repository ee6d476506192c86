#pragma once

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QString>

class PropertyValue;
class QCheckBox;
class QPushButton;

// The text of a message box.
class VindleMessageBoxLabel : public QLabel {
    Q_OBJECT

public:
    explicit VindleMessageBoxLabel(QWidget* parent);
};

// A modal question or notice with an icon, a text and up to three buttons. Given a
// Boolean setting, it also offers "&Don't show this dialog again", and
// warningWithDontAsk then answers without asking once the user ticked it.
class VindleMessageBox : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(Icon icon READ icon WRITE setIcon)
    Q_PROPERTY(QPixmap iconPixmap READ iconPixmap WRITE setIconPixmap)
    Q_PROPERTY(Qt::TextFormat textFormat READ textFormat WRITE setTextFormat)

public:
    enum Icon { NoIcon = 0, Information = 1, Warning = 2, Critical = 3, Question = 4 };
    Q_ENUM(Icon)

    // A button specifier is a button code in its low 8 bits plus any of the flags.
    enum Button {
        NoButton = 0,
        Ok = 1,
        Cancel = 2,
        Yes = 3,
        No = 4,
        Abort = 5,
        Retry = 6,
        Ignore = 7,
        YesAll = 8,
        NoAll = 9,
        ButtonMask = 0xff,
        Default = 0x100,
        Escape = 0x200,
        DontAskAnswer = 0x400,
    };

    VindleMessageBox(const QString& caption, const QString& text, Icon icon, int button0,
        int button1, int button2, PropertyValue* dontAskSetting = nullptr,
        QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
        Qt::WindowFlags flags = {});
    ~VindleMessageBox() override;

    // Asks unless the setting is on; then answers the code of the button flagged
    // DontAskAnswer (0 when none is) without showing anything.
    static int warningWithDontAsk(QWidget* parent, const QString& caption, const QString& text,
        int button0, int button1, int button2, PropertyValue* setting);

    QString text() const;
    void setText(const QString& text);
    Icon icon() const { return iconCode; }
    void setIcon(Icon icon);
    QPixmap iconPixmap() const;
    void setIconPixmap(const QPixmap& pixmap);
    Qt::TextFormat textFormat() const;
    void setTextFormat(Qt::TextFormat format);

    // The code of the button with the index (0 to 2), 0 when absent.
    int buttonCode(int index) const;
    QPushButton* button(int index) const;
    QCheckBox* dontAskCheckBox() const { return checkBox; }

    // Sizes the box around its text, icon, check box and button row.
    void adjustSize();
    void setVisible(bool visible) override;

private slots:
    void buttonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setUpButtons(int button0, int button1, int button2);
    void resizeButtons();
    int border() const;
    int buttonSpacing() const;

    VindleMessageBoxLabel* label = nullptr;
    int buttonCount = 0;
    Icon iconCode = NoIcon;
    QLabel* iconLabel = nullptr;
    int codes[3] = { 0, 0, 0 };
    // The index of the button flagged DontAskAnswer, -1 when none is.
    int dontAskIndex = -1;
    int defaultIndex = -1;
    int escapeIndex = -1;
    QPushButton* buttons[3] = { nullptr, nullptr, nullptr };
    QSize buttonSize;
    QCheckBox* checkBox = nullptr;
    PropertyValue* dontAsk = nullptr;
};
