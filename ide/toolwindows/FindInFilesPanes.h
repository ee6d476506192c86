#pragma once

#include "ide/services/FindFilesOutput.h"

#include <QList>
#include <QPointer>

#include <array>
#include <functional>

class BuildLog;
class BuildLogItem;
class QWidget;

// The two "Find in Files" panes: build logs made on first use and kept for the program's
// life. The main window enters each new pane into the Output window and connects it (its
// connectMessageSource), and raises a pane in the Output window and shows that window.
class FindInFilesPanes : public FindFilesOutput {
public:
    using Register = std::function<void(BuildLog* pane, const QString& name)>;
    using Raise = std::function<void(const QString& name)>;

    // The panes become children of the parent.
    FindInFilesPanes(QWidget* parent, Register registerPane, Raise raisePane);

    // The pane (1 or 2), null until it was first used.
    BuildLog* pane(int number) const;

    void showPane(int pane) override;
    void clear(int pane) override;
    void beginGroup(int pane, const QString& title, int flags) override;
    void endGroup(int pane) override;
    void cancelGroup(int pane) override;
    void setGroupPixmap(int pane, const QPixmap& pixmap) override;
    void addResult(int pane, const DiagnosticData& result, int flags) override;
    void addSuccess(int pane, const QString& text, int flags) override;
    void addError(int pane, const QString& text, int flags) override;

private:
    struct Pane {
        QPointer<BuildLog> log;
        // The groups open in the pane, innermost last.
        QList<BuildLogItem*> open;
    };
    Pane* made(int pane);

    QWidget* parent;
    Register registerPane;
    Raise raisePane;
    std::array<Pane, 2> panes;
};
