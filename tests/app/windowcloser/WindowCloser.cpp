/*
 * Polls from the event loop every 20 ms until a main window is exposed, acts on it once in the
 * chosen mode and stops; after 60 seconds without one it gives up and leaves the application
 * running.
 */
#include "WindowCloser.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QWindow>

WindowCloser::WindowCloser(const QString& a_Mode) : m_Mode(a_Mode), m_Deadline(60000)
{
    connect(&m_Timer, &QTimer::timeout, this, &WindowCloser::poll);
    m_Timer.start(20);
}

void WindowCloser::poll()
{
    if (m_Deadline.hasExpired())
    {
        m_Timer.stop();
        return;
    }
    for (QWidget* widget : QApplication::topLevelWidgets())
    {
        auto* window = qobject_cast<QMainWindow*>(widget);
        if ((window == nullptr) || !window->isVisible() || (window->windowHandle() == nullptr) ||
            !window->windowHandle()->isExposed())
        {
            continue;
        }
        // Stopped before acting, so that a nested event loop started by the command cannot poll
        // and act again.
        m_Timer.stop();
        if (m_Mode == QLatin1String("exit"))
        {
            for (QAction* action : window->findChildren<QAction*>())
            {
                if (action->shortcut() == QKeySequence(QStringLiteral("Alt+X")))
                {
                    action->trigger();
                    return;
                }
            }
        }
        else
        {
            window->windowHandle()->close();
        }
        return;
    }
}
