// The credential store: a small key/value file of secrets, mode 0600, replaced atomically on
// every change. Format: "quenvar-credentials<TAB>1", one "<key><TAB><value>" line per entry
// (escaped), "end<TAB><count>".
#include "engine/storage/CredentialStore.h"

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/ProcessWide.h"
#include "engine/storage/AtomicFile.h"

namespace eng {

namespace {
const char* const kHeader = "quenvar-credentials\t1";
constexpr mode_t kMode = 0600;
}  // namespace

CredentialStore& CredentialStore::shared() {
    static ProcessWide<CredentialStore> store(ResetStage::Services, "credential store");
    return *store;
}

// A missing file counts as success with an empty store, and so does a corrupt one after it is
// moved away. False means that the file is there but could not be read.
bool CredentialStore::open(const std::string& path) {
    path_ = path;
    values_.clear();
    ::unlink((path + ".tmp").c_str());
    std::string content;
    bool missing = false;
    if (!storage::readWholeFile(path, content, missing)) {
        if (missing) return true;
        eng::log("credentials: cannot read %s", path.c_str());
        return false;
    }
    // A file left readable by others (copied, restored) is closed down again.
    ::chmod(path.c_str(), kMode);
    std::vector<std::vector<std::string>> records;
    bool ok = storage::splitRecords(content, kHeader, records);
    // One bad entry ends the loop and rejects the whole file. Should a key occur twice, the later
    // line wins.
    for (size_t i = 0; ok && i < records.size(); ++i) {
        std::string key, value;
        ok = records[i].size() == 2 && storage::unescapeField(records[i][0], key) &&
             storage::unescapeField(records[i][1], value);
        if (ok) values_[key] = value;
    }
    if (!ok) {
        // Entries before the bad one are already loaded; dropping them keeps the store either
        // complete or empty.
        values_.clear();
        storage::setAsideCorrupt(path, "unreadable credential file");
    }
    return true;
}

void CredentialStore::close() {
    // With the path empty, later changes stay in memory, as write() then returns before touching a
    // file.
    path_.clear();
    values_.clear();
}

std::string CredentialStore::get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

bool CredentialStore::has(const std::string& key) const { return values_.count(key) != 0; }

bool CredentialStore::set(const std::string& key, const std::string& value) {
    auto it = values_.find(key);
    // An unchanged value costs no rewrite of the file.
    if (it != values_.end() && it->second == value) return true;
    values_[key] = value;
    return write();
}

bool CredentialStore::remove(const std::string& key) {
    // Removing an absent key succeeds without a write.
    if (values_.erase(key) == 0) return true;
    return write();
}

bool CredentialStore::write() {
    if (path_.empty()) return true;  // not opened: memory only
    std::vector<std::string> lines;
    // Key and value are escaped before the tab joins them, so the separator is the one raw tab in
    // the line and open() gets exactly two fields back. The map iterates in key order, so equal
    // contents give equal text.
    for (const auto& [key, value] : values_) lines.push_back(storage::escapeField(key) + "\t" + storage::escapeField(value));
    return storage::writeFileAtomically(path_, storage::joinRecords(kHeader, lines), kMode);
}

}  // namespace eng
