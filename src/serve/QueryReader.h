#pragma once

// Reading the parameters of a request's query into the fields of an operation's request.

#include "operations/RequestParameter.h"
#include "render/BiomeColours.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/** A query's parameters as the transport decoded them, in order; a name may repeat. */
using QueryValues = std::vector<std::pair<std::string, std::string>>;

/**
 * Fills fields from a query, one parameter at a time, until one is wrong: then reason() says why
 * and the later calls do nothing. The map routes (render, biome, tiles) and the search routes have
 * always worded their answers differently, so each kind of parameter keeps its own sentences:
 * a map parameter is given "exactly once" and must be a number "within the int range", a search
 * parameter is given "at most once" and must be a number "from A to B".
 */
class QueryReader
{
public:
    /** Reads a_Values, which must outlive the reader. */
    explicit QueryReader(const QueryValues& a_Values) : m_Values(a_Values) {}
    explicit QueryReader(QueryValues&&) = delete;

    /** A map parameter that must be given: a whole number within the int range. */
    QueryReader& required(const char* a_Name, int& a_Field);

    /** A map parameter that may be left out (then a_Field stays empty), otherwise as required(). */
    QueryReader& optional(const char* a_Name, std::optional<int>& a_Field);

    /** The palette: at most one of biomePaletteNameList(), a_Default when left out. */
    QueryReader& palette(BiomePalette a_Default, BiomePalette& a_Field);

    /** A search parameter from a_Min to a_Max; left out, a_Field keeps its value. */
    QueryReader& ranged(const char* a_Name, int a_Min, int a_Max, int& a_Field);

    /** As ranged(), but a_Field says whether the parameter was given. */
    QueryReader& ranged(const char* a_Name, int a_Min, int a_Max, std::optional<int>& a_Field);

    /**
     * Every row's query parameter in order, as ranged() reads it, into a_Request's fields; a_Maxima
     * lowers the maximum of the rows it names, for limits of the server's own.
     */
    template <typename R>
    QueryReader& parameters(const RequestParameters<R>& a_Rows, R& a_Request,
                            const std::map<std::string, int>& a_Maxima = {})
    {
        for (const RequestParameter<R>& row : a_Rows)
        {
            const auto maximum = a_Maxima.find(row.m_Query);
            std::optional<int> value;
            ranged(row.m_Query.c_str(), row.m_Min,
                   (maximum != a_Maxima.end()) ? std::min(row.m_Max, maximum->second) : row.m_Max, value);
            if (value)
            {
                row.m_Fill(a_Request, *value);
            }
        }
        return *this;
    }

    /** A search parameter's text, given at most once; left out, a_Field stays empty. */
    QueryReader& text(const char* a_Name, std::optional<std::string>& a_Field);

    /** Every value of a repeatable parameter, in order. */
    QueryReader& texts(const char* a_Name, std::vector<std::string>& a_Field);

    /** A check of what has been read so far: a_Problem() gives its sentence, empty when it passes. */
    template <typename Check>
    QueryReader& check(Check&& a_Problem)
    {
        if (good())
        {
            m_Reason = a_Problem();
        }
        return *this;
    }

    bool good() const { return m_Reason.empty(); }

    /** Why the query was refused; empty while every parameter read has been right. */
    const std::string& reason() const { return m_Reason; }

private:
    /** The values of a parameter. */
    std::vector<const std::string*> valuesOf(const char* a_Name) const;

    /** The one value of a search parameter, null when left out; sets the reason when given twice. */
    const std::string* singleValue(const char* a_Name);

    const QueryValues& m_Values;
    std::string m_Reason;
};
