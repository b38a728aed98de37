#pragma once

// Small helpers for the answers of the map server.

#include "serve/HttpMessage.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

/** A reply with a JSON body. */
HttpReply jsonReply(int a_Status, nlohmann::json a_Body);

/** A reply with the status and the body {"error": a_Reason}. */
HttpReply errorReply(int a_Status, const std::string& a_Reason);

/**
 * Serves the one byte range that a request's Range header (a_Range, the header's value) asks of
 * a whole 200 reply, as a 206; one beyond the body as a 416 with a JSON reason; several, or a
 * header not understood, as the whole body.
 */
void applyRange(const std::optional<std::string>& a_Range, HttpReply& a_Reply);
