#pragma once

// Runs the real biomemap executable with chosen standard streams and resource limits.

#include <QProcess>

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

struct ToolRun
{
    ToolRun(std::vector<std::string> a_Args) : m_Args(std::move(a_Args)) {}

    std::vector<std::string> m_Args;
    std::string m_StdoutFile; ///< empty: standard output is captured
    bool m_AppendStdout = false;
    std::string m_Stdin;      ///< written to standard input, which is then closed
    long m_MaxVirtualKiB = 0; ///< 0: no limit on the address space
    /** 0: no limit on the size of a file written; otherwise a write past it fails with EFBIG, as
     * on a full disk (the signal the kernel sends then is ignored). */
    long m_MaxFileBytes = 0;
};

struct ToolResult
{
    int m_Status = -1; ///< -1 when the tool did not exit normally (a crash, or it was stopped)
    std::string m_Out;
    std::string m_Err;
};

/** Runs biomemap; one that takes longer than a generous minute counts as hung and is stopped. */
inline ToolResult runTool(const ToolRun& a_Run)
{
    QStringList args;
    QString program = BIOMEMAP_EXECUTABLE;
    if (a_Run.m_MaxVirtualKiB > 0)
    {
        args << "-c" << QString("ulimit -v %1 && exec \"$0\" \"$@\"").arg(a_Run.m_MaxVirtualKiB) << program;
        program = "/bin/sh";
    }
    else if (a_Run.m_MaxFileBytes > 0)
    {
        // An ignored signal stays ignored across exec.
        args << "-c"
             << QString("trap '' XFSZ && exec prlimit --fsize=%1 \"$0\" \"$@\"").arg(a_Run.m_MaxFileBytes)
             << program;
        program = "/bin/sh";
    }
    for (const std::string& arg : a_Run.m_Args)
    {
        args << QString::fromStdString(arg);
    }
    QProcess process;
    if (!a_Run.m_StdoutFile.empty())
    {
        process.setStandardOutputFile(QString::fromStdString(a_Run.m_StdoutFile),
                                      a_Run.m_AppendStdout ? QIODevice::Append : QIODevice::Truncate);
    }
    process.start(program, args);
    process.write(a_Run.m_Stdin.data(), static_cast<qint64>(a_Run.m_Stdin.size()));
    process.closeWriteChannel();
    ToolResult result;
    if (!process.waitForFinished(60000))
    {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "biomemap did not finish";
    }
    else if (process.exitStatus() == QProcess::NormalExit)
    {
        result.m_Status = process.exitCode();
    }
    result.m_Out = process.readAllStandardOutput().toStdString();
    result.m_Err = process.readAllStandardError().toStdString();
    return result;
}

/** Whether the tests run as the superuser, who may create device nodes and give files away. */
inline bool isRoot()
{
    return geteuid() == 0;
}
