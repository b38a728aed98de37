#pragma once

#include <string>

/**
 * Why the GUI would have nowhere to go, or empty when it has somewhere. On Linux, when the X11
 * platform is the one to be used (named by QT_QPA_PLATFORM or a -platform argument, or the default
 * when no WAYLAND_DISPLAY is set): "DISPLAY is not set", or that no X server answers at DISPLAY.
 * Any other platform is left to the framework. Always empty elsewhere.
 */
std::string DisplayProblem(int a_Argc, const char* const* a_Argv);
