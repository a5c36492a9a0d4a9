#pragma once
// An interrupted program must not leave the temporary file of an export behind. While an export
// is written its temporary file is registered here; SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1 and
// SIGALRM then remove it and end the program as the signal would (exit status 130, 143, 129 ...
// in the shell). A signal that the program was started with ignored stays ignored.

#include <csignal>
#include <string>

namespace orvella::app {

// Installs the handlers of the signals not ignored; orvella-decode calls it once at start.
void InstallInterruptCleanup();

// Holds those signals back while it lives, so that a temporary file cannot appear or
// disappear unseen between its creation (or removal) and its registration.
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t m_previous{};
};

// The temporary file to remove on a signal; a second call replaces the first. A path longer than
// the handler's buffer is not registered (no file system takes such a path anyway).
void RegisterTemporaryFile(const std::string& path) noexcept;
void UnregisterTemporaryFile() noexcept;

}  // namespace orvella::app
