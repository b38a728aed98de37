#include "app/testing/FileDialogAnswer.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

#include <utility>

FileDialogAnswer::FileDialogAnswer(std::function<void(QFileDialog&)> a_Answer, int a_TimeoutMs)
    : m_Answer(std::move(a_Answer)), m_Deadline(a_TimeoutMs)
{
    connect(&m_Timer, &QTimer::timeout, this, &FileDialogAnswer::poll);
    m_Timer.start(10);
}

void FileDialogAnswer::chooseFile(QFileDialog& a_Dialog, const QString& a_Path)
{
    // QFileDialog::selectFile() leaves the name field alone while it has the keyboard focus, so
    // whether it takes effect would depend on timing; the field itself always takes the text.
    if (auto* nameField = a_Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    {
        nameField->setText(a_Path);
    }
    else
    {
        a_Dialog.selectFile(a_Path);
    }
    static_cast<QDialog&>(a_Dialog).accept(); // public as a QDialog slot
}

void FileDialogAnswer::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!m_Answered)
    {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal))
        {
            m_Answered = true;
            m_Answer(*dialog);
            return;
        }
    }
    else if (modal == nullptr)
    {
        m_Timer.stop();
        return;
    }
    if (m_Deadline.hasExpired())
    {
        if (modal != nullptr)
        {
            modal->close();
        }
        else
        {
            m_Timer.stop();
        }
    }
}
