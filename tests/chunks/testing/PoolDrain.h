#pragma once

#include <QCoreApplication>
#include <QThreadPool>

/** Waits for every background loader to finish and delivers their pending reports. */
inline void DrainThreadPool()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}
