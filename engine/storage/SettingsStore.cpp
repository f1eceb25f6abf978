// The settings store: typed values in memory, written as a whole file at the end of a frame.
//
// File format (UTF-8 text, one entry per line, fields separated by tabs, escaped):
//   quenvar-settings<TAB>1
//   <key><TAB><type: i f d b s><TAB><value>
//   end<TAB><number of entries>
// Numbers are written in their shortest form that reads back to the same value, so floats
// and doubles survive a round trip exactly. A file that does not parse is set aside.
#include "engine/storage/SettingsStore.h"

#include <charconv>
#include <unistd.h>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/ProcessWide.h"
#include "engine/storage/AtomicFile.h"

namespace eng {

namespace {

const char* const kHeader = "quenvar-settings\t1";

template <class T>
std::string numberText(T value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

template <class T>
bool parseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::string encode(const std::string& key, const SettingsStore::Value& v) {
    std::string line = storage::escapeField(key);
    switch (v.index()) {
        case 0: line += "\ti\t" + numberText(std::get<int>(v)); break;
        case 1: line += "\tf\t" + numberText(std::get<float>(v)); break;
        case 2: line += "\td\t" + numberText(std::get<double>(v)); break;
        case 3: line += std::get<bool>(v) ? "\tb\ttrue" : "\tb\tfalse"; break;
        default: line += "\ts\t" + storage::escapeField(std::get<std::string>(v)); break;
    }
    return line;
}

bool decode(const std::vector<std::string>& fields, std::string& key, SettingsStore::Value& v) {
    if (fields.size() != 3 || fields[1].size() != 1 || !storage::unescapeField(fields[0], key)) return false;
    const std::string& text = fields[2];
    switch (fields[1][0]) {
        case 'i': { int x; if (!parseNumber(text, x)) return false; v = x; return true; }
        case 'f': { float x; if (!parseNumber(text, x)) return false; v = x; return true; }
        case 'd': { double x; if (!parseNumber(text, x)) return false; v = x; return true; }
        case 'b':
            if (text != "true" && text != "false") return false;
            v = text == "true";
            return true;
        case 's': {
            std::string s;
            if (!storage::unescapeField(text, s)) return false;
            v = std::move(s);
            return true;
        }
        default: return false;
    }
}

}  // namespace

SettingsStore& SettingsStore::shared() {
    static ProcessWide<SettingsStore> store(ResetStage::Services, "settings store");
    return *store;
}

bool SettingsStore::open(const std::string& path) {
    if (!path_.empty()) flush();
    path_ = path;
    values_.clear();
    dirty_ = false;
    // A temporary file left by a crash before its rename is an unfinished write: the file
    // itself still holds the last complete state.
    ::unlink((path + ".tmp").c_str());

    std::string content;
    bool missing = false;
    if (!storage::readWholeFile(path, content, missing)) {
        if (missing) return true;  // first start
        eng::log("settings: cannot read %s", path.c_str());
        return false;
    }
    std::vector<std::vector<std::string>> records;
    if (!storage::splitRecords(content, kHeader, records)) {
        storage::setAsideCorrupt(path, "bad header, trailer or line structure");
        return true;
    }
    for (const auto& fields : records) {
        std::string key;
        Value v;
        if (!decode(fields, key, v)) {
            values_.clear();
            storage::setAsideCorrupt(path, "malformed entry");
            return true;
        }
        values_[key] = std::move(v);
    }
    return true;
}

void SettingsStore::close() {
    waitForWriteBehind();
    path_.clear();
    values_.clear();
    dirty_ = false;
}

namespace {
template <class T>
T getAs(const std::map<std::string, SettingsStore::Value>& values, const std::string& key, T def) {
    auto it = values.find(key);
    if (it == values.end()) return def;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : def;  // stored with another type: the default
}
}  // namespace

int SettingsStore::getInt(const std::string& key, int def) const { return getAs(values_, key, def); }
float SettingsStore::getFloat(const std::string& key, float def) const { return getAs(values_, key, def); }
double SettingsStore::getDouble(const std::string& key, double def) const { return getAs(values_, key, def); }
bool SettingsStore::getBool(const std::string& key, bool def) const { return getAs(values_, key, def); }
std::string SettingsStore::getString(const std::string& key, const std::string& def) const {
    return getAs(values_, key, def);
}
bool SettingsStore::has(const std::string& key) const { return values_.count(key) != 0; }

void SettingsStore::setInt(const std::string& key, int value) { set(key, value); }
void SettingsStore::setFloat(const std::string& key, float value) { set(key, value); }
void SettingsStore::setDouble(const std::string& key, double value) { set(key, value); }
void SettingsStore::setBool(const std::string& key, bool value) { set(key, value); }
void SettingsStore::setString(const std::string& key, const std::string& value) { set(key, value); }

// Writing the value a key already holds costs no disk write.
void SettingsStore::set(const std::string& key, Value value) {
    if (listener_) listener_(key, value);
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    dirty_ = true;
    flushIfWriteThrough();
}

void SettingsStore::remove(const std::string& key) {
    if (values_.erase(key) == 0) return;
    dirty_ = true;
    flushIfWriteThrough();
}

void SettingsStore::flushIfWriteThrough() {
    if (writeThrough_ && batchDepth_ == 0) flush();
}

void SettingsStore::setWriteThrough(bool on) {
    writeThrough_ = on;
    flushIfWriteThrough();
}

SettingsStore::Batch::Batch() { ++shared().batchDepth_; }

SettingsStore::Batch::~Batch() {
    SettingsStore& store = shared();
    if (--store.batchDepth_ == 0) store.flushIfWriteThrough();
}

std::string SettingsStore::fileText() const {
    std::vector<std::string> lines;
    lines.reserve(values_.size());
    for (const auto& [key, value] : values_) lines.push_back(encode(key, value));
    return storage::joinRecords(kHeader, lines);
}

void SettingsStore::waitForWriteBehind() {
    if (!writer_) return;
    writer_->wait();
    if (writer_->takeFailure()) dirty_ = true;
}

bool SettingsStore::flush() {
    waitForWriteBehind();  // an older state must not land after this one
    if (!dirty_) return true;
    if (path_.empty()) {
        dirty_ = false;  // an unopened store lives in memory only
        return true;
    }
    if (!storage::writeFileAtomically(path_, fileText(), 0644)) return false;
    dirty_ = false;
    return true;
}

void SettingsStore::flushFrame() {
    if (!writeBehind_ || writeThrough_) {
        flush();
        return;
    }
    if (writer_ && writer_->takeFailure()) dirty_ = true;  // tried again with this frame's state
    if (!dirty_) return;
    if (path_.empty()) {
        dirty_ = false;
        return;
    }
    if (!writer_) writer_ = std::make_unique<storage::BackgroundFileWriter>();
    writer_->write(path_, fileText(), 0644);
    dirty_ = false;
}

void SettingsStore::setWriteBehind(bool on) {
    writeBehind_ = on;
    if (!on) flush();
}

void SettingsStore::visit(const std::function<void(const std::string& key, const Value& value)>& visitor) const {
    for (const auto& [key, value] : values_) visitor(key, value);
}

void SettingsStore::setWriteListener(std::function<void(const std::string& key, const Value& value)> listener) {
    listener_ = std::move(listener);
}

}  // namespace eng
