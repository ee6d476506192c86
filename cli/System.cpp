#include "cli/System.h"

#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "cli/LoaderFactories.h"
#include "cli/usage/LoaderUsage.h"
#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/EscapedList.h"
#include "core/FileUtils.h"
#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "core/OwnFolder.h"
#include "core/Path.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/PropertyValue.h"
#include "core/SolutionFile.h"
#include "target/interfaces/TargetInterface.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

namespace {

Diagnostics*& processDiagnostics()
{
    static Diagnostics* diagnostics = nullptr;
    return diagnostics;
}

std::string latin(const QString& text)
{
    return text.toStdString();
}

} // namespace

System& System::instance()
{
    static Diagnostics fallback("tamsel");
    static System system(processDiagnostics() ? *processDiagnostics() : fallback);
    return system;
}

System::System(Diagnostics& diagnostics)
    : ArgParse(diagnostics)
{
    auto flag = [](bool& field, bool value) {
        return [&field, value](const char*, const char*) { field = value; };
    };
    auto text = [](QString& field) {
        return [&field](const char*, const char* argument) {
            field = QString::fromLocal8Bit(argument ? argument : "");
        };
    };
    addOption("-target", SeparateArgument, [this](const char*, const char* argument) {
        targetName = QString::fromLocal8Bit(argument ? argument : "");
        loader.setTarget(targetName);
    });
    addOption("-listtargets", [](const char*, const char*) { printTargetList(); });
    addOption("-setprop", SeparateArgument, [this](const char*, const char* argument) {
        setTargetProperty(QString::fromLocal8Bit(argument ? argument : ""));
    });
    addOption("-listprops", [this](const char*, const char*) { printPropertyList(); });
    addOption("-nodownload", flag(download, false));
    addOption("-noverify", flag(verify, false));
    addOption("-nodisconnect", flag(disconnect, false));
    addOption("-quiet", [this](const char*, const char*) { quiet = loader.quiet = true; });
    addOption("-verbose", [this](const char*, const char*) { verbose = loader.verbose = true; });
    addOption("-help", flag(help, true));
    addOption("-solution", SeparateArgument, text(solutionFile));
    addOption("-project", SeparateArgument, text(projectName));
    addOption("-config", SeparateArgument, text(configurationName));
    addOption("-filetype", SeparateArgument, [this](const char*, const char* argument) {
        forceFileType(QString::fromLocal8Bit(argument ? argument : ""));
    });
    addOption("-loadaddress", SeparateArgument, [this](const char*, const char* argument) {
        loader.setLoadAddress(parseLoadAddress(QString::fromLocal8Bit(argument ? argument : "")));
    });
    addOption("-listfiletypes", [](const char*, const char*) { printFileTypeList(); });

    scriptSystem.setContextDefiner([this](ESContext* context) {
        loader.defineScriptClass(context);
        loader.scriptContext = context;
        console.defineScriptClass(context);
        // A target chosen before the first script is defined as setTarget would have.
        if (loader.hasTarget())
            loader.target()->defineScriptClass(context);
    });
    setTargetScriptHost(&scriptHost);
}

System::~System()
{
    if (targetScriptHost() == &scriptHost)
        setTargetScriptHost(nullptr);
}

void System::argument(const char* word)
{
    files.append(QString::fromLocal8Bit(word));
}

void System::printTargetList()
{
    std::printf("Target Interfaces:\n\n");
    for (const auto& e : MSP430TargetInterfaceFactory::instance()->entries) {
        const std::string& shown = e.typeName.empty() ? e.className : e.typeName;
        std::printf("  %-21s %s\n", shown.c_str(), e.description.c_str());
    }
    std::printf("\n");
    std::fflush(stdout);
}

void System::printFileTypeList()
{
    std::printf("File Types:\n\n");
    for (const LoadFileFormat& f : LoaderLoadFileFactory::instance().formats())
        std::printf("  %-21s %s File\n", f.name, f.description);
    std::printf("\n");
    std::fflush(stdout);
}

void System::forceFileType(const QString& name)
{
    for (const LoadFileFormat& f : LoaderLoadFileFactory::instance().formats()) {
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) {
            loader.setFileType(f.name);
            return;
        }
    }
    throw HException("unknown file type \"" + latin(name) + "\"");
}

// A C number: decimal, hexadecimal after 0x, octal after a leading 0. Anything that is not
// wholly such a number is refused, so a mistyped address never loads a file at 0.
unsigned int System::parseLoadAddress(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* begin = bytes.constData();
    char* end = nullptr;
    errno = 0;
    const unsigned long long value
        = bytes.isEmpty() || begin[0] == '-' || begin[0] == '+' ? 0 : std::strtoull(begin, &end, 0);
    if (bytes.isEmpty() || end == begin || !end || *end != '\0' || errno == ERANGE
        || value > 0xFFFFFFFFull)
        throw HException("invalid load address \"" + latin(text) + "\"");
    return unsigned(value);
}

QList<System::ListedProperty> System::targetProperties(bool writableOnly)
{
    TargetInterface* target = loader.target();
    std::vector<const QMetaObject*> chain;
    for (const QMetaObject* m = target->metaObject(); m; m = m->superClass())
        chain.insert(chain.begin(), m);
    QList<ListedProperty> result;
    for (const QMetaObject* m : chain) {
        for (int i = m->propertyOffset(); i < m->propertyCount(); ++i) {
            const QMetaProperty p = m->property(i);
            if (writableOnly && !p.isWritable())
                continue;
            QString name;
            QString description;
            if (PropertyValue* value = target->propertyValue(p); value && value->propertyClass()) {
                name = value->propertyClass()->shortName();
                description = value->propertyClass()->description();
            } else {
                ObjectPropertyInfo info;
                target->propertyInfo(p, info);
                name = info.shortName;
                description = info.description;
            }
            result.append({ p, name, description });
        }
    }
    return result;
}

void System::printPropertyList()
{
    const QList<ListedProperty> list = targetProperties(true);
    TargetInterface* target = loader.target();
    std::printf("\"%s\" Properties:\n\n", latin(targetName).c_str());
    for (const ListedProperty& item : list) {
        if (item.name.isEmpty() || item.description.isEmpty())
            continue;
        const QVariant v = item.property.read(target);
        QString value;
        if (item.property.isEnumType()) {
            const char* key = item.property.enumerator().valueToKey(v.toInt());
            value = QString::fromLatin1(key ? key : "").replace(QLatin1Char('_'), QLatin1Char(' '));
        } else if (v.metaType().id() == QMetaType::QStringList) {
            value = joinEscapedList(v.toStringList());
        } else if (v.metaType().id() == QMetaType::Bool) {
            value = v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
        } else {
            value = v.toString();
        }
        std::printf("  Name:        %s\n", latin(item.name).c_str());
        std::printf("  Description: %s\n", latin(item.description).c_str());
        std::printf("  Value      : %s\n", latin(value).c_str());
        std::printf("\n");
    }
    std::fflush(stdout);
}

void System::setTargetProperty(const QString& assignment)
{
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? QString() : assignment.left(eq);
    QString value = eq < 0 ? QString() : assignment.mid(eq + 1);
    if (eq < 0 || name.isEmpty() || value.isEmpty())
        throw HException("format for option should be \"-setprop PROPERTY=VALUE\"");
    TargetInterface* target = loader.target();

    const QList<ListedProperty> list = targetProperties(false);
    const ListedProperty* found = nullptr;
    for (const ListedProperty& item : list) {
        if (item.name == name) {
            found = &item;
            break;
        }
    }
    if (!found)
        throw HException("unknown property: " + latin(name));
    const QMetaProperty& property = found->property;
    const QVariant current = property.read(target);
    QVariant next;
    if (property.isEnumType()) {
        const QMetaEnum e = property.enumerator();
        int chosen = -1;
        for (int i = 0; i < e.keyCount(); ++i) {
            if (value.compare(QLatin1String(e.key(i)), Qt::CaseInsensitive) == 0) {
                value = QLatin1String(e.key(i));
                chosen = i;
                break;
            }
        }
        if (chosen < 0) {
            std::string text = "invalid value \"" + latin(value)
                + "\"\n\nThe only valid values for \"" + latin(name) + "\" are ";
            for (int i = 0; i < e.keyCount(); ++i)
                text += std::string("\"") + e.key(i) + (i + 1 < e.keyCount() ? "\", " : "\"");
            throw HException(text);
        }
        next = QVariant(e.value(chosen));
    } else {
        switch (current.metaType().id()) {
        case QMetaType::Bool: {
            const QString lower = value.toLower();
            if (lower != QLatin1String("yes") && lower != QLatin1String("no"))
                throw HException("invalid value \"" + latin(value)
                    + "\"\n\nThe only valid values for \"" + latin(name)
                    + "\" are \"Yes\" or \"No\"");
            next = QVariant(lower == QLatin1String("yes"));
            break;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort: {
            // A value that is not a decimal number is refused rather than taken as 0.
            bool ok = false;
            const qlonglong number = value.trimmed().toLongLong(&ok, 10);
            if (!ok)
                throw HException("invalid value \"" + latin(value) + "\"\n\nThe value for \""
                    + latin(name) + "\" must be a decimal number");
            next = QVariant(number);
            next.convert(current.metaType());
            break;
        }
        case QMetaType::QStringList:
            next = splitEscapedList(value);
            break;
        default:
            next = QVariant(value);
            break;
        }
    }
    property.write(target, next);
}

void System::runScriptFile(const Path& file)
{
    // Only a regular file of a script's size: a FIFO would hold the loader until some
    // writer came, a device would be read without end.
    QByteArray bytes;
    QString why;
    if (!readOwnFile(file.toString(), &bytes, &why, 16 * 1024 * 1024))
        throw HException(std::string("cannot open script file \"") + file.ascii() + "\""
            + (why.isEmpty() ? std::string() : ": " + why.toStdString()));
    const QString text = QString::fromUtf8(bytes) + QLatin1Char('\n');
    scriptSystem.evaluate(text, true);
}

void System::printUsage()
{
    printLoaderUsage();
}

int System::run(int argc, const char* const* argv)
{
    // "-script FILE": the words after the file are the script's, not the loader's.
    int optionCount = argc - 1;
    bool scriptGiven = false;
    QStringList scriptWords;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-script") == 0) {
            optionCount = i - 1;
            scriptGiven = true;
            if (i + 1 >= argc)
                throw HException("option -script needs a script file");
            scriptFile = QString::fromLocal8Bit(argv[i + 1]);
            for (int j = i + 2; j < argc; ++j)
                scriptWords.append(QString::fromLocal8Bit(argv[j]));
            break;
        }
    }
    if (optionCount > 0)
        parse(optionCount, argv + 1);

    if ((argc <= 1 || help) && !(scriptGiven && !help)) {
        printUsage();
        return 0;
    }

    if (scriptGiven) {
        loader.setArguments(scriptWords);
        runScriptFile(Path(scriptFile));
        loader.throwTargetError();
        return 0;
    }

    if (!loader.hasTarget())
        throw HException("no target interface specified (use -target)");
    TargetInterface* target = loader.target();

    if (!solutionFile.isEmpty()) {
        theProjectSystem->openSolution(solutionFile);
        const QMap<QString, ProjectElement*>& index = theProjectSystem->projectIndex(nullptr);
        const std::string shownFile = latin(QFileInfo(solutionFile).fileName());
        std::string projectList;
        for (auto it = index.cbegin(); it != index.cend(); ++it)
            projectList += "\n  " + latin(it.key());
        if (projectName.isEmpty())
            throw HException("no project specified (use -project)\n\nProjects in \"" + shownFile
                + "\":\n" + projectList);
        if (!theProjectSystem->hasSolution())
            throw HException("no solution specified (use -solution)");
        QString key = projectName;
        for (auto it = index.cbegin(); it != index.cend(); ++it)
            if (it.key().simplified() == projectName)
                key = it.key();
        project = ProjectSystem::findProject(theProjectSystem->root(), key);
        if (!project)
            throw HException("invalid project \"" + latin(projectName) + "\"\n\nProjects in \""
                + shownFile + "\":\n" + projectList);
        const QStringList names = ProjectSystem::configurationNames(project, false, false);
        const std::string listed = latin(names.join(QStringLiteral("\n  ")));
        if (configurationName.isEmpty())
            throw HException("no build configuration specified (use -config)\n\nBuild "
                             "configurations for \""
                + latin(projectName) + "\":\n\n  " + listed);
        if (!names.contains(configurationName))
            throw HException("invalid build configuration \"" + latin(configurationName)
                + "\"\n\nBuild configurations for \"" + latin(projectName) + "\":\n\n  " + listed);
    } else {
        const char* className = target->metaObject()->className();
        for (const auto& e : MSP430TargetInterfaceFactory::instance()->entries) {
            if (e.className == className) {
                if (e.reserved != 0)
                    throw HException("no solution specified (use -solution)");
                break;
            }
        }
    }

    if (theProjectSystem && theProjectSystem->hasSolution() && project && files.isEmpty())
        files.append(theBuildSystem->outputFilePath(project, configurationName, true));
    if (files.isEmpty())
        return 0;

    loader.connectTarget();
    for (const QString& f : files) {
        loader.setLoadFile(f);
        target->reset(true);
        target->beginProgramming();
        if (download)
            loader.download();
        if (verify && !loader.verify())
            throw HException("Verification of " + latin(f) + " has failed");
        target->endProgramming();
        loader.startTarget(loader.loadFile()->startAddress());
    }
    if (disconnect)
        loader.disconnectTarget();
    return 0;
}

void plainText(QString& text)
{
    text.replace(QStringLiteral("<p>"), QStringLiteral("\n"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    text.remove(tag);
}

int tamselMain(int argc, char** argv)
{
    static Diagnostics diagnostics(argc > 0 ? argv[0] : "tamsel", std::cerr);
    processDiagnostics() = &diagnostics;
    try {
        static EnvironmentSettings settings;
        settings.defineProperties(installDirectory());
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), installDirectory());
        globalMacroTable.setMacro(QStringLiteral("Platform"), QStringLiteral("msp430"));
        static MSP430ProjectSystem projects;
        static MSP430BuildSystem buildSystem { QStringList() };
        if (PropertyClass* pc = buildSystem.propertyClass(QStringLiteral("linker_memory_map_file")))
            pc->setDefaultValue(QStringLiteral("$(VindleDir)/targets/MSP430F449.xml"));
        if (PropertyClass* pc
            = buildSystem.propertyClass(QStringLiteral("linker_section_placement_file")))
            pc->setDefaultValue(QStringLiteral("$(VindleDir)/targets/section_placement.xml"));
        globalMacroTable.setMacro(QStringLiteral("Platform"), QStringLiteral("msp430"));
        return System::instance().run(argc, argv);
    } catch (const HException& e) {
        std::fflush(stdout);
        QString text = QString::fromStdString(e.message);
        plainText(text);
        std::fprintf(stderr, "error: %s\n\n", latin(text).c_str());
    } catch (const SolutionLoadError& e) {
        std::fflush(stdout);
        if (e.kind == SolutionLoadError::SyntaxError)
            std::fprintf(stderr, "load error: bad XML file - %s (line %d, column %d)\n\n",
                latin(e.message).c_str(), int(e.line), int(e.column));
        else
            std::fprintf(stderr, "load error: %s%s\n\n", latin(e.fileName).c_str(),
                latin(e.message).c_str());
    } catch (...) {
        std::fflush(stdout);
        std::fprintf(stderr, "error: abnormal program termination\n");
    }
    return 1;
}
