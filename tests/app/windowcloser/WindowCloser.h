#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>

/**
 * Ends an application from inside, the way a user would: as soon as a main window is showing, it
 * either triggers the window's Alt+X command ("exit") or closes the window like its title-bar
 * button ("close"). Loaded into the real executable by a test, through Qt's plugin mechanism.
 */
class WindowCloser : public QObject
{
    Q_OBJECT

public:
    /** Starts watching for a main window; a_Mode is "exit" or "close". */
    explicit WindowCloser(const QString& a_Mode);

private:
    void poll();

    const QString m_Mode;
    QDeadlineTimer m_Deadline;
    QTimer m_Timer;
};
