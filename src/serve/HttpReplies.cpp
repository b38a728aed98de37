#include "serve/HttpReplies.h"

#include "support/NumberParsing.h"

#include <QJsonDocument>

void replyJson(httplib::Response& a_Response, int a_Status, const QJsonObject& a_Body)
{
    a_Response.status = a_Status;
    a_Response.set_header("Cache-Control", "no-store");
    a_Response.set_content(QJsonDocument(a_Body).toJson(QJsonDocument::Compact).toStdString(),
                           "application/json");
}

void replyError(httplib::Response& a_Response, int a_Status, const std::string& a_Reason)
{
    replyJson(a_Response, a_Status, QJsonObject{{"error", QString::fromStdString(a_Reason)}});
}

std::optional<int> intParameter(const httplib::Request& a_Request, const char* a_Name, std::string& a_Reason)
{
    if (a_Request.get_param_value_count(a_Name) != 1)
    {
        a_Reason = std::string("give exactly one parameter ") + a_Name;
        return std::nullopt;
    }
    const std::optional<int> value = parseInt(a_Request.get_param_value(a_Name));
    if (!value)
    {
        a_Reason = std::string("parameter ") + a_Name + " must be a whole number within the int range";
    }
    return value;
}

std::optional<int> optionalIntParameter(const httplib::Request& a_Request, const char* a_Name, bool& a_Bad,
                                        std::string& a_Reason)
{
    if (!a_Request.has_param(a_Name))
    {
        return std::nullopt;
    }
    const std::optional<int> value = intParameter(a_Request, a_Name, a_Reason);
    a_Bad = !value;
    return value;
}
