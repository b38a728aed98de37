#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QFileDialog;

/**
 * Answers the next modal file dialog: polls from the event loop (the dialog runs its own) until a
 * QFileDialog is the active modal widget, then hands it to the answer once. Should a dialog still
 * be up at the deadline, it closes every modal widget, so that a test fails instead of hanging.
 */
class FileDialogAnswer : public QObject
{
    Q_OBJECT

public:
    /** Starts polling at once; a_Answer typically calls chooseFile(), or rejects the dialog. */
    explicit FileDialogAnswer(std::function<void(QFileDialog&)> a_Answer, int a_TimeoutMs = 30000);

    /** Whether a dialog was found and answered. */
    bool answered() const { return m_Answered; }

    /** Types a_Path into the dialog's file name field, as a user would, and accepts. */
    static void chooseFile(QFileDialog& a_Dialog, const QString& a_Path);

private:
    void poll();

    std::function<void(QFileDialog&)> m_Answer;
    QDeadlineTimer m_Deadline;
    QTimer m_Timer;
    bool m_Answered = false;
};
