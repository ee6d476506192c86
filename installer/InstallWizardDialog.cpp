#include "installer/InstallWizardDialog.h"

#include "installer/InstallApplication.h"

#include <QLabel>
#include <QVBoxLayout>

InstallWizardDialog::InstallWizardDialog(InstallApplication* application, const QString& title,
    const QString& subtitle, int buttonFlags, const QString& helpText, const QString& backText,
    const QString& nextText, const QString& cancelText)
    : pageLayout(new QVBoxLayout(this))
    , titleText(title)
    , subtitleText(subtitle)
    , help(helpText)
    , back(backText)
    , next(nextText)
    , cancel(cancelText)
    , flags(buttonFlags)
    , owner(application)
{
    pageLayout->setContentsMargins(14, 14, 14, 14);
}

void InstallWizardDialog::setTitle(const QString& title, const QString& subtitle)
{
    titleText = title;
    subtitleText = subtitle;
}

void InstallWizardDialog::setButtonFlags(int buttonFlags)
{
    if (buttonFlags == flags)
        return;
    flags = buttonFlags;
    emit stateChanged(this);
}

InstallTextDialog::InstallTextDialog(InstallApplication* application, const QString& title,
    const QString& subtitle, const QString& text, int buttonFlags, const QString& helpText,
    const QString& backText, const QString& nextText, const QString& cancelText)
    : InstallWizardDialog(
        application, title, subtitle, buttonFlags, helpText, backText, nextText, cancelText)
    , label(new QLabel(InstallApplication::expandMacros(text), this))
{
    label->setObjectName(QStringLiteral("text"));
    label->setWordWrap(true);
    pageLayout->addWidget(label);
    pageLayout->addStretch();
}

void InstallTextDialog::setText(const QString& text)
{
    label->setText(text);
}

QString InstallTextDialog::text() const
{
    return label->text();
}
