/*
 * Builds JSON replies marked as not to be stored by caches, and narrows a finished reply to a
 * requested byte range. applyRange() has to run after status and body are set, because it checks
 * the one and measures the range against the other.
 */
#include "serve/HttpReplies.h"

#include "serve/ByteRange.h"
#include "support/JsonText.h"

HttpReply jsonReply(int a_Status, nlohmann::json a_Body)
{
    HttpReply reply;
    reply.m_Status = a_Status;
    reply.setHeader("Cache-Control", "no-store");
    reply.setContent(compactJson(std::move(a_Body)), "application/json");
    return reply;
}

HttpReply errorReply(int a_Status, const std::string& a_Reason)
{
    return jsonReply(a_Status, nlohmann::json{{"error", a_Reason}});
}

void applyRange(const std::optional<std::string>& a_Range, HttpReply& a_Reply)
{
    const std::optional<std::string>& header = a_Range;
    if (!header || (a_Reply.m_Status != 200) || !a_Reply.m_Body || a_Reply.m_Stream)
    {
        return;
    }
    const std::size_t size = a_Reply.m_Body->size();
    const ByteRange range = ByteRange::select(*header, size);
    if (range.m_Kind == ByteRange::Kind::Unsatisfiable)
    {
        // This replaces the whole reply with its headers, so Content-Range can only be set
        // afterwards.
        a_Reply = errorReply(416, "the range lies beyond the " + std::to_string(size) + " bytes of the file");
        a_Reply.setHeader("Content-Range", "bytes */" + std::to_string(size));
    }
    else if (range.m_Kind == ByteRange::Kind::Part)
    {
        a_Reply.m_Status = 206;
        // m_Last is inclusive, hence the + 1: bytes 100 to 199 give offset 100 and length 100. The
        // shared body itself is not cut.
        a_Reply.m_Part = std::make_pair(range.m_First, range.m_Last - range.m_First + 1);
        a_Reply.setHeader("Content-Range", "bytes " + std::to_string(range.m_First) + "-" +
                                               std::to_string(range.m_Last) + "/" + std::to_string(size));
    }
}
