#include "app/interrupt_cleanup.h"

#include <linux/limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace orvella::app {

namespace {

// Every signal whose default action ends the program and that a user, a script or a lost
// terminal sends: a closed output pipe (SIGPIPE), a timeout of a script (SIGALRM), a stray
// SIGUSR1.
constexpr int CleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGALRM};

// A signal handler may only touch plain static memory, so the one registered path lives in a
// fixed buffer, published by the flag after it is complete.
char g_temporaryPath[PATH_MAX];
volatile std::sig_atomic_t g_temporaryPathSet = 0;

extern "C" void RemoveTemporaryFileAndEnd(int signal) {
    if (g_temporaryPathSet != 0)
        ::unlink(g_temporaryPath);
    // SA_RESETHAND has restored the default action; the signal, held back while this handler
    // runs, ends the program as soon as it returns.
    ::raise(signal);
}

sigset_t CleanedSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : CleanedSignals)
        sigaddset(&set, signal);
    return set;
}

}  // namespace

void InstallInterruptCleanup() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryFileAndEnd;
    action.sa_mask = CleanedSignalSet();
    action.sa_flags = SA_RESETHAND;
    for (int signal : CleanedSignals) {
        // A signal the caller ignores stays ignored (nohup's SIGHUP, SIGINT of a background job
        // of a script): the program must live on as asked. Left ignored it stays so through the
        // exec of a helper program, where a handler would become the default action.
        struct sigaction inherited {};
        if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

InterruptsHeld::InterruptsHeld() {
    const sigset_t set = CleanedSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &m_previous);
}

InterruptsHeld::~InterruptsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

void RegisterTemporaryFile(const std::string& path) noexcept {
    g_temporaryPathSet = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (path.size() >= sizeof g_temporaryPath)
        return;
    std::memcpy(g_temporaryPath, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_temporaryPathSet = 1;
}

void UnregisterTemporaryFile() noexcept {
    g_temporaryPathSet = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace orvella::app
