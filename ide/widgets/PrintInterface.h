#pragma once

#include <QRect>

class QPainter;
class QPaintDevice;
class PrintInterface;

// The page geometry a printer or the print preview hands to a printable view. Page sizes
// and the millimetre area are whole millimetres; the pixel area is in pixels of the device
// painted on. Both rectangles have inclusive corners (QRect's left, top, right, bottom), so
// width() and height() are the area's own.
struct PrintPageLayout {
    // Every writer sets 1; no view gives it a meaning yet.
    int kind = 1;
    // The page after orientation: a landscape page is wider than tall.
    int pageWidth = 0;
    int pageHeight = 0;
    // The painter the view draws with. It is active during beginPrinting() and
    // printPage() only, and it may be ended and begun again between the calls (the preview
    // paints on a widget only inside its paint event), so its state (font, pen, clip) does
    // not carry from one call to the next: a view sets its font again in printPage().
    QPainter* painter = nullptr;
    // The device whose metrics (logical resolution, size) the pixel values are measured in;
    // a view builds its QFontMetrics on it.
    QPaintDevice* metrics = nullptr;
    // The view being printed; borrowed.
    PrintInterface* view = nullptr;
    QRect printableMillimetres;
    QRect printablePixels;
};

// A view that can print itself page by page: code editors and their derived views, the
// symbol browser, the help view. The caller calls, in this order, beginPrinting() with the
// first six fields filled, setPageLayout() with all of them, pageCount(), and printPage()
// for each page it shows or prints.
class PrintInterface {
public:
    virtual ~PrintInterface() = default;

    // Prepares for painting with layout.painter: a view measures its fonts here.
    virtual void beginPrinting(const PrintPageLayout& layout) = 0;
    // The complete layout; the view keeps a copy and derives its page capacity from the
    // printable area in device pixels.
    virtual void setPageLayout(const PrintPageLayout& layout) = 0;
    // Pages for the stored layout, 0 or more.
    virtual int pageCount() const = 0;
    // Paints the page (from 0) with the stored painter, whose origin the caller has put at
    // the top-left corner of the printable area in device pixels; the caller also sets the
    // clipping and the scale.
    virtual void printPage(int page) = 0;
    // After the last page of a print run. The preview does not call it.
    virtual void endPrinting() { }
};
