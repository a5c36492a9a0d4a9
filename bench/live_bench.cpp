// The live path as a station runs it: `orvella-decode live --once --record FILE > LINES`
// connected over loopback TCP to a TNC that sends a 100000-frame capture (time-stamp records and
// beacons included) as fast as the loopback carries it. Deframing, decoding, recording and the JSON
// lines all run in the one process measured; its CPU time comes from wait4(). Target: at least
// 200,000 telemetry frames per second, the JSON lines going into a file on tmpfs (/dev/shm), so
// that nothing but the program and the TNC shares the cores. The second case has them go into a
// pipe that the benchmark drains, as `| jq` would: a reader that shares the cores with a program
// faster than itself falls behind, and lines beyond the program's buffer are dropped (counted, and
// the run fails); it shows what such a reader costs.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench_files.h"
#include "support/loopback_tnc.h"

extern char** environ;

namespace {

using orvella::bench::ReadWhole;
using orvella::test::LoopbackTncThread;

constexpr int CaptureFrames = 100000;

struct RunResult {
    bool Ok = false;
    double CpuSeconds = 0;
};

// Reads the JSON lines from the pipe as a consumer such as jq would; counts the lines.
void DrainLines(int pipeEnd, long long& lines) {
    char buffer[1 << 16];
    for (ssize_t got; (got = ::read(pipeEnd, buffer, sizeof buffer)) > 0;)
        lines += std::count(buffer, buffer + got, '\n');
    ::close(pipeEnd);
}

// A file on tmpfs for the JSON lines, beside the benchmark's other scratch files when there is
// no /dev/shm.
std::string LinesFile() {
    struct stat info {};
    const std::string name = "orvella-bench-live-" + std::to_string(::getpid()) + ".jsonl";
    if (::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode))
        return "/dev/shm/" + name;
    return orvella::bench::Scratch().File(name);
}

long long CountLines(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    long long lines = 0;
    DrainLines(fd, lines);
    return lines;
}

// Runs the command with its standard output into linesFile, or a pipe the benchmark drains when
// linesFile is empty; lines counts the lines it printed.
RunResult RunLive(const std::string& source, const std::string& recording,
                  const std::string& linesFile, long long& lines) {
    int pipeEnds[2] = {-1, -1};
    std::thread consumer;
    if (linesFile.empty()) {
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return {};
        consumer = std::thread(DrainLines, pipeEnds[0], std::ref(lines));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (linesFile.empty())
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, linesFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words = {ORVELLA_DECODE, "live",     source,
                                      "--once",       "--record", recording};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, ORVELLA_DECODE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[1] >= 0)
        ::close(pipeEnds[1]);
    int status = 0;
    rusage usage{};
    const bool ended = spawned == 0 && ::wait4(pid, &status, 0, &usage) == pid;
    if (consumer.joinable())
        consumer.join();
    else
        lines = CountLines(linesFile);
    if (!ended)
        return {};
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
    };
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0,
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

void LiveOverLoopback(benchmark::State& state) {
    int argc = 1;
    char name[] = "bench-live";
    char* argv[] = {name, nullptr};
    const QCoreApplication app(argc, argv);  // the TNC thread's sockets need one
    const QByteArray capture = QByteArray::fromStdString(
        ReadWhole(orvella::bench::GeneratedCapture("live.kss", CaptureFrames, false)));
    const std::string recording = orvella::bench::Scratch().File("recording.kss");
    const bool intoPipe = state.range(0) == 1;
    const std::string linesFile = intoPipe ? std::string() : LinesFile();
    double cpuSeconds = 0;
    for (auto _ : state) {
        ::unlink(recording.c_str());
        const auto start = std::chrono::steady_clock::now();
        RunResult run;
        long long lines = 0;
        {
            const LoopbackTncThread tnc(capture);
            if (tnc.Port() == 0) {
                state.SkipWithError("cannot listen on 127.0.0.1");
                break;
            }
            run = RunLive(tnc.Source().toStdString(), recording, linesFile, lines);
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!run.Ok || lines != CaptureFrames) {
            state.SkipWithError("orvella-decode live failed, or did not print every frame");
            break;
        }
        cpuSeconds += run.CpuSeconds;
    }
    if (!linesFile.empty())
        ::unlink(linesFile.c_str());
    state.counters["frames/s (CPU of orvella-decode)"] =
        static_cast<double>(state.iterations()) * CaptureFrames / cpuSeconds;
    state.counters["frames/s (wall)"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * CaptureFrames, benchmark::Counter::kIsRate);
    state.counters["CPU s per run"] = cpuSeconds / static_cast<double>(state.iterations());
}

// pipe:0 the lines into a file on tmpfs, pipe:1 into a pipe the benchmark drains.
BENCHMARK(LiveOverLoopback)
    ->ArgName("pipe")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
