/*
 * Holds the one selected target and the one load file and performs the steps of a load on them. A
 * target must be selected and connected before download, verify or reset, and the first two also
 * need a load file. Script calls come in through call() and end in the same methods the C++
 * callers use. Refused steps throw HException; what the target reports by signal is kept in
 * targetError and thrown once the operation has returned.
 */
#include "cli/Loader.h"

#include "cli/LoaderFactories.h"
#include "cli/TextProgressBar.h"
#include "core/HException.h"
#include "script/ESContext.h"
#include "target/interfaces/TargetInterface.h"
#include "target/simulator/SimulatedHMonitor.h"

#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <vector>

Loader::Loader()
    : ESQObject("Loader")
    , progressBar(std::make_unique<TextProgressBar>(80))
{
}

// Defined here because the header only forward-declares the types that its unique_ptr members
// delete.
Loader::~Loader() = default;

TargetInterface* Loader::target() const
{
    if (!targetInterface)
        throw HException("No target selected");
    return targetInterface.get();
}

LoadFileInterface* Loader::loadFile() const
{
    if (!file)
        throw HException("No load file selected");
    return file.get();
}

// One line per factory entry, with the name padded to 22 columns before the description. An entry
// without a short name is listed by its class name, which setTarget() also tries.
QString Loader::targetListText()
{
    QString text = QStringLiteral("Target interfaces:\n\n");
    for (const auto& e : MSP430TargetInterfaceFactory::instance()->entries) {
        const std::string& shown = e.typeName.empty() ? e.className : e.typeName;
        text += QStringLiteral("  ") + QString::fromStdString(shown).leftJustified(22)
            + QString::fromStdString(e.description) + QStringLiteral("\n");
    }
    return text;
}

// The old target is disconnected and destroyed before the new one is looked up, so an unknown name
// leaves no target selected. The name is first given to the factory as it is, then taken as a
// short name and translated to its class name.
void Loader::setTarget(const QString& name)
{
    if (targetInterface) {
        if (targetInterface->isConnected())
            targetInterface->disconnect();
        targetInterface.reset();
    }
    MSP430TargetInterfaceFactory& factory = *MSP430TargetInterfaceFactory::instance();
    const QByteArray key = name.toLocal8Bit();
    TargetInterface* created = factory.create(key.constData(), nullptr);
    if (!created) {
        if (const char* className = targetClassNameOfShortName(key.constData()))
            created = factory.create(className, nullptr);
    }
    if (!created)
        throw HException(("unknown target \"" + name + "\"\n\n" + targetListText()).toStdString());
    targetInterface.reset(created);
    // The target has two message signals; the loader shows the one without a level.
    QObject::connect(
        created, qOverload<const QString&>(&TargetInterface::message), this, &Loader::message);
    QObject::connect(created, &TargetInterface::progress, this, &Loader::progress);
    // A target that cannot go on says why through its error signal; the operation that let
    // it run fails with that text.
    QObject::connect(created, &TargetInterface::error, this,
        [this](const QString& text) { targetError = text; });
    if (scriptContext)
        created->defineScriptClass(scriptContext);
}

void Loader::throwTargetError()
{
    if (targetError.isEmpty())
        return;
    const std::string text = targetError.toStdString();
    targetError.clear();
    throw HException(text);
}

void Loader::runTarget(const std::function<void()>& operation)
{
    // Drops text left by an earlier operation, so that an error thrown at the end belongs to this
    // one.
    targetError.clear();
    auto* simulator = qobject_cast<SimulatedHMonitor*>(targetInterface.get());
    if (!simulator) {
        operation();
        throwTargetError();
        return;
    }
    // A simulated program that ends in a loop would run for ever in this thread. The
    // simulator yields to the event loop at every interrupt poll, so a timer there can
    // stop it without a second thread.
    const int limitMs = simulator->simulationTimeLimit();
    bool limitReached = false;
    QTimer limit;
    limit.setSingleShot(true);
    // The lambda refers to the local limitReached. The timer is declared after that flag and so
    // destroyed before it, also when the operation throws, and cannot fire into a dead variable.
    QObject::connect(&limit, &QTimer::timeout, simulator, [simulator, &limitReached] {
        limitReached = true;
        simulator->stop();
    });
    // With a limit of 0 or less the timer is never started and the program runs until it stops by
    // itself.
    if (limitMs > 0)
        limit.start(limitMs);
    operation();
    // A cut-off is no success of the program: say so, and how to lift it.
    if (limitReached) {
        // Pushes out buffered standard output first, so the note on standard error comes after
        // what was written there before it.
        std::fflush(stdout);
        std::fprintf(stderr,
            "note: the simulated program was stopped after its time limit of %d ms (%u cycles "
            "run); -setprop \"Simulation Time Limit=0\" runs it until it stops\n",
            limitMs, unsigned(simulator->cycleCount()));
    }
    throwTargetError();
}

void Loader::startTarget(uint32_t startAddress)
{
    TargetInterface* t = target();
    runTarget([&] { t->start(startAddress, true); });
}

// Never returns false: a missing target or an existing connection is reported by exception.
bool Loader::connectTarget()
{
    TargetInterface* t = target();
    if (t->isConnected())
        throw HException("Target already connected");
    t->aboutToConnect();
    t->connect();
    return true;
}

// target() throws first when nothing is selected, so after this check callers can use
// targetInterface directly.
void Loader::requireConnection() const
{
    if (!target()->isConnected())
        throw HException("Target is not connected");
}

void Loader::disconnectTarget()
{
    requireConnection();
    targetInterface->disconnect();
}

// The forced type and the load address are read during this call, so setFileType() and
// setLoadAddress() have to come before it; later changes do not reach a file that is already
// loaded. A forced type takes precedence over the format found from the file.
void Loader::setLoadFile(const QString& fileName)
{
    path = Path(fileName);
    const std::string shownName = path.fileInfo().fileName().toStdString();
    if (!QFileInfo(fileName).isFile())
        throw HException("The file \"" + shownName + "\" does not exist");
    LoaderLoadFileFactory& factory = LoaderLoadFileFactory::instance();
    const QByteArray native = fileName.toLocal8Bit();
    const char* type = forcedType ? forcedType : factory.formatOf(native.constData());
    if (!type)
        throw HException("Cannot determine type of file \"" + shownName + "\"");
    // The previous file is released before the new one is opened, so when creation fails
    // loadFile() throws instead of returning the old file.
    file.reset();
    file = factory.create(native.constData(), type);
    if (!file)
        throw HException("Cannot load file \"" + shownName + "\"");
    // Only formats without addresses of their own need the option. addressGiven is kept apart from
    // the value so that an explicit address of 0 is accepted.
    if (!file->hasAddresses()) {
        if (!addressGiven)
            throw HException("no load address specified (-loadaddress option)");
        file->setLoadAddress(address);
    }
}

void Loader::setLoadAddress(unsigned int value)
{
    address = value;
    addressGiven = true;
}

QString Loader::loadFilePathText() const
{
    return path.isEmpty() ? QString() : path.toString();
}

LoadFileInterface* Loader::loadFileWithContents() const
{
    LoadFileInterface* f = loadFile();
    // An executable linked without a loadable section has nothing for the target: a
    // download of it would leave the memory as it was and verify as a success.
    LoadFileSections& sections = f->sections();
    // Both totals must be zero for the file to be refused; content counted by either one is
    // enough.
    if (sections.totalSize() == 0 && sections.totalSize2() == 0)
        throw HException("Nothing to download: the file \""
            + path.fileInfo().fileName().toStdString() + "\" holds no loadable section");
    return f;
}

// The connection is checked before the file, so with both missing the user hears about the
// connection first.
void Loader::download()
{
    requireConnection();
    LoadFileInterface* f = loadFileWithContents();
    targetInterface->download(f, path.ascii(), true);
}

bool Loader::verify()
{
    requireConnection();
    LoadFileInterface* f = loadFileWithContents();
    return targetInterface->verify(f, path.ascii());
}

// Goes through runTarget(), so a simulator's time limit and the target's reported errors apply
// here as they do to a start.
void Loader::resetTarget()
{
    requireConnection();
    runTarget([this] { targetInterface->reset(false); });
}

void Loader::message(const QString& text)
{
    if (quiet || !verbose)
        return;
    progressBar->message(text);
}

// Needs no verbose option, unlike message(); only quiet silences it.
void Loader::progress(int step, int steps, const char* taskdesc, const char* units)
{
    if (quiet)
        return;
    progressBar->progress(step, steps, taskdesc, units);
}

// The base class creates the script object and gives it SetProperty and GetProperty; the loader's
// methods are added to that same object.
ESObject* Loader::defineScriptClass(ESContext* context)
{
    ESObject* object = ESQObject::defineScriptClass(context);
    defineMethod(context, object, "SetTarget", 1, SetTargetId);
    defineMethod(context, object, "GetArguments", 0, GetArgumentsId);
    defineMethod(context, object, "ConnectTarget", 0, ConnectTargetId);
    defineMethod(context, object, "DisconnectTarget", 0, DisconnectTargetId);
    defineMethod(context, object, "SetLoadFile", 1, SetLoadFileId);
    defineMethod(context, object, "Download", 0, DownloadId);
    defineMethod(context, object, "Verify", 0, VerifyId);
    defineMethod(context, object, "ResetTarget", 0, ResetTargetId);
    defineMethod(context, object, "SetTargetProperty", 2, SetTargetPropertyId);
    defineMethod(context, object, "GetTargetProperty", 1, GetTargetPropertyId);
    return object;
}

void Loader::call(
    ESContext* context, ESObject* function, ESObject* thisObject, int argc, ESValue* args)
{
    const int id = function->builtinId;
    // The loader's ids run from SetTargetId (2) to GetTargetPropertyId (11), and the rest belong
    // to the base class. A method added after the last one needs this upper bound moved, or its
    // calls never reach the switch.
    if (id < SetTargetId || id > GetTargetPropertyId) {
        ESQObject::call(context, function, thisObject, argc, args);
        return;
    }
    // Arguments are copied out first because args[0] is also the place of the result. It is
    // written even when argc is 0, so the caller must provide room for one value.
    const ESValue a0 = ESContext::argument(argc, args, 0);
    const ESValue a1 = ESContext::argument(argc, args, 1);
    ESValue result;
    switch (id) {
    case SetTargetId:
        setTarget(context->toString(a0));
        break;
    case GetArgumentsId: {
        std::vector<ESValue> items;
        for (const QString& a : arguments)
            items.push_back(context->newTextValue(a));
        result = ESValue::fromObject(context->newArray(int(items.size()), items.data()));
        break;
    }
    case ConnectTargetId:
        connectTarget();
        break;
    case DisconnectTargetId:
        disconnectTarget();
        break;
    case SetLoadFileId:
        setLoadFile(context->toString(a0));
        break;
    case DownloadId:
        download();
        break;
    case VerifyId:
        result = ESValue::fromBoolean(verify());
        break;
    case ResetTargetId:
        resetTarget();
        break;
    case SetTargetPropertyId:
        // Acts on the properties of the selected target, while the inherited SetProperty acts on
        // the loader's own.
        setObjectProperty(context, target(), context->toString(a0), a1);
        break;
    case GetTargetPropertyId:
        result = getObjectProperty(context, target(), context->toString(a0));
        break;
    }
    args[0] = result;
}
