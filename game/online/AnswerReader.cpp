// Answer envelope and member readers shared by the score and account clients.
#include "online/AnswerReader.h"

#include "engine/base/Text.h"
#include "host/AnswerEnvelope.h"
#include "host/LogRedaction.h"

namespace answer {

std::string payloadText(eng::Ref* payload) {
    auto* text = dynamic_cast<eng::Text*>(payload);
    return text ? text->str() : std::string();
}

Envelope readEnvelope(eng::Ref* payload) {
    Envelope e;
    const std::string text = payloadText(payload);
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) return e;
    e.command = stringMember(doc, "command");
    e.data = stringMember(doc, "data");
    return e;
}

bool parseObject(const std::string& data, rapidjson::Document& out) {
    out.Parse(data.c_str(), data.size());
    return !out.HasParseError() && out.IsObject();
}

std::string stringMember(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return {};
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) return {};
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

std::string redactedEnvelope(const std::string& payload) {
    rapidjson::Document doc;
    doc.Parse(payload.c_str(), payload.size());
    if (!doc.HasParseError() && doc.IsObject()) {
        return makeAnswerEnvelope(redactSecrets(stringMember(doc, "data")), stringMember(doc, "command"));
    }
    // A cut envelope: its answer is still inside one (unterminated) JSON string, with its
    // quotes escaped. Read it with plain quotes so the masking finds the member names.
    std::string plain;
    plain.reserve(payload.size());
    for (size_t i = 0; i < payload.size(); ++i) {
        if (payload[i] == '\\' && i + 1 < payload.size() && payload[i + 1] == '"') {
            plain += '"';
            ++i;
        } else {
            plain += payload[i];
        }
    }
    return redactSecrets(plain);
}

}  // namespace answer
