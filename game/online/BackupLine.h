// The score backups of every client instance, sent one at a time in the order the game made
// them. Two backups in flight at once can reach the service in the other order, and then the
// older balance would be the one it keeps. Since only one is ever in flight, a "backup" answer
// is the answer to that one: the line tells whoever asks which backup an answer belongs to, so
// the screen can tell its own post's answer from a background refresh's.
//
// Waiting backups: one the player asked for (Post Score, Backup Score) keeps its place; one the
// game made by itself (after a device key or a rank answer) carries the state of its moment,
// so a newer one of those replaces any such backup that has not gone out yet.
//
// A host may never answer. A backup in flight for a minute (by the wall clock) no longer holds
// the next one back: it goes out with the next backup made.
#pragma once

#include <cstdint>
#include <deque>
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

    // Sends the "backup" request with this body now, or when the ones before it are answered.
    void send(const void* owner, bool playerAsked, std::string body);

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
    struct Entry {
        Ticket ticket;
        std::string body;
    };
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
