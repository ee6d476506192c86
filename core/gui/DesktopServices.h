#pragma once

// Makes the desktop's URL handler (QDesktopServices) the one that sendMail uses. A GUI
// program calls it once its application object exists.
void installDesktopServices();
