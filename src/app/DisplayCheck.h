#pragma once

/**
 * Whether the GUI has somewhere to go: false on Linux when no platform is named (QT_QPA_PLATFORM or
 * a -platform argument) and neither DISPLAY nor WAYLAND_DISPLAY is set; always true elsewhere.
 */
bool DisplayAvailable(int a_Argc, const char* const* a_Argv);
