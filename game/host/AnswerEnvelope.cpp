// Builds the "httpresponse" payload with RapidJSON's compact writer, the same writer rules as
// the request bodies.
#include "host/AnswerEnvelope.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

// Both texts are cut before they are quoted and the finished JSON is cut again, since quoting, key
// names and escapes can push texts that fitted past the limit.
std::string cutToAnswerBuffer(std::string text) {
    if (text.size() > kAnswerTextBuffer - 1) text.resize(kAnswerTextBuffer - 1);
    return text;
}

std::string makeAnswerEnvelope(const std::string& data, const std::string& command) {
    const std::string cutData = cutToAnswerBuffer(data);
    const std::string cutCommand = cutToAnswerBuffer(command);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("data");
    writer.String(cutData.data(), static_cast<rapidjson::SizeType>(cutData.size()));
    writer.Key("command");
    writer.String(cutCommand.data(), static_cast<rapidjson::SizeType>(cutCommand.size()));
    writer.EndObject();
    return cutToAnswerBuffer(std::string(buffer.GetString(), buffer.GetSize()));
}
