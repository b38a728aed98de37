#pragma once

// Test helper: collects the warnings logged while an instance is alive, so tests can assert on
// exactly what was reported.

#include "support/Logging.h"

#include <cctype>
#include <mutex>
#include <string>
#include <vector>

/** Registers itself with the log dispatcher for its lifetime and records every line received. */
class cLogCapture : public cLogListener
{
public:
    cLogCapture() { cLogDispatcher::Get().AddListener(this); }
    ~cLogCapture() override { cLogDispatcher::Get().RemoveListener(this); }

    cLogCapture(const cLogCapture&) = delete;
    cLogCapture& operator=(const cLogCapture&) = delete;

    /** Records the line; may be called from any thread. */
    void Receive(std::string a_Line, int a_Level) override
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Lines.push_back(std::move(a_Line));
        m_Levels.push_back(a_Level);
    }

    /** The messages received so far, without the "[hh:mm:ss] " prefix and the final line feed. */
    std::vector<std::string> Messages() const
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        std::vector<std::string> messages;
        messages.reserve(m_Lines.size());
        for (const auto& line : m_Lines)
        {
            messages.push_back(StripDecoration(line));
        }
        return messages;
    }

    /** The complete lines received so far, exactly as the dispatcher delivered them. */
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Lines;
    }

    /** The level of each line received so far, in the same order. */
    std::vector<int> Levels() const
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Levels;
    }

    /** Forgets everything received so far. */
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Lines.clear();
        m_Levels.clear();
    }

private:
    /** Removes the time stamp (only when it has the exact "[hh:mm:ss] " shape) and one final line feed. */
    static std::string StripDecoration(const std::string& a_Line)
    {
        // 'd' stands for any decimal digit.
        constexpr char stampShape[] = "[dd:dd:dd] ";
        constexpr size_t stampLength = sizeof(stampShape) - 1;
        std::string message = a_Line;
        bool hasStamp = (message.size() >= stampLength);
        for (size_t i = 0; hasStamp && (i < stampLength); ++i)
        {
            const auto byte = static_cast<unsigned char>(message[i]);
            hasStamp = (stampShape[i] == 'd') ? (std::isdigit(byte) != 0) : (message[i] == stampShape[i]);
        }
        if (hasStamp)
        {
            message.erase(0, stampLength);
        }
        if (!message.empty() && (message.back() == '\n'))
        {
            message.pop_back();
        }
        return message;
    }

    mutable std::mutex m_Lock;
    std::vector<std::string> m_Lines;
    std::vector<int> m_Levels;
};
