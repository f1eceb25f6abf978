// Answer envelope and member readers shared by the score and account clients.
#include "online/AnswerReader.h"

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
    // Text that fails to parse leaves both members empty, so a listener that compares the command,
    // as BackupLine does with "backup", sees no match.
    if (eng::readJson(text, doc) != eng::JsonRead::Ok) return e;
    e.command = stringMember(doc, "command");
    e.data = stringMember(doc, "data");
    return e;
}

bool parseObject(const std::string& data, rapidjson::Document& out) {
    return eng::readJsonObject(data, out);
}

std::string stringMember(const rapidjson::Value& object, const char* name) {
    // Must come before FindMember, which requires an object: readEnvelope passes on whatever
    // parsed, so a payload of [1] ends here and gives two empty strings.
    if (!object.IsObject()) return {};
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) return {};
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

std::string redactedEnvelope(const std::string& payload) {
    rapidjson::Document doc;
    if (eng::readJsonObject(payload, doc)) {
        // The answer is JSON inside a string, so it is unescaped first and masked as its own
        // document: data holding {"uid":"7"} becomes {"uid":"***"}.
        return makeAnswerEnvelope(redactSecrets(stringMember(doc, "data")), stringMember(doc, "command"));
    }
    return unreadableForLog(payload);  // a cut envelope: its answer cannot be told apart
}

}  // namespace answer
