// Reading web-service answers: the "httpresponse" envelope ({"data":...,"command":...}) and
// the string members of an answer object. Anything that does not parse, and any member that
// is absent or not a string, reads as the empty string.
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace eng { class Ref; }

namespace answer {

struct Envelope {
    std::string command;
    std::string data;
};

// The envelope carried by a notification payload (an engine text object).
Envelope readEnvelope(eng::Ref* payload);
// The payload text itself ("" when the payload is not a text object).
std::string payloadText(eng::Ref* payload);
// Parses `data`; true when it is a JSON object.
bool parseObject(const std::string& data, rapidjson::Document& out);
std::string stringMember(const rapidjson::Value& object, const char* name);
// The envelope text fit for the log: the protected members of its answer shown as "***".
std::string redactedEnvelope(const std::string& payload);

}  // namespace answer
