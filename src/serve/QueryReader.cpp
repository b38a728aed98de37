/*
 * Looks up parameters by name in the decoded query and turns their text into fields, up to the
 * first one that is wrong. The reason string is the only state that changes: while it is empty the
 * reader is good, and once it holds a sentence the later reads leave it alone. Calls can therefore
 * be chained and the outcome asked for once, at the end.
 */
#include "serve/QueryReader.h"

#include "support/NumberParsing.h"

// The pointers lead into the caller's query, so they hold only as long as that query does.
std::vector<const std::string*> QueryReader::valuesOf(const char* a_Name) const
{
    std::vector<const std::string*> values;
    for (const auto& [name, value] : m_Values)
    {
        if (name == a_Name)
        {
            values.push_back(&value);
        }
    }
    return values;
}

QueryReader& QueryReader::required(const char* a_Name, int& a_Field)
{
    std::optional<int> value;
    // optional() has already refused a repeated or malformed value, so a good reader with no value
    // means the parameter was left out.
    if (good() && optional(a_Name, value).good() && !value)
    {
        m_Reason = std::string("give exactly one parameter ") + a_Name;
    }
    // A refused query leaves 0 here, which looks like a given 0; ask good() before using the
    // field.
    a_Field = value.value_or(0);
    return *this;
}

QueryReader& QueryReader::optional(const char* a_Name, std::optional<int>& a_Field)
{
    a_Field.reset();
    const std::vector<const std::string*> values = valuesOf(a_Name);
    if (!good() || values.empty())
    {
        return *this;
    }
    if (values.size() > 1)
    {
        m_Reason = std::string("give exactly one parameter ") + a_Name;
        return *this;
    }
    a_Field = parseInt(*values.front());
    if (!a_Field)
    {
        m_Reason = std::string("parameter ") + a_Name + " must be a whole number within the int range";
    }
    return *this;
}

QueryReader& QueryReader::palette(BiomePalette a_Default, BiomePalette& a_Field)
{
    const std::vector<const std::string*> values = valuesOf("palette");
    if (!good() || values.empty())
    {
        a_Field = a_Default;
        return *this;
    }
    // A repeated palette is treated like an unknown name, so both get the same sentence.
    const std::optional<BiomePalette> palette =
        (values.size() == 1) ? biomePaletteNamed(*values.front()) : std::nullopt;
    if (!palette)
    {
        m_Reason = "give at most one parameter palette, " + biomePaletteNameList();
    }
    a_Field = palette.value_or(a_Default);
    return *this;
}

// Null means left out or given twice; only the reason tells them apart. Callers ask good() first,
// so an earlier reason is not overwritten.
const std::string* QueryReader::singleValue(const char* a_Name)
{
    const std::vector<const std::string*> values = valuesOf(a_Name);
    if (values.size() > 1)
    {
        m_Reason = std::string("give parameter ") + a_Name + " at most once";
    }
    return (values.size() == 1) ? values.front() : nullptr;
}

QueryReader& QueryReader::ranged(const char* a_Name, int a_Min, int a_Max, std::optional<int>& a_Field)
{
    a_Field.reset();
    const std::string* text = good() ? singleValue(a_Name) : nullptr;
    if (text == nullptr)
    {
        return *this;
    }
    a_Field = parseInt(*text);
    if (!a_Field || (*a_Field < a_Min) || (*a_Field > a_Max))
    {
        m_Reason = std::string("parameter ") + a_Name + " must be a whole number from " +
                   std::to_string(a_Min) + " to " + std::to_string(a_Max);
        // A number that parsed but is out of range, such as 300 for 1 to 256, must not stay in the
        // field.
        a_Field.reset();
    }
    return *this;
}

QueryReader& QueryReader::ranged(const char* a_Name, int a_Min, int a_Max, int& a_Field)
{
    std::optional<int> value;
    if (ranged(a_Name, a_Min, a_Max, value).good() && value)
    {
        a_Field = *value;
    }
    return *this;
}

QueryReader& QueryReader::text(const char* a_Name, std::optional<std::string>& a_Field)
{
    a_Field.reset();
    if (const std::string* value = good() ? singleValue(a_Name) : nullptr)
    {
        a_Field = *value;
    }
    return *this;
}

QueryReader& QueryReader::texts(const char* a_Name, std::vector<std::string>& a_Field)
{
    a_Field.clear();
    for (const std::string* value : valuesOf(a_Name))
    {
        a_Field.push_back(*value);
    }
    return *this;
}
