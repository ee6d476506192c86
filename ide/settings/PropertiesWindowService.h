#pragma once

class PropertiesWindow;

// Makes the window the Properties window that the kit, the editors and the debug windows
// hand their property sets to (they are built below it and know it only by the kit's
// interface), until the window goes.
void installPropertiesWindowService(PropertiesWindow* window);
