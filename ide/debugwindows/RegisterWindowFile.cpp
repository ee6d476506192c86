/*
 * Parses register file text as XML and sorts its registers into named groups. The elements are
 * visited in document order, and the name of the last group met decides which list a register
 * joins.
 */
#include "ide/debugwindows/RegisterWindowFile.h"

#include "core/XmlNesting.h"

#include <QDomDocument>

#include <algorithm>
#include <vector>

bool readRegisterFile(const QByteArray& text, RegisterFileGroups& result)
{
    QDomDocument document;
    // The nesting check has to come first: text that fails it must not reach the XML parser.
    if (!xmlNestingWithin(text) || !document.setContent(text))
        return false;
    // Walked with a stack of its own in document order, so that deep nesting costs no
    // call depth.
    QString currentGroup;
    std::vector<QDomElement> pending { document.documentElement() };
    std::vector<QDomElement> children;
    while (!pending.empty()) {
        const QDomElement element = pending.back();
        pending.pop_back();
        const QString tag = element.tagName();
        if (tag == QLatin1String("Register")) {
            result.groups[currentGroup].append({ element.attribute(QStringLiteral("name")),
                element.attribute(QStringLiteral("expr")) });
            continue;
        }
        if (tag == QLatin1String("RegisterGroup")) {
            currentGroup = element.attribute(QStringLiteral("name"));
            // A repeated name keeps its first place in the order and the registers gathered so
            // far.
            if (!result.groups.contains(currentGroup)) {
                result.groups.insert(currentGroup, {});
                result.order.append(currentGroup);
            }
        } else if (tag != QLatin1String("Root")) {
            continue;
        }
        children.clear();
        for (QDomElement child = element.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement())
            children.push_back(child);
        // The stack is popped from its back, so children A, B, C are pushed as C, B, A and A's
        // subtree is finished before B.
        std::reverse(children.begin(), children.end());
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return true;
}
