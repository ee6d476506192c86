#pragma once

#include <QComboBox>
#include <QFont>
#include <QStringList>
#include <QStyledItemDelegate>

// An entry of a font combo's list: the family name in the list's font, then a sample in
// the family's own face; the last of the recent families has a double rule under it.
class FontListItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit FontListItemDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// An editable combo box of the fixed-pitch font families, with the six families chosen
// last at the top of its list.
class FontCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QStringList recentFonts READ recentFonts WRITE setRecentFonts)
    Q_PROPERTY(QStringList symbolFonts READ symbolFonts WRITE setSymbolFonts)
    Q_PROPERTY(bool preview READ preview WRITE setPreview)

public:
    // The item data roles that mark the recent entries.
    enum { RecentRole = Qt::UserRole + 1, LastRecentRole };
    static constexpr int maximumRecentFonts = 6;
    static constexpr int rowHeight = 20;

    explicit FontCombo(QWidget* parent = nullptr, const char* name = nullptr);
    ~FontCombo() override;

    QStringList recentFonts() const { return recent; }
    QStringList symbolFonts() const { return symbols; }
    bool preview() const { return preview_; }
    QFont selectedFont() const { return selected; }

public slots:
    virtual void setFonts(const QStringList& families);
    virtual void setRecentFonts(const QStringList& families);
    virtual void setSymbolFonts(const QStringList& families);
    virtual void setPreview(bool preview);
    virtual void setSelectedFont(const QFont& font);
    // The standard font chooser, starting at the selected font.
    virtual void chooseFont();

signals:
    void familySelected(const QString& family);
    void fontSelected(const QFont& font);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private slots:
    void fontActivated(int index);
    void fontActivated(const QString& text);
    void fontHighlighted(int index);

private:
    void refreshRecentEntries();
    void addToRecent(const QString& family);
    void choose(const QString& family);

    QStringList recent;
    QStringList symbols;
    bool keyHighlight = false;
    bool preview_ = true;
    QFont selected;
};
