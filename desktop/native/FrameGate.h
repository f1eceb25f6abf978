// Lockstep with a scripted player: after every frame the desktop run tells the player the frame
// has ended and waits until the player lets the next one start.
//
// A check that plays the desktop edition through the X server (clicks and keys) needs each input
// to reach the game on the frame the check means, however loaded the machine is: the player
// runs the game for as many frames as a step waits, sends the step's input while the game
// waits, and only then lets it go on, so the input is read at the start of the next frame.
//
// The player listens on a Unix socket; per frame the run writes one byte and reads one. When
// the player closes the socket (it has played every step, or it ended) the run goes on freely.
#pragma once

#include <string>

namespace quenvar::desktop {

class FrameGate {
public:
    FrameGate() = default;
    ~FrameGate();
    FrameGate(const FrameGate&) = delete;
    FrameGate& operator=(const FrameGate&) = delete;

    // Connects to the player listening at `socketPath`; false with a reason otherwise.
    bool open(const std::string& socketPath, std::string& error);
    // The frame has ended: tells the player and waits for its go. Does nothing once the player
    // has gone.
    void frameEnded();
    bool isOpen() const { return fd_ >= 0; }

private:
    void close();
    int fd_ = -1;
};

}  // namespace quenvar::desktop
