#pragma once

// Registers with the shell's services the MSP430 IDE's Environment Options dialog, which
// the main window opens through them; the program does it once before the main window
// exists. The unregistering form removes it again.
void registerEnvironmentOptionsDialog();
void unregisterEnvironmentOptionsDialog();
