#pragma once

#include "chunks/ChunkSource.h"

#include <QSize>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

/** How long the Generate command takes, from the moment a file has been chosen. */
struct GenerateTiming
{
    std::chrono::nanoseconds
        m_ToFirstRedraw; ///< reading the file, building the generator, setSource and redraw
    std::chrono::nanoseconds m_ToLastChunk; ///< until every requested chunk was drawn and the view painted
    int m_ChunkCount;                       ///< chunks requested by the first redraw
};

/**
 * Does what the Generate command does once a file has been chosen (read it, build the generator,
 * hand the source to a freshly shown view of a_ViewSize, redraw) and waits until the view has
 * received every chunk its redraw asked for and has painted them. Empty when the file gives no
 * source or the chunks do not all arrive within a_Timeout. Needs a QApplication on this thread.
 */
std::optional<GenerateTiming> TimeGenerate(const std::string& a_IniPath, QSize a_ViewSize,
                                           std::chrono::milliseconds a_Timeout);

/** The same for any source: a_MakeSource runs inside the measured time, as reading the file does. */
std::optional<GenerateTiming> TimeFill(const std::function<ChunkSourcePtr()>& a_MakeSource, QSize a_ViewSize,
                                       std::chrono::milliseconds a_Timeout);
