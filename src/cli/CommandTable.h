#pragma once

#include "cli/Command.h"

#include <string>
#include <vector>

/** Every command of the tool, in the order the tool's help lists them. */
const std::vector<const CommandDescriptor*>& commandTable();

/** The command of that name, or null. */
const CommandDescriptor* findCommand(const std::string& a_Name);

/** "render, dump, ... or tiles": every command's name, for messages. */
std::string commandNameList();

/** "render" or "serve or seeds": the command names close to a mistyped one, or empty when none is. */
std::string closeCommandNames(const std::string& a_Text);
