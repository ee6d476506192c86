#pragma once

// Lets the main window's Project commands open the project dialogs over the program's
// solution and its explorer.
void registerProjectDialogs();
