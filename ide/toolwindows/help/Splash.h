#pragma once

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QString>

// The start-up splash screen: the picture, a black band with the legal notice and the
// status text, and the icons of the windows made so far. Start-up makes one, tells it each
// step before the step runs, and deletes it at the end.
class Splash : public QLabel {
    Q_OBJECT
public:
    // With a time-out of 0 it never hides itself; since start-up runs before the event
    // loop, the timer fires only once events are processed.
    Splash(QWidget* parent, const QPixmap& pixmap, int timeout, const QString& text, bool show);
    ~Splash() override;

    // The splash screen of the start-up in progress, or null.
    static Splash* current();

    // Replaces the status text and paints it at once.
    void message(const QString& text);
    // Appends the icon (a copy) to the row, which keeps the last 17.
    void addIcon(const QPixmap* pixmap);

    QString statusText() const { return status; }
    QList<QPixmap> icons() const { return iconRow; }
    static QString notice();

public slots:
    void timeout();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintNow();

    QString status;
    QList<QPixmap> iconRow;
};
