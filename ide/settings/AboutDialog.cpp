#include "ide/settings/AboutDialog.h"

#include "core/FileUtils.h"
#include "core/OwnFolder.h"
#include "core/ProductIdentity.h"
#include "ide/images/EmbeddedImages.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

int buildNumber()
{
    return 3;
}

AboutLabel::AboutLabel(QWidget* parent, const char* name)
    : VindleLabel(parent, name)
{
    setFont(QFont(QStringLiteral("Verdana"), 7));
    adjustSize();
}

QString AboutLabel::releaseLine()
{
    return QStringLiteral("Release %1 Build %2")
        .arg(QString::fromUtf8(releaseNumber()))
        .arg(buildNumber());
}

void AboutLabel::paintEvent(QPaintEvent* event)
{
    VindleLabel::paintEvent(event);
    QPainter painter(this);
    drawContents(&painter);
}

void AboutLabel::drawContents(QPainter* painter)
{
    // The picture itself is drawn by the label; the two lines go over its bottom-left
    // corner, placed from the font metrics so a taller font still keeps them inside.
    painter->setPen(Qt::white);
    painter->setFont(font());
    const QFontMetrics metrics(font());
    const int x = 5;
    const int h = height();
    painter->drawText(x, h - 2 * metrics.lineSpacing() + metrics.ascent() - 5, releaseLine());
    painter->drawText(x, h - metrics.lineSpacing() + metrics.ascent() - 5,
        QStringLiteral("Copyright %1. All rights reserved.").arg(QString::fromUtf8(makerName())));
}

AboutDialog::AboutDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : AboutDialog(installDirectory(), parent, name, modal, flags)
{
}

AboutDialog::AboutDialog(const QString& installDirectory, QWidget* parent, const char* name,
    bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromUtf8(name) : QStringLiteral("about-dialog"));
    setModal(modal);
    setWindowTitle(QStringLiteral("About ") + QString::fromUtf8(productName()));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);

    auto* tabs = new QTabWidget(this);
    tabs->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(tabs);

    auto* aboutPage = new QFrame(tabs);
    auto* aboutLayout = new QVBoxLayout(aboutPage);
    aboutLayout->setContentsMargins(4, 4, 4, 4);
    auto* picture = new AboutLabel(aboutPage);
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    picture->setAlignment(Qt::AlignCenter);
    picture->setAutoFillBackground(true);
    QPalette white = picture->palette();
    white.setColor(QPalette::Window, Qt::white);
    picture->setPalette(white);
    if (const QPixmap* splash = splashImage())
        picture->setPixmap(*splash);
    picture->adjustSize();
    aboutLayout->addWidget(picture);
    tabs->addTab(aboutPage, tr("About"));

    // A missing or unreadable licence only leaves its page out.
    QByteArray licence;
    if (readOwnFile(installDirectory + QStringLiteral("/html/license.htm"), &licence)) {
        auto* licencePage = new QFrame(tabs);
        auto* licenceLayout = new QVBoxLayout(licencePage);
        licenceLayout->setContentsMargins(4, 4, 4, 4);
        auto* text = new QTextBrowser(licencePage);
        text->setObjectName(QStringLiteral("about-dialog-license"));
        text->setOpenLinks(false);
        text->setFont(QFont(QStringLiteral("Verdana"), 9));
        text->setReadOnly(true);
        text->setHtml(QString::fromUtf8(licence));
        licenceLayout->addWidget(text);
        tabs->addTab(licencePage, tr("License"));
    }

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto* bottom = new QHBoxLayout;
    auto* notice = new QLabel(
        tr("Warning: this program is protected by copyright law. Unauthorised reproduction or "
           "distribution of it, or of any part of it, is prohibited."),
        this);
    notice->setFont(QFont(QStringLiteral("Tahoma"), 7));
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    bottom->addWidget(notice, 100);
    bottom->addSpacing(20);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("window-ok-button"));
    ok->setAutoDefault(true);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(ok);
    layout->addLayout(bottom);
}
