#include "app/timing/GenerateTiming.h"

#include "app/BiomeSourceFromIni.h"
#include "app/BiomeView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>

#include <utility>

namespace
{

/**
 * Processes events until a_Done holds or the deadline passes. The thread sleeps while no event
 * waits, as the application's own event loop does, so that it does not compete with the workers
 * for a core; a timer wakes it now and then to look at the deadline.
 */
template <typename Predicate>
bool ProcessEventsUntil(const QDeadlineTimer& a_Deadline, Predicate a_Done)
{
    QTimer wakeUp;
    wakeUp.start(10);
    while (!a_Done())
    {
        if (a_Deadline.hasExpired())
        {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace

std::optional<GenerateTiming> TimeGenerate(const std::string& a_IniPath, QSize a_ViewSize,
                                           std::chrono::milliseconds a_Timeout)
{
    return TimeFill([&a_IniPath] { return BiomeSourceFromIni(a_IniPath); }, a_ViewSize, a_Timeout);
}

std::optional<GenerateTiming> TimeFill(const std::function<ChunkSourcePtr()>& a_MakeSource, QSize a_ViewSize,
                                       std::chrono::milliseconds a_Timeout)
{
    const QDeadlineTimer deadline(a_Timeout.count());
    BiomeView view;
    view.resize(a_ViewSize);
    view.show();
    if (!ProcessEventsUntil(deadline, [&] { return view.image().size() == a_ViewSize; }))
    {
        return std::nullopt;
    }
    const ChunkPlacement placement(a_ViewSize.width(), a_ViewSize.height(), 0.0, 0.0, 1);
    const int chunkCount = placement.chunkCountX() * placement.chunkCountZ();
    int arrived = 0;
    QObject::connect(&view.cache(), &ChunkCache::chunkAvailable, &view, [&arrived] { ++arrived; });

    QElapsedTimer clock;
    clock.start();
    ChunkSourcePtr source = a_MakeSource();
    if (!source)
    {
        return std::nullopt;
    }
    view.setSource(std::move(source));
    view.redraw();
    const auto toFirstRedraw = std::chrono::nanoseconds(clock.nsecsElapsed());
    const bool complete = ProcessEventsUntil(deadline, [&] { return arrived >= chunkCount; });
    view.repaint();
    const auto toLastChunk = std::chrono::nanoseconds(clock.nsecsElapsed());

    // No loader may outlive the measurement and spill into the next one.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    if (!complete)
    {
        return std::nullopt;
    }
    return GenerateTiming{toFirstRedraw, toLastChunk, chunkCount};
}
