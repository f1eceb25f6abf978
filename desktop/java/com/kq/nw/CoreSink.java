// Where the desktop host's queued callbacks go: the core's native entry points in the game, a
// recording stand-in in the host's own tests.
package com.kq.nw;

interface CoreSink {
    void httpResponse(String command, String data);

    void launchMenuScreen(String text);
}
