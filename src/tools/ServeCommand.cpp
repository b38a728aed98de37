/*
 * Answers the serve command with a "not available yet" failure, ignoring its options.
 */
#include "tools/CommandSupport.h"
#include "tools/Commands.h"

int runServeCommand(const ServeOptions& a_Options, const ToolStreams& a_Streams)
{
    (void)a_Options;
    return reportFailure(a_Streams, "serve", "not available yet", ExitFailure);
}
