/*
 * Formats the linker's reports and writes them to the shared sink, ending each with std::endl so
 * that it is flushed at once.
 */
#include "tools/linker/LinkerDiagnostics.h"

#include "objfmt/ZelkInsn.h"

void LinkerDiagnostics::error(const std::string& text)
{
    sink.error() << text << std::endl;
}

void LinkerDiagnostics::warning(const std::string& text)
{
    ++sink.warnings;
    sink.stream << sink.programName << ": warning: " << text << std::endl;
}

void LinkerDiagnostics::fatal(const std::string& text)
{
    sink.stream << sink.programName << ": fatal: " << text << std::endl;
}

void LinkerDiagnostics::locatedError(const ZelkLocus* locus, const std::string& text)
{
    // The count is raised here because this form writes to the stream itself instead of going
    // through sink.error().
    ++sink.errors;
    const InternedString* file = locus->file ? locus->file->fileName : nullptr;
    sink.stream << (file ? file->str() : std::string("<no file>")) << "(" << locus->line
                << "): error: " << text << std::endl;
}

void LinkerDiagnostics::note(const std::string& text)
{
    sink.stream << sink.programName << ": " << text << std::endl;
}
