#include "target/interfaces/HMonitor.h"

#include "core/HException.h"
#include "objfmt/ZelkObject.h"
#include "target/interfaces/ZelkSectionDownload.h"

namespace {

// The section flag of sections that are loaded onto the target.
constexpr uint32_t loadableSectionFlag = 0x80000;

} // namespace

void HMonitor::downloadModule(ZelkModule* module)
{
    for (auto& entry : module->sections) {
        ZelkSection* section = entry.second;
        if (!section || !(section->flags & loadableSectionFlag))
            continue;
        try {
            downloadSections(*this, *section);
        } catch (const HException& e) {
            emit message(QString::fromStdString(e.message), 4);
            throw;
        }
    }
}

int HMonitor::builtinBreakpointCount() const
{
    return 0;
}

const char* HMonitor::builtinBreakpointName(int) const
{
    return nullptr;
}

bool HMonitor::isBuiltinBreakpointEnabled(const char*) const
{
    return false;
}

void HMonitor::setBuiltinBreakpointEnabled(const char*, bool) { }

const char* HMonitor::hitBuiltinBreakpointName(uint32_t*)
{
    return nullptr;
}

int HMonitor::breakpointCount() const
{
    return 0;
}

bool HMonitor::addBreakpoint(BreakpointDescription*)
{
    return false;
}

bool HMonitor::removeBreakpoint(const BreakpointDescription*)
{
    return false;
}

const BreakpointDescription* HMonitor::hitBreakpoint() const
{
    return nullptr;
}

bool HMonitor::chainingSupported() const
{
    return false;
}

void HMonitor::setTraceEnabled(bool) { }

bool HMonitor::traceEnabled() const
{
    return false;
}

void HMonitor::resetTrace() { }

void HMonitor::setTraceWrapOnFull(bool) { }

bool HMonitor::traceWrapOnFull() const
{
    return false;
}

uint32_t HMonitor::traceSupported() const
{
    return 0;
}

void HMonitor::setTraceKinds(uint32_t) { }

uint32_t HMonitor::traceKinds() const
{
    return 0;
}

void HMonitor::firstTraceEntry() { }

bool HMonitor::nextTraceEntry(uint32_t*, uint32_t*, uint32_t*)
{
    return false;
}

uint32_t HMonitor::executionCountsSupported() const
{
    return 0;
}

void HMonitor::setExecutionCountsEnabled(bool) { }

bool HMonitor::executionCountsEnabled() const
{
    return false;
}

void HMonitor::resetExecutionCounts() { }

void HMonitor::firstExecutionCount() { }

bool HMonitor::nextExecutionCount(uint32_t*, uint32_t*, uint32_t*)
{
    return false;
}
