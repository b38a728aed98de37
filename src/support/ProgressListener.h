#pragma once

#include <cstddef>
#include <cstdint>

/** Told how far a long job has got; called from the thread that started the job. */
class ProgressListener
{
public:
    virtual ~ProgressListener() = default;

    /** a_Done of a_Total work units are finished. */
    virtual void progress(std::size_t a_Done, std::size_t a_Total) = 0;

    /** For a job that counts what it finds: a_Done of a_Total items are checked and a_Found of them
     * found. A listener that words no count hears it as units done. */
    virtual void counted(std::uint64_t a_Done, std::uint64_t a_Total, std::uint64_t a_Found)
    {
        static_cast<void>(a_Found);
        progress(static_cast<std::size_t>(a_Done), static_cast<std::size_t>(a_Total));
    }

    /** The job is over; called once, after the last report. */
    virtual void finished() = 0;
};
