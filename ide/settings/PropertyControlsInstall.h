#pragma once

// Makes the property grid, and the check boxes bound to settings, the ones the widget kit's
// panels and dialogs use. Start-up calls it once.
void installPropertyControls();
