#pragma once

// The loader's usage text and the one command line that asks for nothing else. Neither needs
// Qt, so the loader can answer that command line before it loads anything of the rest.

// Writes the usage text to standard output.
void printLoaderUsage();

// True when the command line (program name first) is empty or only "-help": the run would
// print the usage text and end, and no option would act while being parsed.
bool asksOnlyForUsage(int argc, const char* const* argv);
