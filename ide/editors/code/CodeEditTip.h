#pragma once

#include <QObject>

class CodeEdit;

// The editor's tip object: when the toolkit asks for a tip over the editor (the mouse has
// rested), it asks the editor for one at that point. The editor's tip signals let their
// receivers fill the text, and the editor shows it bound to the cells it describes, so
// the tip goes when the mouse leaves them or the editor.
class CodeEditTip : public QObject {
public:
    explicit CodeEditTip(CodeEdit* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CodeEdit* editor;
    // A tip of this editor may be up: leaving the editor takes it down.
    bool shown = false;
};
