#include "ide/settings/ConfirmDialog.h"

#include "core/PropertyValue.h"
#include "ide/widgets/DialogHooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

ConfirmDialog::ConfirmDialog(const QString& caption, const QString& text, const QString& checkText,
    PropertyValue* setting, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , setting_(setting)
{
    setModal(true);
    setWindowTitle(caption);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(4);

    auto* questionRow = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardPixmap(QStyle::SP_MessageBoxWarning));
    questionRow->addWidget(picture);
    auto* question = new QLabel(text, this);
    question->setObjectName(QStringLiteral("confirm-dialog-text"));
    question->setTextFormat(Qt::AutoText);
    question->setWordWrap(true);
    question->setAlignment(Qt::AlignCenter);
    questionRow->addWidget(question, 1);
    layout->addLayout(questionRow);
    layout->addSpacing(10);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* yes = new QPushButton(tr("&Yes"), this);
    yes->setObjectName(QStringLiteral("confirm-dialog-yes"));
    yes->setDefault(true);
    connect(yes, &QPushButton::clicked, this, &ConfirmDialog::yesClicked);
    buttons->addWidget(yes);
    buttons->addSpacing(4);
    auto* no = new QPushButton(tr("&No"), this);
    no->setObjectName(QStringLiteral("confirm-dialog-no"));
    connect(no, &QPushButton::clicked, this, &ConfirmDialog::noClicked);
    buttons->addWidget(no);
    buttons->addStretch();
    layout->addLayout(buttons);

    if (setting_) {
        checkBox_ = new QCheckBox(checkText, this);
        checkBox_->setChecked(setting_->toBool());
        connect(checkBox_, &QCheckBox::stateChanged, this, &ConfirmDialog::stateChanged);
        layout->addWidget(checkBox_);
    }

    setFixedWidth(300);
    setFixedHeight(sizeHint().height());
}

bool ConfirmDialog::confirm(const QString& caption, const QString& text, const QString& checkText,
    PropertyValue* setting, QWidget* parent)
{
    if (setting && !setting->toBool())
        return true;
    auto dialog = std::make_unique<ConfirmDialog>(caption, text, checkText, setting, parent);
    return runModalDialog(dialog.get()) == QDialog::Accepted;
}

bool ConfirmDialog::confirm(
    const QString& caption, const QString& text, PropertyValue* setting, QWidget* parent)
{
    return confirm(caption, text, tr("Display this warning next time"), setting, parent);
}

void ConfirmDialog::yesClicked()
{
    done(QDialog::Accepted);
}

void ConfirmDialog::noClicked()
{
    done(QDialog::Rejected);
}

void ConfirmDialog::stateChanged(int state)
{
    // The choice sticks at once, whatever the answer turns out to be.
    setting_->setValue(state != 0);
}

void ConfirmDialog::showEvent(QShowEvent* event)
{
    QApplication::beep();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
    }
    QDialog::showEvent(event);
}
