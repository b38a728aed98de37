/*
 * Reads an integer generator setting and forces it into its bounds, the default included.
 */
#include "generating/BoundedSetting.h"

#include "support/IniFile.h"
#include "support/Logging.h"

#include <algorithm>

int ReadBoundedInt(cIniFile& a_IniFile, cWarningSink& a_Warnings, const char* a_ValueName, int a_Default,
                   int a_Min, int a_Max)
{
    const int value = a_IniFile.GetOrSetInt("Generator", a_ValueName, a_Default);
    // Needs a_Min <= a_Max; with bounds 1 and 10, a stored 0 is used as 1.
    const int used = std::clamp(value, a_Min, a_Max);
    if (used != value)
    {
        a_Warnings.WarnFormatted("[Generator]::%s value %d is out of range, using %d.", a_ValueName, value,
                                 used);
    }
    return used;
}
