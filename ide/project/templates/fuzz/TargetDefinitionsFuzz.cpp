// Any bytes as a target definition file: the templates and configurations it declares are
// read, and every configuration is added to a solution, inherited ones included.
#include "core/ProjectElement.h"
#include "core/XmlPP.h"
#include "ide/project/templates/TargetDefinitions.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    XmlPP reader;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!reader.parseSource(bytes, QStringLiteral("/nonexistent/fuzz.xml")))
        return 0;
    TargetDefinitions definitions;
    QList<TargetTemplate> templates;
    for (int mode = 0; mode < 4; ++mode)
        definitions.readTargetDefinitions(
            reader.document().firstChild(), static_cast<GroupingMode>(mode), templates);
    for (const TargetTemplate& t : std::as_const(templates)) {
        if (t.group.isEmpty() || t.element.isNull())
            std::abort();
    }
    ProjectElement solution(QStringLiteral("solution"));
    auto* project = new ProjectElement(QStringLiteral("project"));
    solution.appendChild(project);
    for (const QString& name : definitions.configurations().keys())
        definitions.addConfiguration(&solution, project, name);
    return 0;
}
