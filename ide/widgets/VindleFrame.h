#pragma once

#include <QColor>
#include <QFrame>

// A frame whose box is drawn in a colour of its own rather than the palette's: the window
// selector and its information box outline themselves in the kit's dark accent.
class VindleFrame : public QFrame {
    Q_OBJECT

public:
    explicit VindleFrame(
        QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    void setFrameColor(const QColor& colour);
    QColor frameColor() const { return colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour;
};
