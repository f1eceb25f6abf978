// Answer envelope and member readers shared by the score and account clients.
#include "online/AnswerReader.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Text.h"
#include "engine/json/JsonReader.h"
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
    if (eng::readJson(text, doc) != eng::JsonRead::Ok) return e;
    e.command = stringMember(doc, "command");
    e.data = stringMember(doc, "data");
    return e;
}

bool parseObject(const std::string& data, rapidjson::Document& out) {
    return eng::readJsonObject(data, out);
}

std::string stringMember(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return {};
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) return {};
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

std::string redactedEnvelope(const std::string& payload) {
    rapidjson::Document doc;
    if (eng::readJsonObject(payload, doc)) {
        return makeAnswerEnvelope(redactSecrets(stringMember(doc, "data")), stringMember(doc, "command"));
    }
    // A cut envelope: the answer is the unterminated JSON string after {"data":". Read it back
    // to plain text, mask it, and write it escaped again (still without its end).
    const std::string head = "{\"data\":\"";
    if (payload.compare(0, head.size(), head) != 0) return redactSecrets(payload);
    std::string inner;
    for (size_t i = head.size(); i < payload.size(); ++i) {
        const char c = payload[i];
        if (c == '"') break;
        if (c == '\\' && i + 1 < payload.size()) {
            const char e = payload[++i];
            inner += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'b' ? '\b' : e == 'f' ? '\f' : e;
        } else {
            inner += c;
        }
    }
    const std::string masked = redactSecrets(inner);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(masked.data(), static_cast<rapidjson::SizeType>(masked.size()));
    const std::string quoted(buffer.GetString(), buffer.GetSize());
    return "{\"data\":" + quoted.substr(0, quoted.size() - 1);
}

}  // namespace answer
