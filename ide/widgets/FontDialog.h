#pragma once

#include <QDialog>
#include <QFont>

#include <functional>
#include <memory>

// Splits a font family as the font database lists it into foundry and family, both lower
// case: "adobe-courier" and "Courier [Adobe]" both give "adobe" and "courier". A name
// with "]" before "[" leaves both as they were.
void splitFontName(const QString& name, QString& foundry, QString& family);

// The IDE's font chooser: families of the font database (optionally fixed-pitch only),
// their styles and point sizes, the writing systems with their samples, strike-out and
// underline, and a sample line in the chosen font.
class FontDialog : public QDialog {
    Q_OBJECT

public:
    explicit FontDialog(bool fixedPitchOnly = false, QWidget* parent = nullptr,
        const char* name = nullptr, bool modal = false, Qt::WindowFlags flags = {});
    ~FontDialog() override;

    // Runs a modal dialog, opened on the initial font when there is one. Accepted, the
    // result is the chosen font; otherwise the starting font (the initial one, or a
    // default font). ok, when given, tells which.
    static QFont getFont(bool* ok, const QFont* initial, bool fixedPitchOnly = false,
        QWidget* parent = nullptr, const char* name = nullptr);
    static QFont getFont(bool* ok, const QFont& initial, bool fixedPitchOnly = false,
        QWidget* parent = nullptr, const char* name = nullptr);

    // How getFont() runs the dialog: exec() unless a runner is installed (tests answer the
    // dialog through one). A null runner restores exec().
    using Runner = std::function<int(FontDialog&)>;
    static void setRunner(Runner runner);

    // Selects the entries that match the font; the dialog's own font stays.
    void setFont(const QFont& font);
    // The current family, style and size (12 points when the size is not a number or
    // below 1), with strike-out and underline from the check boxes.
    QFont selectedFont() const;

signals:
    void fontSelected(const QFont& font);
    void fontHighlighted(const QFont& font);

public slots:
    void sizeChanged(const QString& text);
    void familyHighlighted(const QString& family);
    void familyHighlighted(int index);
    void scriptHighlighted(const QString& script);
    void scriptHighlighted(int index);
    void styleHighlighted(const QString& style);
    void sizeHighlighted(const QString& size);
    void updateSample();
    void emitSelectedFont();

protected:
    virtual void updateFamilies();
    virtual void updateStyles();
    virtual void updateSizes();
    virtual void updateScripts();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
