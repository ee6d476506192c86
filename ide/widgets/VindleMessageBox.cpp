/*
 * Builds, sizes and answers a dialog of one to three buttons whose children are placed by hand,
 * without a layout. The constructor turns the button specifiers into codes, flag indices and push
 * buttons. adjustSize measures the contents and resizeEvent places them with the same border and
 * spacing, so a change to one needs the matching change in the other. Clicks and the keys that
 * stand for a button end in buttonClicked, which stores the check box state where it applies and
 * finishes with the button's code. Closing the window bypasses that slot and reports the escape
 * button's code instead.
 */
#include "ide/widgets/VindleMessageBox.h"

#include "core/PropertyValue.h"
#include "ide/widgets/DialogHooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// Indexed by button code, so the order must follow the Button enum from Ok (1) to NoAll (9); the
// null entry stands for NoButton. The texts are only marked here and get translated when a button
// is made.
const char* const buttonTexts[] = {
    nullptr,
    QT_TRANSLATE_NOOP("VindleMessageBox", "OK"),
    QT_TRANSLATE_NOOP("VindleMessageBox", "Cancel"),
    QT_TRANSLATE_NOOP("VindleMessageBox", "&Yes"),
    QT_TRANSLATE_NOOP("VindleMessageBox", "&No"),
    QT_TRANSLATE_NOOP("VindleMessageBox", "&Abort"),
    QT_TRANSLATE_NOOP("VindleMessageBox", "&Retry"),
    QT_TRANSLATE_NOOP("VindleMessageBox", "&Ignore"),
    QT_TRANSLATE_NOOP("VindleMessageBox", "Yes to &All"),
    QT_TRANSLATE_NOOP("VindleMessageBox", "N&o to All"),
};

} // namespace

VindleMessageBoxLabel::VindleMessageBoxLabel(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("messageBoxText"));
    // Leading rather than left, so that the text starts at the right in right-to-left languages.
    setAlignment(Qt::AlignLeading | Qt::AlignTop);
}

VindleMessageBox::VindleMessageBox(const QString& caption, const QString& text, Icon icon,
    int button0, int button1, int button2, PropertyValue* dontAskSetting, QWidget* parent,
    const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent,
        flags | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , dontAsk(dontAskSetting)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    // Both labels must exist before setText and setIcon below write to them.
    label = new VindleMessageBoxLabel(this);
    iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("icon"));
    setUpButtons(button0, button1, button2);
    setWindowTitle(caption);
    setText(text);
    setIcon(icon);
}

VindleMessageBox::~VindleMessageBox() = default;

// Splits each specifier into a code and flags, then makes the buttons in a second pass. Yes |
// Default, for example, is 0x103: the mask leaves code 3 and the flag sets defaultIndex. Slot 0
// always ends up with a code, so the box has at least one button.
void VindleMessageBox::setUpButtons(int button0, int button1, int button2)
{
    // A gap in the row, such as a third button without a second, drops all three specifiers; the
    // loop below then turns the zero in slot 0 into a single OK button.
    if ((button2 && !button1) || ((button1 || button2) && !button0)) {
        qWarning("VindleMessageBox: Inconsistent button parameters");
        button0 = button1 = button2 = 0;
    }
    const int specifiers[3] = { button0, button1, button2 };
    for (int i = 0; i < 3; ++i) {
        const int specifier = specifiers[i];
        if (specifier & Default) {
            if (defaultIndex >= 0)
                qWarning("VindleMessageBox: There can be at most one default button");
            else
                defaultIndex = i;
        }
        if (specifier & Escape) {
            if (escapeIndex >= 0)
                qWarning("VindleMessageBox: There can be at most one escape button");
            else
                escapeIndex = i;
        }
        int code = specifier & ButtonMask;
        if (code == 0 && i == 0) {
            code = Ok;
        } else if (code < 0 || code > NoAll) {
            // A code above NoAll would index past the end of buttonTexts; 10, for example, becomes
            // OK.
            qWarning("VindleMessageBox: Invalid button specifier");
            code = Ok;
        } else if (i > 0 && code != 0 && codes[i - 1] == 0) {
            // The first check sees whole specifiers, this one sees codes: a second specifier of
            // Default alone is not zero but has code 0, so a third button after it is dropped
            // here.
            qWarning("VindleMessageBox: Inconsistent button parameters; button %d defined but "
                     "not button %d",
                i + 1, i);
            code = 0;
        }
        codes[i] = code;
        if (code != 0) {
            ++buttonCount;
            // With several flagged buttons the first one counts, as in warningWithDontAsk.
            if ((specifier & DontAskAnswer) && dontAskIndex < 0)
                dontAskIndex = i;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (codes[i] == 0)
            continue;
        auto* button = new QPushButton(
            QCoreApplication::translate("VindleMessageBox", buttonTexts[codes[i]]), this);
        // Object names count from 1 while the arrays count from 0: buttons[0] is "button1".
        button->setObjectName(QStringLiteral("button%1").arg(i + 1));
        button->setAutoDefault(true);
        button->setFocusPolicy(Qt::StrongFocus);
        if (i == defaultIndex) {
            button->setDefault(true);
            button->setFocus();
        }
        connect(button, &QPushButton::clicked, this, &VindleMessageBox::buttonClicked);
        buttons[i] = button;
    }
    // The check box exists exactly when there is a setting, which is why buttonClicked may use it
    // after testing only dontAsk.
    if (dontAsk)
        checkBox = new QCheckBox(tr("&Don't show this dialog again"), this);
    resizeButtons();
}

// Gives all buttons one common size, the largest width and the largest height among their hints:
// 75x25 and 90x23 give 90x25. The layout code counts on this and multiplies one width by
// buttonCount.
void VindleMessageBox::resizeButtons()
{
    QSize size;
    for (QPushButton* button : buttons) {
        if (button)
            size = size.expandedTo(button->sizeHint());
    }
    buttonSize = size;
    for (QPushButton* button : buttons) {
        if (button)
            button->resize(buttonSize);
    }
}

// Half a button's height less the style's default-button indicator, or 10 when nothing positive
// remains. A height of 25 and an indicator of 0 give 12.
int VindleMessageBox::border() const
{
    const int b = buttonSize.height() / 2 - style()->pixelMetric(QStyle::PM_ButtonDefaultIndicator);
    return b > 0 ? b : 10;
}

int VindleMessageBox::buttonSpacing() const
{
    // The wider spacing of the Motif look has no counterpart among this toolkit's styles.
    return 7;
}

QString VindleMessageBox::text() const
{
    return label->text();
}

// Changes the label only. A box that already has its size keeps it until adjustSize is called.
void VindleMessageBox::setText(const QString& text)
{
    label->setText(text);
}

void VindleMessageBox::setIcon(Icon icon)
{
    iconCode = icon;
    QStyle::StandardPixmap which;
    switch (icon) {
    case Information:
    // A question shares the information picture, but icon() still answers Question.
    case Question:
        which = QStyle::SP_MessageBoxInformation;
        break;
    case Warning:
        which = QStyle::SP_MessageBoxWarning;
        break;
    case Critical:
        which = QStyle::SP_MessageBoxCritical;
        break;
    default:
        // Without a pixmap the layout reserves no icon column, and the text starts at the border.
        iconLabel->setPixmap(QPixmap());
        return;
    }
    iconLabel->setPixmap(QApplication::style()->standardPixmap(which, nullptr, this));
}

QPixmap VindleMessageBox::iconPixmap() const
{
    return iconLabel->pixmap();
}

void VindleMessageBox::setIconPixmap(const QPixmap& pixmap)
{
    iconLabel->setPixmap(pixmap);
    // A picture of the caller's own belongs to none of the standard icons, so icon() answers
    // NoIcon from here on.
    iconCode = NoIcon;
}

Qt::TextFormat VindleMessageBox::textFormat() const
{
    return label->textFormat();
}

void VindleMessageBox::setTextFormat(Qt::TextFormat format)
{
    label->setTextFormat(format);
}

int VindleMessageBox::buttonCode(int index) const
{
    return index >= 0 && index < 3 ? codes[index] : 0;
}

QPushButton* VindleMessageBox::button(int index) const
{
    return index >= 0 && index < 3 ? buttons[index] : nullptr;
}

void VindleMessageBox::buttonClicked()
{
    int index = -1;
    for (int i = 0; i < 3; ++i) {
        // The null test keeps an empty slot from matching when there is no sender.
        if (buttons[i] && buttons[i] == sender())
            index = i;
    }
    if (index < 0)
        return;
    // The answer is remembered only with the button whose answer later calls give in the
    // user's place: remembering any other reply would make them answer the opposite.
    if (dontAsk && index == dontAskIndex)
        dontAsk->setValue(checkBox->checkState() != Qt::Unchecked);
    // Codes of real buttons are never 0, so a result of 0 means that no button was used;
    // closeEvent relies on this.
    done(codes[index]);
}

// Adds up the contents and fixes the result as the minimum size too. With two 75x25 buttons, a
// border of 12, a 200x40 text and a 32x32 icon, the height is 25 + 40 + 36 = 101, above the icon's
// least of 93. The width is the larger of the 157 wide row and 200 + 44, plus 24 for the borders:
// 268.
void VindleMessageBox::adjustSize()
{
    // Style and font must be applied first, or the size hints read below would be those of an
    // unpolished widget.
    ensurePolished();
    resizeButtons();
    label->adjustSize();
    const int lw = label->width();
    // An empty text takes neither a height nor the border that would separate it from the buttons.
    const int lh = label->text().isEmpty() ? 0 : label->height();
    const int bw = buttonSize.width();
    const int bh = buttonSize.height();
    const int b = border();
    const int rowWidth = buttonCount * bw + (buttonCount - 1) * buttonSpacing();
    int h = lh > 0 ? bh + lh + 3 * b : bh + 2 * b;
    if (checkBox) {
        checkBox->adjustSize();
        h += checkBox->height() + b;
    }
    int leftMargin = 0;
    if (!iconLabel->pixmap().isNull() && iconLabel->pixmap().width() > 0) {
        iconLabel->adjustSize();
        leftMargin = iconLabel->width() + b;
        const int least = iconLabel->height() + 3 * b + bh;
        if (h < least)
            h = least;
    }
    int w = std::max(rowWidth, lw + leftMargin);
    if (checkBox)
        w = std::max(w, checkBox->width());
    w += 2 * b;
    if (QScreen* shown = screen())
        w = std::min(w, shown->geometry().width());
    resize(w, h);
    setMinimumSize(w, h);
}

// Measures only while no size was set. A caller's own resize is respected, and since adjustSize
// itself resizes, showing the box again does not measure it anew.
void VindleMessageBox::setVisible(bool visible)
{
    if (visible && !testAttribute(Qt::WA_Resized))
        adjustSize();
    QDialog::setVisible(visible);
}

// Places the children for the current size. In the 268x101 example of adjustSize the text lands at
// (56, 12) with 200x40, and the buttons at x 55 and 137, y 64.
void VindleMessageBox::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int b = border();
    const int bw = buttonSize.width();
    const int bh = buttonSize.height();
    const int w = width();
    const int h = height();
    iconLabel->adjustSize();
    iconLabel->move(b, b);
    const bool hasIcon = !iconLabel->pixmap().isNull() && iconLabel->pixmap().width() > 0;
    const int leftMargin = hasIcon ? iconLabel->width() + b : 0;
    label->setGeometry(b + leftMargin, b, w - 2 * b - leftMargin, h - 3 * b - bh);
    if (checkBox) {
        const int ch = checkBox->sizeHint().height();
        checkBox->setGeometry(b, h - 2 * b - bh - ch, w - 2 * b, ch);
    }
    const int spacing = buttonSpacing();
    const int extra = w - buttonCount * bw - (buttonCount - 1) * spacing - 2 * b;
    // Half of the width left over goes before the first button, which centres the row.
    int x = extra / 2 + b;
    for (QPushButton* button : buttons) {
        if (!button)
            continue;
        button->move(x, h - b - bh);
        x += bw + spacing;
    }
}

void VindleMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && escapeIndex >= 0 && buttons[escapeIndex]) {
        // Clicking the button instead of calling done directly sends the key through buttonClicked
        // like a mouse click. Without an escape button QDialog handles the key and rejects.
        buttons[escapeIndex]->animateClick();
        event->accept();
        return;
    }
    // Lets a mnemonic work without Alt: "&Yes" yields Alt+Y, of which only the key Y is compared.
    // The button's current text is read, so translated mnemonics work too. Presses with Alt are
    // left to the toolkit's own shortcut handling.
    if (!(event->modifiers() & Qt::AltModifier)) {
        const int key = event->key();
        for (QObject* child : children()) {
            auto* button = qobject_cast<QPushButton*>(child);
            if (!button)
                continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
            if (!mnemonic.isEmpty() && mnemonic[0].key() == key) {
                button->animateClick();
                event->accept();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void VindleMessageBox::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    // Has to follow the base call, which rejects the dialog and so sets the result to 0. With
    // Cancel | Escape the caller then gets 2; without an escape button it stays 0.
    if (result() == 0 && escapeIndex >= 0)
        setResult(codes[escapeIndex]);
}

int VindleMessageBox::warningWithDontAsk(QWidget* parent, const QString& caption,
    const QString& text, int button0, int button1, int button2, PropertyValue* setting)
{
    if (setting && setting->toBool()) {
        for (int specifier : { button0, button1, button2 }) {
            // The flags are masked off, so Yes | DontAskAnswer (0x403) answers 3, just as a click
            // on that button would.
            if (specifier & DontAskAnswer)
                return specifier & ButtonMask;
        }
        return 0;
    }
    // The box may be deleted on closing while the modal call still runs. The guarded pointer turns
    // null then, and only a box that is still alive is deleted below.
    QPointer<VindleMessageBox> box = new VindleMessageBox(caption, text, Warning, button0, button1,
        button2, setting, parent, "qt_msgbox_warning", true);
    box->setAttribute(Qt::WA_DeleteOnClose);
    const int reply = runModalDialog(box);
    if (box)
        box->deleteLater();
    return reply;
}
