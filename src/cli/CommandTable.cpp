/*
 * Keeps the one list of commands and answers every question about their names from it: exact
 * lookup, the full list for messages, and suggestions for a mistyped name. The table holds
 * addresses of descriptors defined in the commands' own files, so a command missing from it cannot
 * be found by name.
 */
#include "cli/CommandTable.h"

#include "support/StringUtils.h"

#include <string_view>

// Each command's file defines its descriptor; a new command adds one line here.
extern const CommandDescriptor RenderCommandDescriptor;
extern const CommandDescriptor DumpCommandDescriptor;
extern const CommandDescriptor BiomesCommandDescriptor;
extern const CommandDescriptor ServeCommandDescriptor;
extern const CommandDescriptor TilesCommandDescriptor;
extern const CommandDescriptor FindCommandDescriptor;
extern const CommandDescriptor SeedsCommandDescriptor;
extern const CommandDescriptor StatsCommandDescriptor;
extern const CommandDescriptor CompareCommandDescriptor;

const std::vector<const CommandDescriptor*>& commandTable()
{
    // Built on the first call. It stores addresses alone, so it does not depend on the order in
    // which the files' globals are initialised.
    static const std::vector<const CommandDescriptor*> commands = {
        &RenderCommandDescriptor, &DumpCommandDescriptor,  &BiomesCommandDescriptor,
        &ServeCommandDescriptor,  &TilesCommandDescriptor, &FindCommandDescriptor,
        &SeedsCommandDescriptor,  &StatsCommandDescriptor, &CompareCommandDescriptor,
    };
    return commands;
}

// The whole name must match, with the same case; a prefix such as "rend" gives null.
const CommandDescriptor* findCommand(const std::string& a_Name)
{
    for (const CommandDescriptor* command : commandTable())
    {
        if (a_Name == command->m_Name)
        {
            return command;
        }
    }
    return nullptr;
}

namespace
{

/** "a, b or c". */
std::string alternatives(const std::vector<std::string>& a_Names)
{
    std::string list;
    for (std::size_t i = 0; i < a_Names.size(); ++i)
    {
        // For three names the separators are nothing, ", " and " or ", giving "a, b or c". Two
        // names give "a or b", and an empty list gives an empty text.
        list += (i == 0) ? "" : ((i + 1 == a_Names.size()) ? " or " : ", ");
        list += a_Names[i];
    }
    return list;
}

// The views refer to the names in the descriptors, so nothing is copied until alternatives() needs
// strings.
std::vector<std::string_view> commandNames()
{
    std::vector<std::string_view> names;
    for (const CommandDescriptor* command : commandTable())
    {
        names.emplace_back(command->m_Name);
    }
    return names;
}

} // namespace

std::string commandNameList()
{
    const std::vector<std::string_view> names = commandNames();
    return alternatives(std::vector<std::string>(names.begin(), names.end()));
}

std::string closeCommandNames(const std::string& a_Text)
{
    const std::vector<std::string_view> names = commandNames();
    return alternatives(CloseNames(a_Text, names, names.size()));
}
