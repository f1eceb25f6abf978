// Writing .eml files.
#include "Outbox.h"

#include "JsonRequest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>

namespace quenvar {

// Turns a message into a file in folder_. send builds the whole text in memory first, headers,
// blank line and body, then writes it under a dot name and gives it the final name as the last
// step that can fail. The object keeps only the folder and the sender, so calls share no changing
// state.
Outbox::Outbox(std::string folder, std::string from) : folder_(std::move(folder)), from_(std::move(from)) {}

std::string Outbox::send(const std::string& to, const std::string& subject, const std::string& body,
                         int64_t nowMs) {
    std::error_code ec;
    // The error is dropped here: a folder that cannot be made shows up as a failed open below.
    std::filesystem::create_directories(folder_, ec);
    const std::string id = randomHexKey();
    time_t seconds = time_t(nowMs / 1000);
    struct tm utc;
    gmtime_r(&seconds, &utc);
    char date[64], stamp[32];
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);

    std::string text = "From: " + from_ + "\r\nTo: " + to + "\r\nSubject: " + subject + "\r\nDate: " + date +
                       "\r\nMessage-ID: <" + id + "@quenvar-server>\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
    for (char c : body) {
        if (c == '\n') text += "\r\n";
        else text += c;
    }

    const std::string name = std::string(stamp) + "-" + id + ".eml";
    const std::string tmp = folder_ + "/." + name + ".tmp";
    const std::string final = folder_ + "/" + name;
    // O_EXCL refuses a file that exists already, and 0600 keeps the message to its owner.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("the mail outbox cannot be written");
    size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than asked, so each round goes on from done.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(tmp.c_str(), final.c_str()) != 0) {
        ::unlink(tmp.c_str());
        throw std::runtime_error("the mail outbox cannot be written");
    }
    // Syncing the folder makes the rename itself last through a crash; a failure is ignored, as
    // the message is in place already.
    int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return final;
}

} // namespace quenvar
