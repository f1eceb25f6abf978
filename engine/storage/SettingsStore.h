// The typed, file-backed settings store of the player's state and preferences.
//
// Values are ints, floats, doubles, bools and strings; a missing key (or one stored with
// another type) reads as the given default. Writes are kept in memory and batched: `flush`
// (called by the director at the end of every frame, and at once when the app goes to the
// background or ends) writes the whole store to a temporary file, syncs it and renames it over
// the old file, so a crash loses at most the current frame and never leaves a half-written
// file. While no frame runs (the loop stopped in the background, or ended) there is no end of
// frame to wait for: the director turns on write-through, and each write, or each batch of
// writes, reaches the disk at once. With write-behind on (the desktop game), the end of a frame
// hands the file to a worker thread instead of waiting for the disk, so that no frame stalls on
// a sync (see setWriteBehind). A corrupt file is set aside as "<file>.corrupt", logged,
// and the store starts empty.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/storage/BackgroundFileWriter.h"

namespace eng {

class SettingsStore {
public:
    using Value = std::variant<int, float, double, bool, std::string>;

    static SettingsStore& shared();

    // Opens (and loads) the store file; the folder must exist. Flushes a previously open file.
    bool open(const std::string& path);
    const std::string& path() const { return path_; }
    // Forgets everything in memory without writing (tests).
    void close();

    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    double getDouble(const std::string& key, double def = 0.0) const;
    bool getBool(const std::string& key, bool def = false) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    bool has(const std::string& key) const;
    // Every stored value, in key order (the desktop session recorder's snapshot at launch).
    void visit(const std::function<void(const std::string& key, const Value& value)>& visitor) const;

    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setDouble(const std::string& key, double value);
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);
    void remove(const std::string& key);

    // Writes pending changes durably, after any write still running behind the frames; true
    // when nothing was pending or the write worked.
    bool flush();
    bool hasPendingWrites() const { return dirty_; }
    // The end of a frame (the director): `flush`, or with write-behind on (and write-through
    // off) the pending changes handed to the worker thread, the frame going on at once.
    void flushFrame();
    // On: frames hand their writes to a worker thread. A crash then loses the writes not yet
    // on disk: those of the current frame and, while a slow disk still syncs it, of the frame
    // before. The file is still always whole, and every other flush (write-through, going to
    // the background, ending, opening another file) waits for the disk. Off: waits for it.
    void setWriteBehind(bool on);

    // On: every change is flushed at once (outside a batch); turning it on flushes what waits.
    void setWriteThrough(bool on);
    bool isWriteThrough() const { return writeThrough_; }

    // The writes made while a batch lives reach the disk together, when the outermost one ends
    // (with write-through on; otherwise they wait for the end of the frame as ever). For work
    // that writes many keys, such as a host callback that saves the game.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Told of every set (the runner traces "store KEY VALUE").
    void setWriteListener(std::function<void(const std::string& key, const Value& value)> listener);

private:
    void set(const std::string& key, Value value);
    void flushIfWriteThrough();
    std::string fileText() const;
    void waitForWriteBehind();  // after it, a write that failed behind is pending again
    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    bool writeThrough_ = false;
    bool writeBehind_ = false;
    std::unique_ptr<storage::BackgroundFileWriter> writer_;  // made on the first write behind
    int batchDepth_ = 0;
    std::function<void(const std::string&, const Value&)> listener_;
};

}  // namespace eng
