#pragma once

// The whole-number parameters of a request, each described once for every front end: the command
// line builds its options from the rows and the server reads its query through them.

#include <string>
#include <vector>

/** One whole-number field of a request R, as an option of the command line and of the query. */
template <typename R>
struct RequestParameter
{
    /** The command line's option, such as "--count", and its value in the help, such as "K". */
    std::string m_Option;
    std::string m_ValueName;
    /** The command line's help, which names the default. */
    std::string m_Help;
    /** How the command line words the range when a value lies outside it. */
    std::string m_Expected;
    /** The query parameter, such as "count". */
    std::string m_Query;
    int m_Min;
    int m_Max;
    /** Stores a value from m_Min to m_Max in its field. */
    void (*m_Fill)(R& a_Request, int a_Value);
};

template <typename R>
using RequestParameters = std::vector<RequestParameter<R>>;
