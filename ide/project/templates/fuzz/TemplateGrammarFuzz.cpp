// Any bytes as a project template: its children are applied to a new project of a staged
// solution and each file it lists is created; nothing may be written outside the project.
#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/ProjectElement.h"
#include "core/XmlPP.h"
#include "ide/project/templates/ProjectTemplateWalk.h"

#include <QDir>
#include <QDomNodeList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    static MSP430ProjectSystem system;
    static MSP430BuildSystem build { QStringList() };
    XmlPP reader;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!reader.parseSource(bytes, QStringLiteral("/nonexistent/fuzz.xml")))
        return 0;
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.filePath(QStringLiteral("in/p")));
    ProjectElement* solution
        = system.newSolution(QStringLiteral("s"), dir.filePath(QStringLiteral("in")));
    ProjectElement* project = system.newProject(solution, QStringLiteral("p"),
        dir.filePath(QStringLiteral("in/p")), QStringLiteral("Executable"));
    system.beginChanges();
    ProjectTemplateWalk walk(system);
    // The children of the first "project" element, as a template applies them; without
    // one, those of the root.
    const QDomNodeList projectElements
        = reader.document().elementsByTagName(QStringLiteral("project"));
    const QDomNode top = projectElements.isEmpty() ? QDomNode(reader.document().documentElement())
                                                   : projectElements.item(0);
    walk.applyNodes(project, top.firstChild());
    system.commitChanges();
    const int count = static_cast<int>(walk.files.size());
    for (int i = 0; i < count && i < 8; ++i) {
        const ProjectTemplateWalk::TemplateInfo info = walk.files.at(i);
        walk.createFile(info, {});
    }
    // Only the project's folder may have gained files.
    if (QDir(dir.filePath(QStringLiteral("in"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
        != QStringList { QStringLiteral("p") })
        std::abort();
    system.closeSolution();
    return 0;
}
