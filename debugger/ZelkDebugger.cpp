#include "debugger/ZelkDebugger.h"

#include "core/EnvironmentSettings.h"
#include "core/HException.h"
#include "core/Path.h"
#include "debugger/CodeTextBlock.h"
#include "debugger/DebugInformation.h"
#include "debugger/DebuggerMainWindow.h"
#include "debugger/OpenFiles.h"
#include "debugger/ZelkBreakpoint.h"
#include "objfmt/LoadFiles.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkObject.h"
#include "target/interfaces/HMonitor.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/interfaces/TargetRegisterInterface.h"

#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

// Process-wide: one poll interval, and one flag that keeps a poll from starting while
// another one runs (a receiver of a stop signal may run a nested event loop).
int currentPollInterval = ZelkDebugger::normalPollInterval;
bool pollRunning = false;

struct PollGuard {
    PollGuard() { pollRunning = true; }
    ~PollGuard() { pollRunning = false; }
};

bool settingOn(EnvironmentPropertyValue* EnvironmentPropertyMembers::*member)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    if (!settings || !(settings->*member))
        return true;
    return (settings->*member)->toBool();
}

QString sourceLineText(const QString& file, int line)
{
    if (DebuggerMainWindow* window = DebuggerMainWindow::instance())
        return window->lineText(file, line);
    const QStringList& lines = openFiles().lines(file.toLocal8Bit().constData());
    return line >= 1 && line <= lines.size() ? lines.at(line - 1) : QString();
}

// Positions name files by their text; Windows separators are read as '/'.
QString normalisedFileName(const QString& file)
{
    QString name = file;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

bool readRange(const QString& name, uint32_t& low, uint32_t& high)
{
    unsigned a = 0;
    unsigned b = 0;
    const int read = std::sscanf(name.toLatin1().constData(), "0x%x-0x%x", &a, &b);
    low = a;
    high = b;
    return read > 0;
}

QString symbolName(const ZelkSymbol* symbol)
{
    if (!symbol || !symbol->objectName)
        return QString();
    return QString::fromLocal8Bit(symbol->objectName->text, int(symbol->objectName->length));
}

// Takes every breakpoint out of the target and frees its handle. The target evaluates each
// handle's record in place, so it lets go of the record before the handle is freed; a
// target that is no longer connected has dropped them already (null here).
void releaseBreakpoints(HMonitor* target, std::multimap<uint32_t, ZelkBreakpoint*>& execute,
    std::multimap<uint32_t, ZelkBreakpoint*>& access)
{
    for (auto* map : { &execute, &access }) {
        for (auto& [address, handle] : *map) {
            if (target)
                target->removeBreakpoint(&handle->record);
            delete handle;
        }
        map->clear();
    }
}

} // namespace

ZelkDebugger::ZelkDebugger(int bigEndian, int defaultValueSize, QObject* parent)
    : SymbolicDebuggerInterface(parent)
    , ZelkExpressionEvaluator(bigEndian != 0, defaultValueSize, std::make_unique<ExpressionLexer>())
    , pollTimer(std::make_unique<QTimer>())
{
    QObject::connect(pollTimer.get(), &QTimer::timeout, this, &ZelkDebugger::timeout);
}

ZelkDebugger::~ZelkDebugger()
{
    pollTimer->stop();
    clearFrames();
    // The window that owns the debugger stops the session and lets the target go before
    // the debugger goes, and may itself be partly gone by now: the target is not asked.
    releaseBreakpoints(nullptr, executeBreakpoints, accessBreakpoints);
    disassemblyBlocks.clear();
}

int ZelkDebugger::pollInterval()
{
    return currentPollInterval;
}

TargetInterface* ZelkDebugger::target() const
{
    DebuggerMainWindow* window = DebuggerMainWindow::instance();
    TargetInterface* connected = window ? window->targetInterface() : nullptr;
    // A disconnected target is never used, even while the window still names it.
    return connected && connected->isConnected() ? connected : nullptr;
}

HMonitor* ZelkDebugger::monitor() const
{
    return qobject_cast<HMonitor*>(target());
}

bool ZelkDebugger::isPolling() const
{
    return pollTimer->isActive();
}

// ---- Run control

void ZelkDebugger::startPolling(int interval)
{
    pollTimer->start(interval);
}

void ZelkDebugger::start(uint32_t entryAddress, int)
{
    HMonitor* m = monitor();
    if (!m)
        return;
    stopped = false;
    currentPollInterval = normalPollInterval;
    startPolling(normalPollInterval);
    m->start(entryAddress, false);
}

void ZelkDebugger::attach()
{
    stopped = false;
    startPolling(currentPollInterval);
}

void ZelkDebugger::go()
{
    HMonitor* m = monitor();
    if (!m)
        return;
    stopped = false;
    startPolling(currentPollInterval);
    m->go();
}

void ZelkDebugger::stop()
{
    if (HMonitor* m = monitor())
        m->stop();
    stopped = true;
}

void ZelkDebugger::timeout()
{
    if (pollRunning)
        return;
    PollGuard guard;
    HMonitor* m = monitor();
    if (!m) {
        // The target went away: there is nothing left to poll.
        pollTimer->stop();
        return;
    }
    try {
        if (!m->isStopped()) {
            if (!debugIOOnlyWhenStopped()) {
                int ignored = 0;
                serviceDebugIO(ignored);
            }
            return;
        }
        pollTimer->stop();
        uint32_t code = 0;
        if (const char* builtin = m->hitBuiltinBreakpointName(&code)) {
            // Copies: receivers may run the target on, which changes the monitor's text.
            const QByteArray name(builtin);
            const QByteArray data = QString::asprintf("0x%04x", code).toLatin1();
            bool stopNotGo = true;
            emit onThrow(name.constData(), data.constData(), stopNotGo);
            if (stopNotGo)
                takeStop();
            else
                go();
            return;
        }
        int request = 0;
        if (!serviceDebugIO(request)) {
            currentPollInterval = normalPollInterval;
            takeStop();
            return;
        }
        currentPollInterval = debugIOPollInterval;
        if (stopped)
            takeStop();
        else if (request != haltRequestCode)
            go();
    } catch (const std::exception&) {
        // A failure of the target or of a request must not escape into the event loop:
        // the program is shown stopped where it is.
        pollTimer->stop();
        stopped = true;
        emit onBreakpoint();
    }
}

bool ZelkDebugger::serviceDebugIO(int& requestCode)
{
    if (!hasDebugIO)
        return false;
    const uint32_t code = debugIORequestPending(controlWordAddress);
    if (code == 0)
        return false;
    requestCode = int(code);
    TargetInterface* t = target();
    if (DebuggerMainWindow* window = DebuggerMainWindow::instance(); window && t)
        window->serviceTargetIO(
            t->dataMemoryInterface(), t->programMemoryInterface(), requestCode, commWordAddress);
    clearDebugIOWord(controlWordAddress);
    return true;
}

void ZelkDebugger::takeStop()
{
    auto* hit = static_cast<ZelkBreakpoint*>(hitBreakpoint());
    if (hit && continueStep(hit))
        return;
    endSteps();
    deleteFirstTemporaryBreakpoint();
    setContextFromTarget();
    stopped = true;
    emit onBreakpoint();
}

void ZelkDebugger::targetStateChanged(const TargetInterface::TargetState& state)
{
    if (state == TargetInterface::Connected) {
        emit onConnect();
    } else if (state == TargetInterface::Disconnected) {
        pollTimer->stop();
        emit onDisconnect();
    }
}

// ---- Breakpoints and frames, as a stop needs them

DebuggerBreakpoint* ZelkDebugger::hitBreakpoint()
{
    HMonitor* m = monitor();
    const BreakpointDescription* hit = m ? m->hitBreakpoint() : nullptr;
    return hit ? findHandle(hit) : nullptr;
}

ZelkBreakpoint* ZelkDebugger::findHandle(const BreakpointDescription* record) const
{
    for (auto* map : { &executeBreakpoints, &accessBreakpoints })
        for (auto& [address, breakpoint] : *map)
            if (&breakpoint->record == record)
                return breakpoint;
    return nullptr;
}

void ZelkDebugger::deleteFirstTemporaryBreakpoint()
{
    for (auto* map : { &executeBreakpoints, &accessBreakpoints }) {
        for (auto it = map->begin(); it != map->end(); ++it) {
            ZelkBreakpoint* breakpoint = it->second;
            if (!breakpoint->temporary)
                continue;
            if (HMonitor* m = monitor())
                m->removeBreakpoint(&breakpoint->record);
            map->erase(it);
            delete breakpoint;
            return;
        }
    }
}

FrameContext* ZelkDebugger::frame(int n)
{
    return n >= 0 && n < int(frames.size()) ? frames[size_t(n)] : nullptr;
}

void ZelkDebugger::clearFrames()
{
    const bool hadFrames = !frames.empty();
    for (FrameContext* f : frames) {
        if (!f->targetOwned)
            delete f->registers;
        delete f;
    }
    frames.clear();
    context = nullptr;
    if (hadFrames)
        emit framesCleared();
}

void ZelkDebugger::setContextFromTarget()
{
    TargetInterface* t = target();
    TargetRegisterInterface* live = t ? t->registerInterface() : nullptr;
    if (!live) {
        clearFrames();
        return;
    }
    setContext(new FrameContext { live, true });
}

// ---- Program binding

void ZelkDebugger::programLoaded(const Path& file, LoadFileInterface* newLoadFile)
{
    if (newLoadFile) {
        loadFile = newLoadFile;
        debugInfo = DebugInformation::forModule(file.key(), newLoadFile->module());
    } else {
        loadFile = nullptr;
        debugInfo = nullptr;
    }

    hasDebugIO = false;
    if (debugInfo) {
        auto addressOf = [this](const char* name, uint32_t& address) {
            ZelkSymbol* symbol = debugInfo->findPublicSymbol(name);
            if (!symbol || !symbol->value)
                return false;
            ZelkValue value;
            symbol->value->evaluate(value);
            if (value.error)
                return false;
            address = uint32_t(value.value);
            return true;
        };
        hasDebugIO = addressOf("_dbgCntrlWord", controlWordAddress)
            && addressOf("_dbgCommWord", commWordAddress);
    }
    if (hasDebugIO) {
        TargetInterface* t = target();
        if (TargetMemoryInterface* data = t ? t->dataMemoryInterface() : nullptr) {
            data->writeAddress(controlWordAddress, 0);
            data->writeAddress(commWordAddress, 0);
        }
        setDebugIOControlAddress(controlWordAddress);
    }
}

void ZelkDebugger::clearProgram()
{
    stopped = false;
    pollTimer->stop();
    debugInfo = nullptr;
    releaseBreakpoints(monitor(), executeBreakpoints, accessBreakpoints);
    openFiles().clear();
    clearDisassemblyCache();
    codeCache.clear();
    codeCache.shrink_to_fit();
    codeCacheBase = 0;
    if (HMonitor* m = monitor())
        m->clearProgram();
}

void ZelkDebugger::setDebugIOControlAddress(uint32_t) { }

uint32_t ZelkDebugger::debugIORequestPending(uint32_t address)
{
    TargetInterface* t = target();
    TargetMemoryInterface* data = t ? t->dataMemoryInterface() : nullptr;
    return data ? uint32_t(data->readAddress(address)) : 0;
}

void ZelkDebugger::clearDebugIOWord(uint32_t address)
{
    HMonitor* m = monitor();
    if (TargetMemoryInterface* data = m ? m->dataMemoryInterface() : nullptr)
        data->writeAddress(address, 0);
}

bool ZelkDebugger::debugIOOnlyWhenStopped()
{
    return true;
}

// ---- Code cache

void ZelkDebugger::setCodeCache(uint32_t address, uint32_t size, const uint8_t* bytes)
{
    codeCache.assign(bytes, bytes + size);
    codeCacheBase = address;
}

void ZelkDebugger::fillCodeCache(uint32_t address, uint32_t size)
{
    if (!codeCache.empty() && codeCacheBase == address && codeCache.size() == size)
        return;
    codeCache.clear();
    codeCacheBase = address;
    TargetInterface* t = target();
    TargetMemoryInterface* program = t ? t->programMemoryInterface() : nullptr;
    if (!program || size == 0)
        return;
    std::vector<uint8_t> bytes(size);
    program->readBytes(address, size, bytes.data());
    codeCache = std::move(bytes);
}

uint16_t ZelkDebugger::readCodeWord(uint32_t address)
{
    const uint64_t end = uint64_t(codeCacheBase) + codeCache.size();
    if (codeCacheBase <= address && uint64_t(address) + 1 < end) {
        const size_t offset = address - codeCacheBase;
        return uint16_t(codeCache[offset] | (codeCache[offset + 1] << 8));
    }
    HMonitor* m = monitor();
    TargetMemoryInterface* program = m ? m->programMemoryInterface() : nullptr;
    return program ? program->readUint16(address) : 0;
}

// ---- Addresses

const TargetRange* ZelkDebugger::programRange(uint32_t address) const
{
    TargetInterface* t = target();
    TargetMemoryInterface* program = t ? t->programMemoryInterface() : nullptr;
    return program ? program->ranges().findAddress(address) : nullptr;
}

bool ZelkDebugger::isValidAddress(uint32_t address)
{
    return programRange(address) != nullptr;
}

uint32_t ZelkDebugger::decrementAddress(uint32_t address, uint32_t delta)
{
    const TargetRange* range = programRange(address);
    if (!range)
        return address;
    if (delta > address || address - delta < range->low)
        return range->low;
    return address - delta;
}

uint32_t ZelkDebugger::incrementAddress(uint32_t address, uint32_t delta)
{
    const TargetRange* range = programRange(address);
    if (!range)
        return address;
    if (delta > 0xFFFFFFFFu - address || address + delta > range->high)
        return range->high;
    return address + delta;
}

// ---- Positions

bool ZelkDebugger::addressOfPosition(
    debugMode mode, const QString& file, int line, uint32_t& address)
{
    const QString name = normalisedFileName(file);
    uint32_t length = 0;
    switch (mode) {
    case sourceMode:
        return debugInfo && debugInfo->sourceMapping()->lineToAddress(name, line, address, length);
    case interlistingMode:
        return debugInfo
            && debugInfo->interlistingMapping()->lineToAddress(name, line, address, length);
    case disassemblyMode: {
        CodeTextBlock* block = blockByName(name);
        return block && block->rangeOfLine(line, address, length);
    }
    }
    return false;
}

uint32_t ZelkDebugger::addressOfLine(debugMode mode, void*, const QString& file, int line)
{
    uint32_t address = 0;
    return addressOfPosition(mode, file, line, address) ? address : 0xFFFFFFFFu;
}

bool ZelkDebugger::lineOfAddressIn(debugMode mode, uint32_t address, QString& file, int& line)
{
    switch (mode) {
    case sourceMode:
        return debugInfo && debugInfo->sourceMapping()->addressToLine(address, file, line);
    case interlistingMode:
        return debugInfo && debugInfo->interlistingMapping()->addressToLine(address, file, line);
    case disassemblyMode:
        return locateInBlocks(address, file, line);
    }
    return false;
}

bool ZelkDebugger::locateAddress(
    debugMode& mode, uint32_t address, void*, QString& file, QString& function, int& line)
{
    int found = 0;
    bool located = lineOfAddressIn(mode, address, file, found);
    if (!located && locateInBlocks(address, file, found)) {
        located = true;
        mode = disassemblyMode;
    }
    if (located)
        line = found;
    if (debugInfo) {
        ZelkSymbol* symbol = debugInfo->functionAt(address, false);
        if (!symbol)
            symbol = debugInfo->labelBefore(address);
        function = symbolName(symbol);
    }
    return located;
}

int ZelkDebugger::lineOfAddress(debugMode mode, uint32_t address, void*, QString& file)
{
    int line = -1;
    return lineOfAddressIn(mode, address, file, line) ? line : -1;
}

QStringList ZelkDebugger::sourceFiles()
{
    return debugInfo ? debugInfo->sourceMapping()->fileNames() : QStringList();
}

bool ZelkDebugger::displayLines(debugMode mode, void*, const QString& key, QStringList& lines)
{
    switch (mode) {
    case sourceMode:
        if (debugInfo)
            (void)debugInfo->sourceMapping()->lines(key);
        return false;
    case interlistingMode:
        lines = debugInfo ? debugInfo->interlistingMapping()->lines(key) : QStringList();
        return true;
    case disassemblyMode:
        if (CodeTextBlock* block = blockByName(key))
            lines = block->lines;
        return true;
    }
    return true;
}

// ---- Disassembly blocks

void ZelkDebugger::clearDisassemblyCache()
{
    disassemblyBlocks.clear();
    lastBlock = nullptr;
}

bool ZelkDebugger::locateInBlocks(uint32_t address, QString& file, int& line)
{
    for (auto& [name, block] : disassemblyBlocks) {
        if (block->lineOfAddress(address, line)) {
            file = name;
            lastBlock = block.get();
            return true;
        }
    }
    const uint32_t low = decrementAddress(address, 200);
    const uint32_t high = incrementAddress(address, 200);
    const QString name = QString::asprintf("0x%x-0x%x", low, high);
    CodeTextBlock* block = buildBlock(low, high, name);
    if (!block->lineOfAddress(address, line))
        return false;
    file = name;
    return true;
}

CodeTextBlock* ZelkDebugger::blockByName(const QString& name)
{
    auto cached = disassemblyBlocks.find(name);
    if (cached != disassemblyBlocks.end()) {
        lastBlock = cached->second.get();
        return lastBlock;
    }
    uint32_t low = 0;
    uint32_t high = 0;
    readRange(name, low, high);
    return buildBlock(low, high, name);
}

CodeTextBlock* ZelkDebugger::buildBlock(uint32_t low, uint32_t high, const QString& name)
{
    const bool showSource = settingOn(&EnvironmentPropertyMembers::disassemblyShowSource);
    const bool showLabels = settingOn(&EnvironmentPropertyMembers::disassemblyShowLabels);

    for (auto it = disassemblyBlocks.begin(); it != disassemblyBlocks.end();) {
        uint32_t otherLow = 0;
        uint32_t otherHigh = 0;
        readRange(it->first, otherLow, otherHigh);
        if (otherHigh < low || otherLow > high) {
            ++it;
        } else {
            if (lastBlock == it->second.get())
                lastBlock = nullptr;
            it = disassemblyBlocks.erase(it);
        }
    }
    auto created = std::make_unique<CodeTextBlock>();
    CodeTextBlock* block = created.get();
    disassemblyBlocks[name] = std::move(created);
    lastBlock = block;

    if (low < high)
        fillCodeCache(low, high - low + 1);

    QString previousFile;
    int nextUnshownLine = 1;
    for (uint32_t address = low; address < high;) {
        uint32_t lineStart = 0;
        uint32_t lineLength = 0;
        QString file;
        int line = 0;
        if (showSource && debugInfo && debugInfo->lineRange(address, lineStart, lineLength)
            && lineStart == address
            && debugInfo->sourceMapping()->addressToLine(address, file, line)) {
            if (file != previousFile)
                nextUnshownLine = 1;
            previousFile = file;
            if (line > nextUnshownLine) {
                for (int n = std::max(nextUnshownLine, line - 4); n < line; ++n) {
                    const QString text = sourceLineText(file, n);
                    if (!text.isEmpty())
                        block->lines.append(text);
                }
            }
            const QString own = sourceLineText(file, line);
            if (!own.isEmpty())
                block->lines.append(own);
            nextUnshownLine = line + 1;
        } else if (debugInfo && showLabels) {
            if (ZelkSymbol* label = debugInfo->functionAt(address, true))
                block->lines.append(QLatin1Char('<') + symbolName(label) + QLatin1Char('>'));
        }

        int length = 2;
        bool hasTarget = false;
        uint32_t branchTarget = 0;
        const char* text = disassembleInstruction(address, length, hasTarget, branchTarget);
        QString codeLine
            = QString(QChar(codeLineMark)) + QLatin1Char('\t') + QString::fromLatin1(text);
        if (hasTarget && debugInfo && showLabels)
            if (ZelkSymbol* label = debugInfo->functionAt(branchTarget, true))
                codeLine += QStringLiteral(" <%1>").arg(symbolName(label));
        block->lines.append(codeLine);
        // A decoder that gives no length would hold the walk at one address.
        if (length <= 0)
            length = 2;
        block->add(int(block->lines.size()), address, uint32_t(length));
        if (uint32_t(length) > 0xFFFFFFFFu - address)
            break;
        address += uint32_t(length);
    }
    block->sort();
    return block;
}
