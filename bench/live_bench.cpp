// The live path as a station runs it: `orvella-decode live --once --record FILE | consumer`
// connected over loopback TCP to a TNC that sends a 100000-frame capture (time-stamp records and
// beacons included) as fast as the loopback carries it. Deframing, decoding, recording and the JSON
// lines all run in the one process measured; its CPU time comes from wait4(). Target: at least
// 200,000 telemetry frames per second of CPU time on one core.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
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

RunResult RunLive(const std::string& source, const std::string& recording, long long& lines) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    std::thread consumer(DrainLines, pipeEnds[0], std::ref(lines));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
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
    ::close(pipeEnds[1]);
    int status = 0;
    rusage usage{};
    const bool ended = spawned == 0 && ::wait4(pid, &status, 0, &usage) == pid;
    consumer.join();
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
            run = RunLive(tnc.Source().toStdString(), recording, lines);
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!run.Ok || lines != CaptureFrames) {
            state.SkipWithError("orvella-decode live failed, or did not print every frame");
            break;
        }
        cpuSeconds += run.CpuSeconds;
    }
    state.counters["frames/s (CPU of orvella-decode)"] =
        static_cast<double>(state.iterations()) * CaptureFrames / cpuSeconds;
    state.counters["frames/s (wall)"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * CaptureFrames, benchmark::Counter::kIsRate);
    state.counters["CPU s per run"] = cpuSeconds / static_cast<double>(state.iterations());
}

BENCHMARK(LiveOverLoopback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
