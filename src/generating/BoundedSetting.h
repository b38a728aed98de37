#pragma once

// Integer generator settings with bounds: values that would divide by zero or overflow are
// replaced by the nearest usable one, with a warning. The stored text is left as written.

#include <climits>

class cIniFile;
class cWarningSink;

/** Value a_ValueName of section "Generator" (a_Default stored when missing), clamped into [a_Min, a_Max];
a clamped value is reported to a_Warnings. */
int ReadBoundedInt(cIniFile& a_IniFile, cWarningSink& a_Warnings, const char* a_ValueName, int a_Default,
                   int a_Min, int a_Max = INT_MAX);
