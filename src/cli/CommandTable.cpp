#include "cli/CommandTable.h"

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
    static const std::vector<const CommandDescriptor*> commands = {
        &RenderCommandDescriptor, &DumpCommandDescriptor,  &BiomesCommandDescriptor,
        &ServeCommandDescriptor,  &TilesCommandDescriptor, &FindCommandDescriptor,
        &SeedsCommandDescriptor,  &StatsCommandDescriptor, &CompareCommandDescriptor,
    };
    return commands;
}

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

std::string commandNameList()
{
    const std::vector<const CommandDescriptor*>& commands = commandTable();
    std::string list;
    for (std::size_t i = 0; i < commands.size(); ++i)
    {
        list += (i == 0) ? "" : ((i + 1 == commands.size()) ? " or " : ", ");
        list += commands[i]->m_Name;
    }
    return list;
}
