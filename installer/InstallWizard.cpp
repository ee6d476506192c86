/*
 * Lays out the wizard window and carries traffic between its buttons and the pages. Pages enter
 * through addDialog(), which files them by id and puts them in the widget stack; showDialog()
 * brings one to the front and updateDialog() copies its texts and flags into the frame. A page's
 * stateChanged signal leads back to updateDialog(), so the frame follows later flag changes.
 * Button presses go the other way, through the base class slots and out as signals carrying
 * visibleDialog(); the frame does not change page by itself in answer.
 */
#include "installer/InstallWizard.h"

#include "installer/InstallApplication.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallImages.h"
#include "installer/InstallWidgets.h"
#include "installer/InstallWizardDialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

InstallWizard::InstallWizard(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
}

int InstallWizard::addDialog(QWidget*, int)
{
    return -1;
}

int InstallWizard::dialogId(QWidget*) const
{
    return -1;
}

InstallWizardDialog* InstallWizard::visibleDialog() const
{
    return nullptr;
}

InstallWizardDialog* InstallWizard::dialog(int) const
{
    return nullptr;
}

// The lookup is virtual, so a derived class searches its own pages. An id without a page gives
// null, which ClassicInstallWizard answers with an exception.
void InstallWizard::showDialog(int id)
{
    showDialog(dialog(id));
}

void InstallWizard::onCancelClicked()
{
    emit cancelClicked(visibleDialog());
}

void InstallWizard::onBackClicked()
{
    emit backClicked(visibleDialog());
}

void InstallWizard::onNextClicked()
{
    emit nextClicked(visibleDialog());
}

void InstallWizard::onHelpClicked()
{
    emit helpClicked(visibleDialog());
}

// A widget that is not an InstallWizardDialog is reported as null.
void InstallWizard::onAboutToShow(QWidget* widget)
{
    emit aboutToShow(qobject_cast<InstallWizardDialog*>(widget));
}

namespace {

// A plain child widget does not paint its palette's Window colour unless auto-fill is on, so both
// the colour and the flag are needed.
void setWhiteBackground(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

ClassicInstallWizard::ClassicInstallWizard(const QPixmap& image)
    : InstallWizard(nullptr,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("install-wizard"));
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(InstallApplication::expandMacros(QStringLiteral("$(Product) $(Version) Setup")));
    setFixedSize(496, 354);
    setFocusPolicy(Qt::NoFocus);
    // The fixed size must be set before this, since rect() supplies half of it. On a 1920 by 1080
    // screen at the origin the centres are (959, 539) and (247, 176), so the window moves to (712,
    // 363).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new QFrame(this);
    setWhiteBackground(header);
    header->setFrameShape(QFrame::Panel);
    header->setFrameShadow(QFrame::Sunken);
    header->setLineWidth(1);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(2, 2, 2, 2);
    headerRow->addItem(new QSpacerItem(10, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    title = new QLabel(header);
    title->setObjectName(QStringLiteral("title"));
    setWhiteBackground(title);
    title->setMinimumWidth(400);
    headerRow->addWidget(title);
    headerRow->addStretch();
    auto* picture = new QLabel(header);
    picture->setObjectName(QStringLiteral("image"));
    setWhiteBackground(picture);
    picture->setPixmap(image.isNull() ? installHeaderImage() : image);
    headerRow->addWidget(picture);
    layout->addWidget(header);

    stack = new QStackedWidget(this);
    layout->addWidget(stack);
    layout->addStretch();
    layout->addSpacing(5);
    layout->addWidget(new InstallSeparator(this));
    layout->addSpacing(5);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->setContentsMargins(3, 3, 3, 3);
    help = new InstallPushButton(QStringLiteral("Help"), this);
    back = new InstallPushButton(QStringLiteral("Back"), this);
    next = new InstallPushButton(QStringLiteral("Next"), this);
    cancel = new InstallPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addWidget(next);
    buttons->addItem(new QSpacerItem(10, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    layout->addSpacing(5);

    connect(help, &QPushButton::clicked, this, &InstallWizard::onHelpClicked);
    connect(back, &QPushButton::clicked, this, &InstallWizard::onBackClicked);
    connect(next, &QPushButton::clicked, this, &InstallWizard::onNextClicked);
    connect(cancel, &QPushButton::clicked, this, &InstallWizard::onCancelClicked);

    setFocusProxy(next);
}

int ClassicInstallWizard::addDialog(QWidget* dialog, int id)
{
    if (!dialog)
        return -1;
    // A negative id asks for a free one, counted down from -2: the first such page gets -2, the
    // next -3. The value -1 is never handed out, as it means "no page" in the results.
    if (id < 0)
        id = nextFreeId--;
    pages.insert(id, dialog);
    // The stack becomes the page's parent and so owns it. The first page added is current at once,
    // so visibleDialog() can name it before any showDialog().
    stack->addWidget(dialog);
    if (auto* page = qobject_cast<InstallWizardDialog*>(dialog))
        connect(
            page, &InstallWizardDialog::stateChanged, this, &ClassicInstallWizard::updateDialog);
    return id;
}

int ClassicInstallWizard::dialogId(QWidget* dialog) const
{
    for (auto p = pages.cbegin(); p != pages.cend(); ++p)
        if (p.value() == dialog)
            return p.key();
    return -1;
}

InstallWizardDialog* ClassicInstallWizard::visibleDialog() const
{
    return qobject_cast<InstallWizardDialog*>(stack->currentWidget());
}

InstallWizardDialog* ClassicInstallWizard::dialog(int id) const
{
    // An unknown id yields a null pointer from the map, and the cast passes null on.
    return qobject_cast<InstallWizardDialog*>(pages.value(id));
}

QPushButton* ClassicInstallWizard::helpButton() const
{
    return help;
}

QPushButton* ClassicInstallWizard::backButton() const
{
    return back;
}

QPushButton* ClassicInstallWizard::nextButton() const
{
    return next;
}

QPushButton* ClassicInstallWizard::cancelButton() const
{
    return cancel;
}

void ClassicInstallWizard::showDialog(InstallWizardDialog* dialog)
{
    if (!dialog)
        throw InstallException(QStringLiteral("Attempted to show dialog NULL dialog"));
    // Listeners hear of the page before its texts are read, so what they change in it directly
    // still appears. The page must be current before updateDialog(), which works on
    // visibleDialog().
    emit aboutToShow(dialog);
    stack->setCurrentWidget(dialog);
    updateDialog();
    show();

    // This relies on the enabled states updateDialog() has just set. Next is preferred, then Back,
    // then Cancel: with flags 6 (Back and Next disabled) Enter presses Cancel.
    InstallPushButton* chosen = next->isEnabled() ? next : back->isEnabled() ? back : cancel;
    for (InstallPushButton* button : { help, back, next, cancel })
        button->setDefault(button == chosen);
    chosen->setFocus();
}

void ClassicInstallWizard::updateDialog()
{
    // Any registered page's stateChanged arrives here, but the visible page alone is read, so a
    // change in a hidden page leaves the frame as it was.
    const InstallWizardDialog* page = visibleDialog();
    if (!page)
        return;
    title->setText(InstallApplication::expandMacros(
        QStringLiteral("<b>") + page->title() + QStringLiteral("</b><p><ul>") + page->subtitle()));
    // The texts are references into the page, which outlives this call; the accessors must go on
    // returning references to members for that to hold.
    const struct {
        InstallPushButton* button;
        const QString& text;
        int flag;
    } rows[] = {
        { help, page->helpText(), InstallWizardDialog::HelpDisabled },
        { back, page->backText(), InstallWizardDialog::BackDisabled },
        { next, page->nextText(), InstallWizardDialog::NextDisabled },
        { cancel, page->cancelText(), InstallWizardDialog::CancelDisabled },
    };
    for (const auto& row : rows) {
        row.button->setText(row.text);
        row.button->setEnabled(!(page->buttonFlags() & row.flag));
    }
}

void ClassicInstallWizard::closeEvent(QCloseEvent* event)
{
    event->ignore();
    // Code calling close() ends up here too, so the window has to be hidden or deleted to go away.
    emit cancelClicked(visibleDialog());
}
