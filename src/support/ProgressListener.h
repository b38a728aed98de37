#pragma once

#include <cstddef>

/** Told how far a long job has got; called from the thread that started the job. */
class ProgressListener
{
public:
    virtual ~ProgressListener() = default;

    /** a_Done of a_Total work units are finished. */
    virtual void progress(std::size_t a_Done, std::size_t a_Total) = 0;

    /** The job is over; called once, after the last progress(). */
    virtual void finished() = 0;
};
