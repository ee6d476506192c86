#include "ide/toolwindows/FavoritesWindow.h"

#include "core/EnvironmentSettings.h"
#include "core/EscapedList.h"
#include "core/Path.h"
#include "core/gui/FileType.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/FileOpenServices.h"
#include "ide/widgets/ProgressLabel.h"
#include "ide/widgets/QTqShortcutBar.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QVBoxLayout>

#include <memory>

namespace {

bool isWebLink(const QString& link)
{
    return link.endsWith(QLatin1String(".htm")) || link.endsWith(QLatin1String(".html"));
}

QList<PixmapLabel*> labelsOf(QTqShortcutPane* pane)
{
    QList<PixmapLabel*> labels;
    for (QWidget* w : pane->column()->widgets()) {
        if (auto* label = qobject_cast<PixmapLabel*>(w))
            labels.append(label);
    }
    return labels;
}

} // namespace

FavoritesWindow::FavoritesWindow(
    FileOpenServices* services, const FileTypeMap* fileTypes, QWidget* parent)
    : QWidget(parent)
    , services(services)
    , fileTypes(fileTypes)
{
    setObjectName(QStringLiteral("$ide_favorites_window"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    bar = new QTqShortcutBar(this);
    webLinks = new QTqShortcutPane(bar);
    webLinks->setCaption(QStringLiteral("Web Links"));
    otherFiles = new QTqShortcutPane(bar);
    otherFiles->setCaption(QStringLiteral("Other Files"));
    layout->addWidget(bar);
    setFocusProxy(bar);
    if (EnvironmentSettings* settings = EnvironmentSettings::current()) {
        const QStringList stored = settings->favorites->toStringList();
        // Read whole first: every addition saves the links added so far.
        for (int i = 0; i + 1 < stored.size(); i += 2)
            addFavorite(stored[i], stored[i + 1]);
    }
    bar->setCurrentPane(webLinks);
    menu = new VindlePopupMenu(this, "FavoritesMenu");
    menu->setObjectName(QStringLiteral("FavoritesMenu"));
    connect(menu, &QMenu::aboutToShow, this, &FavoritesWindow::favoritesMenuAboutToShow);
}

QList<PixmapLabel*> FavoritesWindow::links() const
{
    return labelsOf(webLinks) + labelsOf(otherFiles);
}

void FavoritesWindow::addFavorite(const QString& text, const QString& link)
{
    const bool web = isWebLink(link);
    QTqShortcutPane* pane = web ? webLinks : otherFiles;
    auto* label = new PixmapLabel(pane->column());
    label->setText(text);
    label->setUrl(link);
    if (web) {
        if (const QPixmap* icon = downloadPackagesIcon())
            label->setPixmap(*icon);
    } else {
        label->setPixmap(fileTypes ? fileTypes->icon(Path(link)) : *defaultFileIcon());
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Light));
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    connect(label, &PixmapLabel::linkClicked, this, &FavoritesWindow::linkClicked);
    connect(label, &PixmapLabel::linkHighlighted, this, &FavoritesWindow::linkHighlighted);
    connect(label, &PixmapLabel::contextMenuRequested, this,
        &FavoritesWindow::linkContextMenuRequested);
    pane->column()->addWidget(label);
    saveList();
    bar->setCurrentPane(pane);
}

void FavoritesWindow::saveList()
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    if (!settings)
        return;
    QStringList list;
    for (PixmapLabel* label : links())
        list << label->text() << label->url();
    settings->favorites->setStringValue(joinEscapedList(list));
}

void FavoritesWindow::linkClicked(const QString& link)
{
    if (services)
        services->openFile(link);
}

void FavoritesWindow::linkHighlighted(const QString& text)
{
    if (services)
        services->showStatusMessage(text);
}

VindlePopupMenu* FavoritesWindow::createLinkMenu(PixmapLabel* label)
{
    contextLink = label;
    auto* linkMenu = new VindlePopupMenu(this);
    linkMenu->addAction(QIcon(openIcon() ? *openIcon() : QPixmap()), QStringLiteral("&Open"), this,
        &FavoritesWindow::openLink);
    linkMenu->insertSeparator();
    linkMenu->addAction(QIcon(editDeleteIcon() ? *editDeleteIcon() : QPixmap()),
        QStringLiteral("&Remove"), this, &FavoritesWindow::removeLink);
    return linkMenu;
}

void FavoritesWindow::linkContextMenuRequested(const QPoint& position)
{
    std::unique_ptr<VindlePopupMenu> linkMenu(createLinkMenu(qobject_cast<PixmapLabel*>(sender())));
    linkMenu->exec(position);
    contextLink = nullptr;
}

void FavoritesWindow::openLink()
{
    if (contextLink && services)
        services->openFile(contextLink->url());
}

void FavoritesWindow::removeLink()
{
    if (!contextLink)
        return;
    delete contextLink;
    contextLink = nullptr;
    saveList();
}

void FavoritesWindow::favoritesMenuAboutToShow()
{
    menu->clear();
    for (PixmapLabel* label : labelsOf(webLinks))
        menu->addAction(QIcon(label->pixmap()), label->text());
    if (menu->actions().isEmpty())
        menu->addAction(QStringLiteral("(No Links)"))->setEnabled(false);
    const QList<PixmapLabel*> files = labelsOf(otherFiles);
    if (!files.isEmpty()) {
        menu->insertSeparator();
        for (PixmapLabel* label : files)
            menu->addAction(QIcon(label->pixmap()), label->text());
    }
}
