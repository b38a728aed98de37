#pragma once

#include <cstdio>
#include <functional>
#include <ostream>

/**
 * Runs a command as the body of the biomemap process and returns the exit status. Whatever goes
 * wrong is reported here, once for every command: an exception that escapes the command (such as
 * std::bad_alloc when memory runs out) becomes a message on a_Err and ExitFailure, and so does
 * output to standard output that did not get there (a full disk, a closed pipe), even when the
 * command itself succeeded. a_Out is the stream the command writes its results to and a_OutFile the
 * C stream beneath it; both are flushed.
 */
int runToolProcess(const std::function<int()>& a_Command, std::ostream& a_Out, std::FILE* a_OutFile,
                   std::ostream& a_Err);
