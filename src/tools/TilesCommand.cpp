/*
 * Answers the tiles command with a "not available yet" failure, ignoring its options.
 */
#include "tools/CommandSupport.h"
#include "tools/Commands.h"

int runTilesCommand(const TilesOptions& a_Options, const ToolStreams& a_Streams)
{
    (void)a_Options;
    return reportFailure(a_Streams, "tiles", "not available yet", ExitFailure);
}
