#pragma once

#include "ide/settings/PropertyListView.h"

class ProjectWindow;

// The extra entries the Properties window offers on an explorer row's value: going back to
// the inherited value, and opening a file that a file-path value names.
class ProjectPropertyOperations : public PropertyOperations {
public:
    explicit ProjectPropertyOperations(ProjectWindow& window)
        : window(window)
    {
    }

    QStringList operations(PropertyValue* value) override;
    void perform(PropertyValue* value, const QString& operation) override;

    static QString useInheritedText() { return QStringLiteral("Use &Inherited Value"); }
    static QString openText() { return QStringLiteral("&Open"); }

private:
    ProjectWindow& window;
};
