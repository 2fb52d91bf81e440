#pragma once

// Shows the hourglass cursor for as long as it lives and then brings back the
// cursor that was there before, however the scope is left (exceptions too).
// Guards nest. Without a window application (a command-line mode) it does
// nothing, so code shared with the windows runs there too.
class TCursorGuard {
public:
    TCursorGuard();
    ~TCursorGuard();
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;

private:
    bool shown_ = false;
};
