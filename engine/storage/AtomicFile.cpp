// Durable file replacement (temp file, fsync, rename, folder fsync) and the line format of
// the stores.
#include "engine/storage/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"

namespace eng::storage {

namespace {

void (*gBeforeRename)(const std::string&) = nullptr;

// One write may accept fewer bytes than asked, so the loop moves on by what was taken: with 10
// bytes left and 6 accepted, p advances by 6 and 4 remain. Empty data returns true without a call.
bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder's entry is on disk too.
void syncFolderOf(const std::string& path) {
    std::string dir = ".";
    auto slash = path.find_last_of('/');
    // A path such as "/a" needs its own case because the text before its slash is empty; "d/a"
    // gives "d", and a name without a slash keeps ".".
    if (slash == 0) dir = "/";
    else if (slash != std::string::npos) dir = path.substr(0, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void setBeforeRenameHook(void (*hook)(const std::string&)) { gBeforeRename = hook; }

// The temporary file sits beside the target so that the rename stays within one folder and
// replaces the name in a single step. Its name is fixed by the path, so two writes to the same
// path must not overlap.
bool writeFileAtomically(const std::string& path, const std::string& data, mode_t mode) {
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        eng::log("storage: cannot create %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    // open() honours the umask and keeps the mode of an existing file; fchmod does neither.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // A close can report a write error of its own, so it counts as a failure while the target is
    // still untouched.
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        eng::log("storage: cannot write %s: %s", temp.c_str(), std::strerror(savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    if (gBeforeRename) gBeforeRename(temp);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        eng::log("storage: cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    syncFolderOf(path);
    return true;
}

// Callers use `missing` to tell a first start from a file that exists but cannot be read. When
// reading fails midway, `out` keeps the part read so far.
bool readWholeFile(const std::string& path, std::string& out, bool& missing) {
    out.clear();
    missing = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        return false;
    }
    char buf[16384];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

void setAsideCorrupt(const std::string& path, const std::string& why) {
    const std::string aside = path + ".corrupt";
    // Once this succeeds nothing is left at `path`, so the same bad text is not met again at the
    // next open.
    if (::rename(path.c_str(), aside.c_str()) == 0) {
        eng::log("storage: %s is corrupt (%s); set aside as %s, starting empty", path.c_str(), why.c_str(),
                 aside.c_str());
    } else {
        eng::log("storage: %s is corrupt (%s) and cannot be set aside: %s", path.c_str(), why.c_str(),
                 std::strerror(errno));
    }
}

std::string escapeField(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) {
        switch (c) {
            // The backslash needs escaping as well, or a raw backslash followed by the letter t
            // would read back as a tab.
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

bool unescapeField(const std::string& escaped, std::string& out) {
    out.clear();
    for (size_t i = 0; i < escaped.size(); ++i) {
        char c = escaped[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the text has none.
        // On false, `out` holds what was decoded before the bad escape.
        if (++i == escaped.size()) return false;
        switch (escaped[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return false;
        }
    }
    return true;
}

// Every structural check comes before the first record is stored, so a false return leaves
// `records` empty. The fields come out still escaped; callers unescape them after the split, when
// a tab inside a value can no longer be taken for a separator.
bool splitRecords(const std::string& content, const std::string& header, std::vector<std::vector<std::string>>& records) {
    records.clear();
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < content.size()) {
        size_t nl = content.find('\n', pos);
        if (nl == std::string::npos) return false;  // every line, the trailer too, ends in '\n'
        lines.push_back(content.substr(pos, nl - pos));
        pos = nl + 1;
    }
    if (lines.size() < 2 || lines.front() != header) return false;
    const std::string& trailer = lines.back();
    if (trailer.rfind("end\t", 0) != 0) return false;
    const std::string count = trailer.substr(4);
    // The nine-digit limit keeps stoull within range, and the digits-only test keeps out signs,
    // spaces and text on which it would throw.
    if (count.empty() || count.size() > 9 || count.find_first_not_of("0123456789") != std::string::npos) return false;
    // The header and the trailer are not entries: a file of 4 lines must end in "end<TAB>2".
    if (std::stoull(count) != lines.size() - 2) return false;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            size_t tab = lines[i].find('\t', start);
            // Two tabs in a row give an empty field, and a line without a tab gives one field
            // holding the whole line.
            fields.push_back(lines[i].substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        records.push_back(std::move(fields));
    }
    return true;
}

std::string joinRecords(const std::string& header, const std::vector<std::string>& lines) {
    std::string out = header + "\n";
    for (const std::string& line : lines) {
        out += line;
        out += '\n';
    }
    out += "end\t" + std::to_string(lines.size()) + "\n";
    return out;
}

}  // namespace eng::storage
