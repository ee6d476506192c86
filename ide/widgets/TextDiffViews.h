#pragma once

#include "ide/widgets/TextLogWidget.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class LoadFileSections;
class QLabel;
class QToolBar;
class VindleAction;

// A text log set up for static text: no cursor, no scrolling to the end, copies without
// the colour sequences, and as wide as its longest line.
class TextView : public TextLogWidget {
    Q_OBJECT

public:
    explicit TextView(QWidget* parent = nullptr, const char* name = nullptr);

    QSize sizeHint() const override;
};

// Two texts side by side, line by line, the differing characters of a differing line in
// red; the views scroll together and step from one differing line to the next.
class SimpleTextDiffWidget : public QWidget {
    Q_OBJECT

public:
    SimpleTextDiffWidget(
        const QString& leftTitle, const QString& rightTitle, QWidget* parent = nullptr);

    TextView* leftView() const { return left; }
    TextView* rightView() const { return right; }
    // The indices of the differing line pairs, in increasing order.
    const QList<int>& differentLines() const { return differences; }
    // The line of the current difference, -1 when none is selected.
    int currentDifferentLine() const;

public slots:
    void append(const QStringList& leftLines, const QStringList& rightLines);
    void locateCurrentDifferentLine();
    void locateNextDifferentLine();
    void locatePreviousDifferentLine();
    void setContentsPos(int x, int y);
    void selectionChanged();

private:
    TextView* left;
    TextView* right;
    int lineCounter = 0;
    QList<int> differences;
    // An index into differences; its size stands for no selected difference.
    int position = 0;
};

// The section formatter of the memory views: display lines of a load file's sections, a
// header line for each, then its bytes in hexadecimal lines that begin with the address.
// It reads the object format's sections, which the kit does not link; the program installs
// it, and without one the comparison shows no lines.
using SectionLinesFormatter = std::function<QStringList(
    const LoadFileSections& sections, int bytesPerLine, int addressWidth)>;
void setSectionLinesFormatter(SectionLinesFormatter formatter);

// The comparison of a load file's memory image with what the target holds, under a tool
// bar that steps through the differences. Its caller runs it modally.
class VerifyDiffDialog : public QDialog {
    Q_OBJECT

public:
    VerifyDiffDialog(const QString& leftTitle, const LoadFileSections& leftSections,
        const QString& rightTitle, const LoadFileSections& rightSections, int addressWidth,
        QWidget* parent = nullptr);

    SimpleTextDiffWidget* diffWidget() const { return diff; }
    QToolBar* toolBar() const { return bar; }

private:
    QToolBar* bar;
    SimpleTextDiffWidget* diff;
};
