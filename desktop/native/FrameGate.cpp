// Lockstep with a scripted player over a Unix socket.
#include "FrameGate.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quenvar::desktop {

FrameGate::~FrameGate() { close(); }

bool FrameGate::open(const std::string& socketPath, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte stays free for the terminating NUL that the copy below includes: with a 108-byte
    // sun_path, 107 characters fit and 108 are refused.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) {
        error = "the lockstep socket path is empty or longer than " + std::to_string(sizeof address.sun_path - 1) +
                " characters";
        return false;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The reason is built before close(), which could overwrite errno.
        error = "cannot reach the lockstep player at " + socketPath + ": " + std::strerror(errno);
        close();
        return false;
    }
    return true;
}

void FrameGate::frameEnded() {
    if (fd_ < 0) return;
    const char ended = '.';
    ssize_t sent;
    do {
        // Without MSG_NOSIGNAL, writing to a player that has gone would raise SIGPIPE and end the
        // game instead of returning an error.
        sent = ::send(fd_, &ended, 1, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent != 1) {
        close();  // the player has gone: the run goes on by itself
        return;
    }
    char go = 0;
    ssize_t got;
    do {
        // Blocks with no time limit until the player answers. The byte's value is ignored; a
        // result of 0 means the player closed its end.
        got = ::recv(fd_, &go, 1, 0);
    } while (got < 0 && errno == EINTR);
    if (got != 1) close();  // closed (every step played) or broken
}

void FrameGate::close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a repeated close() harmless, as when the destructor follows a failed open() or a
    // player that left.
    fd_ = -1;
}

}  // namespace quenvar::desktop
