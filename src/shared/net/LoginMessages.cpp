/*
 * Writes and reads the two records of the anonymous login as JSON text. Both FromJson methods
 * parse the text, require an object and only then read the fields, each step naming the record in
 * its error.
 */
#include "shared/net/LoginMessages.h"

#include "shared/foundation/JsonFields.h"

namespace rampion {
namespace {

using Json = nlohmann::ordered_json;

Json ParseLoginJson(std::string_view text, const char* record) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw JsonFieldError(std::string(record) + ": not valid JSON (" + error.what() + ")");
    }
}

}  // namespace

std::string AnonymousRequest::ToJson() const {
    Json j = Json::object();
    j["clientIdentifier"] = clientIdentifier;
    j["nickname"] = nickname;
    // The replace handler writes a replacement character for bytes that are not UTF-8; the default
    // one would throw on a damaged nickname.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

AnonymousRequest AnonymousRequest::FromJson(std::string_view text) {
    constexpr const char* kRecord = "AnonymousRequest";
    const Json j = ParseLoginJson(text, kRecord);
    json_fields::RequireObject(j, kRecord);
    AnonymousRequest read;
    json_fields::Read(j, kRecord, "clientIdentifier", read.clientIdentifier);
    json_fields::Read(j, kRecord, "nickname", read.nickname);
    return read;
}

std::string AuthToken::ToJson() const {
    Json j = Json::object();
    j["token"] = token;
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

AuthToken AuthToken::FromJson(std::string_view text) {
    constexpr const char* kRecord = "AuthToken";
    const Json j = ParseLoginJson(text, kRecord);
    json_fields::RequireObject(j, kRecord);
    // Without a "token" key this stays empty and nothing throws, so an empty token is the caller's
    // case to handle.
    AuthToken read;
    // The parse error of a wrong type names the field and its JSON type, never the value.
    json_fields::Read(j, kRecord, "token", read.token);
    return read;
}

}  // namespace rampion
