#pragma once

#include "support/ProgressListener.h"
#include "support/StopToken.h"

#include <cstddef>
#include <cstdint>

/**
 * What the starter of a long job hands it: when to stop early (a token, which never stops by
 * default) and whom to tell how far it has got (no one by default). The job reports only from the
 * thread that started it; the listener must outlive the job.
 */
struct JobControl
{
    StopToken m_Stop;
    ProgressListener* m_Progress = nullptr;

    bool stopRequested() const { return m_Stop.stopRequested(); }

    void progress(std::size_t a_Done, std::size_t a_Total) const
    {
        if (m_Progress != nullptr)
        {
            m_Progress->progress(a_Done, a_Total);
        }
    }

    void counted(std::uint64_t a_Done, std::uint64_t a_Total, std::uint64_t a_Found) const
    {
        if (m_Progress != nullptr)
        {
            m_Progress->counted(a_Done, a_Total, a_Found);
        }
    }

    void finished() const
    {
        if (m_Progress != nullptr)
        {
            m_Progress->finished();
        }
    }
};
