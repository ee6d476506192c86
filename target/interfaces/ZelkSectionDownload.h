#pragma once

class TargetInterface;
class ZelkSection;

// Programs the placed bytes of one section of the object format into the target's
// program memory: runs of consecutive addresses, each sent in blocks of at most the
// memory's transfer size (limited to 8192 bytes, a multiple of 4), never across a gap.
// The target's progress signal reports the section's bytes and each written block.
// Errors of the memory interface pass on; a section that is not placed, or placed at an
// address negative as a signed 32-bit number, is left alone.
void downloadSections(TargetInterface& target, ZelkSection& section);

// Writes nothing: throws HException "Section <name> is too big for target" when a block of
// the section's extent lies outside the program memory's ranges.
void checkZelkSectionFits(TargetInterface& target, ZelkSection& section);
