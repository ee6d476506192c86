#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QTextEdit;

// An ordered list of paths edited as text, one per line, with buttons that move the line
// under the cursor up, down, to the top or to the bottom, or delete it. Moves go through
// the clipboard, which then holds the moved line.
class QPathListEdit : public QWidget {
    Q_OBJECT

public:
    explicit QPathListEdit(QWidget* parent = nullptr, const char* name = nullptr);

    // A mnemonic in the label focuses the text.
    void setLabel(const QString& label);
    // The lines of the text, empty ones left out.
    QStringList paths() const;
    void setPaths(const QStringList& paths);

    QTextEdit* editor() const { return edit; }

public slots:
    void moveUpClicked();
    void moveDownClicked();
    void moveTopClicked();
    void moveBottomClicked();
    void deleteClicked();

private:
    int paragraphs() const;
    int currentParagraph() const;
    // Every path line ends with a line break: an empty line stands last.
    void ensureTrailingLine();
    void moveParagraph(int from, int to);

    QLabel* caption;
    QTextEdit* edit;
};
