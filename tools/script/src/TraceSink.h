// The trace: one line per observable event on standard output, written and flushed in the order
// the events happen. `attach` hooks every engine listener (log, notifications, settings writes,
// scene changes, audio, screen capture); `detach` unhooks them all at the end of the script.
#pragma once

#include <string>

namespace qvscript {

class TraceSink {
public:
    static TraceSink& shared();

    void attach();
    void detach();
    // While muted, settings writes are not traced (the script's own preloads are no game event).
    void setStoreMuted(bool muted) { storeMuted_ = muted; }

    // While silenced nothing is written at all (the launch benchmark's host calls).
    void setSilenced(bool silenced) { silenced_ = silenced; }

    void line(const std::string& text);

private:
    bool storeMuted_ = false;
    bool silenced_ = false;
    bool attached_ = false;
};

}  // namespace qvscript
