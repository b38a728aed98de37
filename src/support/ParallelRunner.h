#pragma once

#include "support/JobControl.h"

#include <cstddef>
#include <functional>

/**
 * Runs a_Work(unit, worker) once for every unit 0 .. a_UnitCount - 1 on a_WorkerCount threads,
 * which take the next unit from a shared counter, so faster workers take more units. Worker
 * indices run from 0 to a_WorkerCount - 1 and each is used by one thread only. The calling thread
 * reports progress to a_Job meanwhile and returns when every unit is done, or, once a_Job asks to
 * stop, when the units already taken are: then it returns false.
 */
bool runInParallel(std::size_t a_UnitCount, std::size_t a_WorkerCount,
                   const std::function<void(std::size_t a_Unit, std::size_t a_Worker)>& a_Work,
                   const JobControl& a_Job = {});
