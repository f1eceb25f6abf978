// The mail outbox: a folder of .eml messages (RFC 5322, UTF-8 text) for a mail agent
// to send. Each message is written under a temporary name, synced and then renamed, so
// a reader never sees half a message.
#pragma once

#include <string>

namespace quenvar {

class Outbox {
public:
    Outbox(std::string folder, std::string from);
    // to must be a checked address (no line breaks). Returns the file written; throws
    // std::runtime_error when the folder cannot be written.
    std::string send(const std::string& to, const std::string& subject, const std::string& body, int64_t nowMs);
    const std::string& folder() const { return folder_; }

private:
    std::string folder_, from_;
};

} // namespace quenvar
