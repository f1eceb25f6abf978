// One score backup in flight at a time (see the header).
#include "online/BackupLine.h"

#include <utility>

#include "engine/base/ProcessReset.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/Seams.h"
#include "online/AnswerReader.h"
#include "online/OnlineRequest.h"

BackupLine& BackupLine::shared() {
    static BackupLine* line = [] {
        auto* l = new BackupLine();  // lives for the whole process, like the centre
        // After the notification centre is made afresh (a later stage than the game's state),
        // so that the emptied line listens to the new centre.
        eng::registerReset(eng::ResetStage::Seams, "score backup line", [l] {
            l->resetForTests();
            l->listen();
        });
        return l;
    }();
    return *line;
}

// Every answer reaches the line, even when no client listens for it (a background client stops
// listening after its rank answer), so a backup in flight never stays on the line for ever.
BackupLine::BackupLine() { listen(); }

void BackupLine::listen() {
    eng::NotificationCenter::shared().addObserver(this, "httpresponse", [this](eng::Ref* payload) {
        if (answer::readEnvelope(payload).command == "backup") answered(payload);
    });
}

void BackupLine::send(const void* owner, std::string body) {
    enqueue(Entry{Ticket{owner, true}, std::move(body), {}});
}

void BackupLine::sendLatest(const void* owner, std::function<std::string()> makeBody) {
    std::erase_if(waiting_, [](const Entry& e) { return !e.ticket.playerAsked; });
    enqueue(Entry{Ticket{owner, false}, {}, std::move(makeBody)});
}

void BackupLine::enqueue(Entry entry) {
    waiting_.push_back(std::move(entry));
    if (inFlight_) {
        const int64_t waited = eng::wallClockSeconds() - sentAt_;
        // A clock set back counts as waited out too: the line must never stop for good.
        if (waited >= 0 && waited < kAnswerWaitSeconds) return;
        inFlight_ = false;  // given up on: a late answer is taken for the next one's
    }
    Entry next = std::move(waiting_.front());
    waiting_.pop_front();
    dispatch(std::move(next));
}

void BackupLine::dispatch(Entry entry) {
    inFlight_ = true;
    flying_ = entry.ticket;
    sentAt_ = eng::wallClockSeconds();
    OnlineRequest::send("backup", "/Score.svc/Rest/backup", entry.makeBody ? entry.makeBody() : entry.body);
}

BackupLine::Ticket BackupLine::answered(eng::Ref* payload) {
    if (payload != nullptr && payload == lastAnswer_.get()) return lastTicket_;
    lastAnswer_.reset(payload);
    lastTicket_ = inFlight_ ? flying_ : Ticket{};
    inFlight_ = false;
    if (!waiting_.empty()) {
        Entry next = std::move(waiting_.front());
        waiting_.pop_front();
        dispatch(std::move(next));
    }
    return lastTicket_;
}

void BackupLine::forget(const void* owner) {
    if (owner == nullptr) return;
    for (Entry& e : waiting_) {
        if (e.ticket.owner == owner) e.ticket.owner = nullptr;
    }
    if (flying_.owner == owner) flying_.owner = nullptr;
    if (lastTicket_.owner == owner) lastTicket_.owner = nullptr;
}

void BackupLine::resetForTests() {
    waiting_.clear();
    inFlight_ = false;
    flying_ = Ticket{};
    sentAt_ = 0;
    lastAnswer_.reset();
    lastTicket_ = Ticket{};
}
