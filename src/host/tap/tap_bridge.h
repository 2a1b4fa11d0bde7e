#pragma once

// What the top-level window needs of the tap-reader bridge it owns. Free of Qt, so that the
// bridge's core builds and runs its tests without the toolkit.
class TapBridge {
public:
    virtual ~TapBridge() = default;
    // Answers, on the window thread, the calls whose SDK completions have been queued.
    virtual void DeliverQueuedResults() = 0;
};
