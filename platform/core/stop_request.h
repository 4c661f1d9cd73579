#pragma once

namespace platform {

/// A request from outside the process to stop (SIGINT from Ctrl+C, SIGTERM from the system).
/// A front-end installs the handlers once and checks Requested() between frames, so the game
/// leaves through the engine's quit step and saves instead of dying in the middle of a frame.
/// The flag it keeps is process-wide by nature: it is the only thing a signal handler may touch.
class StopRequest {
public:
    /// Routes SIGINT and SIGTERM to the flag (a second signal of either kind still ends the
    /// process at once, for a game that does not stop).
    static void InstallHandlers();
    /// True once a stop was asked for.
    static bool Requested();
    /// Forgets an earlier request (tests).
    static void Reset();
};

}  // namespace platform
