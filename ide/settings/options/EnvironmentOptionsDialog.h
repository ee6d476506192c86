#pragma once

#include "ide/settings/options/TreeDialog.h"

#include <QList>

class PropertyAcceptorInterface;

// "Environment Options": every environment setting on a page of its own. Nothing reaches
// the settings until OK, which commits every editor of the application that writes a
// setting, this dialog's pages and any other open editor alike.
class EnvironmentOptionsDialog : public TreeDialog {
    Q_OBJECT

public:
    explicit EnvironmentOptionsDialog(QWidget* parent);
    ~EnvironmentOptionsDialog() override;

    void accept() override;
    void reject() override;
    void showLastPage();

    // The page path that was current when the last dialog closed; only for this run.
    static QString lastPage;

public slots:
    void update();

protected:
    // Check boxes of one setting on two pages show the user's last choice on both, so
    // the commit stores that choice whichever commits last.
    void pageInitialized(QWidget* page) override;

    QList<PropertyAcceptorInterface*> acceptors;
};

// The MSP430 IDE's dialog: the target and terminal emulator pages as well.
class OrvaneEnvironmentOptionsDialog : public EnvironmentOptionsDialog {
    Q_OBJECT

public:
    explicit OrvaneEnvironmentOptionsDialog(QWidget* parent);
};
