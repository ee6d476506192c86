#pragma once

#include <functional>

class QDialog;
class QRegularExpression;
class QWidget;

// What the Find dialog searches: a view that can find the next match from its cursor or
// selection and select it.
class FindInterface {
public:
    virtual ~FindInterface() = default;
    // Returns whether a match was found (and selected).
    virtual bool findText(const QRegularExpression& pattern, bool backwards, bool wholeWords) = 0;
};

// Makes the modal Find dialog over a view. The program installs the real dialog; without
// one, views have nothing to open and their find() does nothing. The caller runs the
// dialog with exec() and deletes it.
using FindDialogFactory = std::function<QDialog*(FindInterface* view, QWidget* parent)>;
void setFindDialogFactory(FindDialogFactory factory);
const FindDialogFactory& findDialogFactory();
