#pragma once

// Test helper: runs a test under another process locale, restoring the previous one afterwards.

#include <clocale>
#include <cstring>
#include <string>

/** Switches the C library's process locale for its lifetime, if the locale is installed. */
class cScopedLocale
{
public:
    explicit cScopedLocale(const char* a_Name) : m_Previous(std::setlocale(LC_ALL, nullptr))
    {
        m_IsActive = (std::setlocale(LC_ALL, a_Name) != nullptr);
    }

    ~cScopedLocale() { std::setlocale(LC_ALL, m_Previous.c_str()); }

    cScopedLocale(const cScopedLocale&) = delete;
    cScopedLocale& operator=(const cScopedLocale&) = delete;

    /** True when the requested locale is in effect. */
    bool IsActive() const { return m_IsActive; }

    /** True when the locale in effect writes numbers with a decimal comma. */
    static bool UsesDecimalComma() { return std::strcmp(std::localeconv()->decimal_point, ",") == 0; }

private:
    std::string m_Previous;
    bool m_IsActive = false;
};

/** A locale with a decimal comma that the build machine provides (package locales-all). */
constexpr const char* DECIMAL_COMMA_LOCALE = "de_DE.UTF-8";
