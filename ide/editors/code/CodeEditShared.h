#pragma once

#include "ide/editors/code/CodeEdit.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QString>

#include <array>
#include <vector>

// The state all code editors share: the options that are one value for every editor, the
// keyboard macro recorder, the margin pictures and the scratch line painting marks up.
struct CodeEditShared {
    bool fenceEnabled = false;
    int fenceTop = 5;
    int fenceBottom = 5;
    int fenceLeft = 10;
    int fenceRight = 10;
    bool overwriteMode = false;
    bool dragDropEditing = false;
    bool autoSelect = true;
    int undoMode = 1;

    int recorderState = 0;
    QList<CodeEdit::MacroEntry> recorded;

    bool markersMade = false;
    QPixmap bookmarkMarker;
    // Indexed by the line marker kind; kind 1 has no picture.
    std::array<QPixmap, 5> kindMarkers;
    QPixmap errorMarker;
    QPixmap executionMarker;
    QColor bookmarkLineColour;
    QColor executionLineColour;
    QColor breakpointLineColour;

    // Grows to the longest marked-up line painted and never shrinks.
    std::vector<QChar> paintScratch = std::vector<QChar>(1024);

    void makeMarkers();
};

CodeEditShared& codeEditShared();
std::array<QFont, 8> codeEditFontVariants(const QFont& base);
