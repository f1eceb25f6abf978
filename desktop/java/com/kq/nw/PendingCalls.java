// Callbacks into the core made on other threads (HTTP answers) or deferred (end of the app-open ad),
// held until the frame loop hands them over on the engine's main thread.
package com.kq.nw;

import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.function.Consumer;

final class PendingCalls {
    private final ConcurrentLinkedQueue<Consumer<CoreSink>> queue = new ConcurrentLinkedQueue<>();

    /** Safe from any thread. */
    void post(Consumer<CoreSink> call) {
        queue.add(call);
    }

    /**
     * Runs the calls queued before this delivery began, oldest first, on the calling thread. Calls
     * queued while delivering wait for the next frame, so a callback that queues another cannot
     * keep the frame from ending. Returns how many were delivered.
     */
    int deliver(CoreSink sink) {
        int due = queue.size();
        int done = 0;
        for (; done < due; done++) {
            Consumer<CoreSink> call = queue.poll();
            if (call == null) {
                break;
            }
            try {
                call.accept(sink);
            } catch (RuntimeException e) {
                HostLog.info("a queued callback failed: " + e);
            }
        }
        return done;
    }
}
