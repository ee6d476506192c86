/*
 * Finds an object's document kind, letting a VindleDocument's own answer win over the mark that
 * markDocument leaves as a dynamic property.
 */
#include "ide/shell/DocumentKind.h"

#include "ide/services/ShellServices.h"

#include <QVariant>
#include <QWidget>

namespace {

const char* const kindProperty = "vindleDocumentKind";

} // namespace

int documentKindOf(const QObject* object)
{
    if (!object)
        return -1;
    if (auto* document = dynamic_cast<const VindleDocument*>(object))
        return int(document->documentKind());
    const QVariant kind = object->property(kindProperty);
    // Testing validity keeps a mark of 0 apart from no mark.
    return kind.isValid() ? kind.toInt() : -1;
}

void markDocument(QWidget* window, int kind)
{
    window->setProperty(kindProperty, kind);
}
