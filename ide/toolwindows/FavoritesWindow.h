#pragma once

#include <QWidget>

class FileOpenServices;
class FileTypeMap;
class PixmapLabel;
class QTqShortcutBar;
class QTqShortcutPane;
class VindlePopupMenu;

// The docked "Favorites" window: the user's links, web pages under "Web Links" and every
// other file under "Other Files", kept in the environment settings across restarts.
class FavoritesWindow : public QWidget {
    Q_OBJECT

public:
    // The file types give the links' icons; without them every file link shows the
    // default file icon.
    FavoritesWindow(FileOpenServices* services, const FileTypeMap* fileTypes = nullptr,
        QWidget* parent = nullptr);

    QTqShortcutPane* webLinksPane() const { return webLinks; }
    QTqShortcutPane* otherFilesPane() const { return otherFiles; }
    VindlePopupMenu* favoritesMenu() const { return menu; }
    QList<PixmapLabel*> links() const;
    // The link label's shortcut menu; the caller runs and deletes it.
    VindlePopupMenu* createLinkMenu(PixmapLabel* label);

public slots:
    void addFavorite(const QString& text, const QString& link);
    void linkClicked(const QString& link);
    void linkHighlighted(const QString& text);
    void linkContextMenuRequested(const QPoint& position);
    void openLink();
    void removeLink();
    virtual void favoritesMenuAboutToShow();

private:
    void saveList();

    FileOpenServices* services;
    const FileTypeMap* fileTypes;
    QTqShortcutBar* bar = nullptr;
    QTqShortcutPane* webLinks = nullptr;
    QTqShortcutPane* otherFiles = nullptr;
    PixmapLabel* contextLink = nullptr;
    VindlePopupMenu* menu = nullptr;
};
