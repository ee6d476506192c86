#pragma once

class TargetInterface;
class ZelkSection;

// Writes one object-format section's placed bytes into the target's program memory, in
// blocks of the memory's transfer size (at most 8192 bytes, a multiple of 4), with
// progress. With checkOnly nothing is written: a block outside the memory's ranges
// throws HException "Section <name> is too big for target".
void downloadZelkSection(TargetInterface& target, ZelkSection& section, bool checkOnly);
