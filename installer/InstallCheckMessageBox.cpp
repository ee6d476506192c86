#include "installer/InstallCheckMessageBox.h"

#include "installer/InstallApplication.h"
#include "installer/InstallDialogs.h"
#include "installer/InstallImages.h"
#include "installer/InstallWidgets.h"
#include "installer/InstallWizard.h"

#include "core/ProcessUtils.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

struct ButtonEntry {
    int bit;
    const char* label;
};

const ButtonEntry buttonTable[] = {
    { InstallButtonYes, "&Yes" },
    { InstallButtonYesToAll, "Yes to &All" },
    { InstallButtonOk, "&OK" },
    { InstallButtonRetry, "&Retry" },
    { InstallButtonNo, "&No" },
    { InstallButtonNoToAll, "No to A&ll" },
    { InstallButtonIgnore, "&Ignore" },
    { InstallButtonIgnoreAll, "I&gnore All" },
    { InstallButtonCancel, "&Cancel" },
    { 0, nullptr },
};

} // namespace

InstallCheckMessageBox::InstallCheckMessageBox(
    const QString& heading, const QString& text, int buttons, int defaultButton, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("install-check-message-box"));
    setModal(true);
    setWindowTitle(InstallApplication::expandMacros(QStringLiteral("$(Product) $(Version) Setup")));
    setMinimumWidth(600);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(4);

    const QPixmap& icon = installMessageIcon();
    auto* headingRow = new QHBoxLayout;
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon);
    headingRow->addWidget(iconLabel);
    headingRow->addItem(new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* headingLabel = new QLabel(InstallApplication::expandMacros(heading), this);
    headingLabel->setObjectName(QStringLiteral("heading"));
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    headingLabel->setFont(bold);
    headingRow->addWidget(headingLabel);
    headingRow->addItem(new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // As wide as the icon, so that the heading stands in the middle.
    headingRow->addItem(new QSpacerItem(icon.width(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addLayout(headingRow);

    layout->addItem(new QSpacerItem(300, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));

    auto* message = new QLabel(InstallApplication::expandMacros(text), this);
    message->setObjectName(QStringLiteral("message"));
    message->setTextFormat(Qt::RichText);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    layout->addWidget(message);

    layout->addItem(new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (const ButtonEntry* entry = buttonTable; entry->bit != 0; ++entry) {
        if (!(buttons & entry->bit))
            continue;
        auto* button = new InstallPushButton(QString::fromLatin1(entry->label), this);
        // Only the chosen default answers Enter; a box without one must not take the
        // button that happens to have the focus.
        button->setAutoDefault(false);
        const int bit = entry->bit;
        connect(button, &QPushButton::clicked, this, [this, bit] { buttonClicked(bit); });
        buttonRow->addWidget(button);
        if (bit == defaultButton) {
            button->setDefault(true);
            button->setFocus();
        }
    }
    buttonRow->addStretch();
    layout->addLayout(buttonRow);

    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    beep();
}

void InstallCheckMessageBox::buttonClicked(int button)
{
    done(button);
}

int messageBox(const QString& heading, const QString& text, int buttons, int defaultButton)
{
    QWidget* parent = nullptr;
    if (InstallApplication* application = InstallApplication::instance())
        if (application->wizard())
            parent = application->wizard()->window();
    InstallCheckMessageBox box(heading, text, buttons, defaultButton, parent);
    return runInstallDialog(box);
}

int question(const QString& heading, const QString& text, int defaultButton)
{
    return messageBox(heading, text,
        InstallButtonYes | InstallButtonYesToAll | InstallButtonNo | InstallButtonNoToAll
            | InstallButtonCancel,
        defaultButton);
}
