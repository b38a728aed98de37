#pragma once

// Small helpers for the answers of the map server.

#include <httplib.h>

#include <QJsonObject>

#include <optional>
#include <string>

/** Sets a JSON body. */
void replyJson(httplib::Response& a_Response, int a_Status, const QJsonObject& a_Body);

/** Sets the status and the body {"error": a_Reason}. */
void replyError(httplib::Response& a_Response, int a_Status, const std::string& a_Reason);

/** The query parameter as a strict decimal int; a_Reason says what is wrong when there is none. */
std::optional<int> intParameter(const httplib::Request& a_Request, const char* a_Name, std::string& a_Reason);

/** As intParameter, but nothing (and no reason) when the parameter is absent. */
std::optional<int> optionalIntParameter(const httplib::Request& a_Request, const char* a_Name, bool& a_Bad,
                                        std::string& a_Reason);
