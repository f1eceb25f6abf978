// The score backups of every client instance, sent one at a time in the order the game made
// them. Two backups in flight at once can reach the service in the other order, and then the
// older balance would be the one it keeps. Since only one is ever in flight, a "backup" answer
// is the answer to that one: the line tells whoever asks which backup an answer belongs to, so
// the screen can tell its own post's answer from a background refresh's.
//
// Waiting backups: one the player asked for (Post Score, Backup Score) keeps its place and goes
// out as it was made. One the game makes by itself (after a device key or a rank answer) backs
// up the state of the moment it goes out: its body is made then, and a newer one replaces any
// such backup that has not gone out yet.
//
// A host may never answer. A backup in flight for a minute (by the wall clock) no longer holds
// the next one back: it goes out with the next backup made.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/base/Ref.h"

class BackupLine {
public:
    // Who asked for a backup.
    struct Ticket {
        const void* owner = nullptr;  // the client instance; null once it is gone, or for no backup
        bool playerAsked = false;     // a button, not the game by itself
    };
    static constexpr int64_t kAnswerWaitSeconds = 60;

    static BackupLine& shared();

    // A backup the player asked for: the "backup" request with this body, sent now or when the
    // ones before it are answered.
    void send(const void* owner, std::string body);
    // A backup the game makes by itself: `makeBody` gives the body when it goes out (it must not
    // depend on the owner, which may be gone by then).
    void sendLatest(const void* owner, std::function<std::string()> makeBody);

    // The backup that `payload` (an "httpresponse" payload with the command "backup") answers.
    // The first call for an answer takes that backup off the line and sends the next one; later
    // calls for the same payload get the same ticket, so every listener of one broadcast agrees.
    // An answer while none is in flight belongs to nobody.
    Ticket answered(eng::Ref* payload);

    // `owner` is going away: its backups still go out, but nobody is told of their answers.
    void forget(const void* owner);

    // Backups made but not yet sent.
    size_t waiting() const { return waiting_.size(); }

    // Forgets everything on the line (each test starts as a fresh process does).
    void resetForTests();

    BackupLine(const BackupLine&) = delete;
    BackupLine& operator=(const BackupLine&) = delete;

private:
    BackupLine();
    void listen();  // the answers of the notification centre there is now
    struct Entry {
        Ticket ticket;
        std::string body;                       // the player's
        std::function<std::string()> makeBody;  // the game's
    };
    void enqueue(Entry entry);
    void dispatch(Entry entry);

    std::deque<Entry> waiting_;
    bool inFlight_ = false;
    Ticket flying_;
    int64_t sentAt_ = 0;
    // The last answer taken off the line and whose it was. Held, so that its address cannot be
    // taken by a later payload while it is remembered.
    eng::RefPtr<eng::Ref> lastAnswer_;
    Ticket lastTicket_;
};
