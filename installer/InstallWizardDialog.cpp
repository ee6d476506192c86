/*
 * Holds what a wizard page tells the frame, and builds the page that shows one scrolling text. The
 * frame reads the stored texts and flags when it refreshes; of the setters here, setButtonFlags()
 * alone asks for that refresh. Derived pages put their content into pageLayout, which the base
 * constructor has already made.
 */
#include "installer/InstallWizardDialog.h"

#include "installer/InstallApplication.h"

#include <QLabel>
#include <QScrollArea>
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
    // Unchanged flags send no signal, so a title set just before would wait for another refresh.
    if (buttonFlags == flags)
        return;
    // Stored before the signal, because a directly connected frame reads buttonFlags() during the
    // emit.
    flags = buttonFlags;
    emit stateChanged(this);
}

InstallTextDialog::InstallTextDialog(InstallApplication* application, const QString& title,
    const QString& subtitle, const QString& text, int buttonFlags, const QString& helpText,
    const QString& backText, const QString& nextText, const QString& cancelText)
    : InstallWizardDialog(
        application, title, subtitle, buttonFlags, helpText, backText, nextText, cancelText)
    , area(new QScrollArea(this))
{
    // A text longer than the page (a result page's remarks, with the paths and commands
    // they quote) scrolls rather than being cut at the page's foot.
    area->setObjectName(QStringLiteral("text-area"));
    area->setFrameShape(QFrame::NoFrame);
    // The content follows the area's width, which lets the label wrap its words to the page.
    area->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(InstallApplication::expandMacros(text), content);
    label->setObjectName(QStringLiteral("text"));
    label->setWordWrap(true);
    column->addWidget(label);
    column->addStretch();
    // The content was made without a parent; the scroll area takes ownership of it here.
    area->setWidget(content);
    pageLayout->addWidget(area);
}

void InstallTextDialog::setText(const QString& text)
{
    label->setText(text);
}

QString InstallTextDialog::text() const
{
    // Gives the text as shown, with the constructor's macros already expanded.
    return label->text();
}
