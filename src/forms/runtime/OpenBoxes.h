// SPDX-License-Identifier: MIT
#pragma once

// Held while one of the program's message boxes is open. Meanwhile no handler runs for an event
// on the window's controls, whatever brought the event: the box is modal for mouse and keys
// through Qt, and for everything else (an accessible action, a queued timer tick) through this.
class OpenBoxes {
public:
    OpenBoxes() { ++open_; }
    ~OpenBoxes() { --open_; }
    OpenBoxes(const OpenBoxes&) = delete;
    OpenBoxes& operator=(const OpenBoxes&) = delete;

    static bool any() { return open_ > 0; }

private:
    static inline int open_ = 0;
};
