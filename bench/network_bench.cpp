// The station network against Debian's mosquitto on 127.0.0.1, started by the benchmark with a
// configuration of its own in the scratch folder and stopped by its process id.
//
// LivePublishing: `orvella-decode live tcp:… --once --record FILE` as bench-live runs it, without
// publishing and with --mqtt-url at QoS 0 and 1, on a capture of 20000 frames (40000 messages:
// within the queue of 100000, so that a broker slower than the TNC loses nothing). The process
// ends once the broker acknowledged every message; its CPU time comes from wait4(), the broker's
// from /proc.
//
// NetworkSubscriber: `orvella-decode live mqtt://…` taking 50000 distinct frames that a
// libmosquitto publisher in this process sends at QoS 1, as fast as the broker acknowledges them.
// The rate is the subscriber's lines over the wall time from the first message published to its
// last line, and over its CPU time.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <mosquitto.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include "input/kiss_deframer.h"
#include "input/kiss_reader.h"

#include "bench_files.h"
#include "support/loopback_tnc.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using orvella::bench::ReadWhole;
using orvella::test::LoopbackTncThread;

// A port of 127.0.0.1 that nothing listens on, 0 when none could be had.
int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound ? ntohs(address.sin_port) : 0;
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// A process with standard output and error into the given descriptors.
pid_t Spawn(std::vector<std::string> words, int out, int err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// The exit status and the CPU seconds of a child, once it ended.
std::pair<int, double> Reap(pid_t pid) {
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return {-1, 0};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            Seconds(usage.ru_utime) + Seconds(usage.ru_stime)};
}

class Broker {
public:
    // tuned: no bound on the messages queued for a slow subscriber, 1000 in flight to it (the
    // defaults are 1000 and 20).
    explicit Broker(bool tuned) {
        m_port = FreeLoopbackPort();
        const std::string config = orvella::bench::Scratch().File("mosquitto.conf");
        std::ofstream file(config);
        file << "listener " << m_port << " 127.0.0.1\nallow_anonymous true\n";
        if (::geteuid() == 0)
            file << "user root\n";
        if (tuned)
            file << "max_queued_messages 0\nmax_inflight_messages 1000\n";
        file.close();
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        for (const char* program : {"/usr/sbin/mosquitto", "/usr/local/sbin/mosquitto"}) {
            if (::access(program, X_OK) == 0) {
                m_pid = Spawn({program, "-c", config}, devNull, devNull);
                break;
            }
        }
        ::close(devNull);
        for (int tries = 0; m_pid > 0 && tries < 100 && !Accepts(); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~Broker() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            Reap(m_pid);
        }
    }
    Broker(const Broker&) = delete;
    Broker& operator=(const Broker&) = delete;

    bool Running() const { return m_pid > 0 && Accepts(); }
    std::string Url() const { return "mqtt://127.0.0.1:" + std::to_string(m_port) + "/bench"; }
    int Port() const { return m_port; }
    // User and system time so far, from /proc.
    double CpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i >= 14)
                ticks += std::stod(field);
        }
        return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

private:
    bool Accepts() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(m_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return ok;
    }

    int m_port = 0;
    pid_t m_pid = -1;
};

// Counts the lines of a pipe, and the time of the last one.
struct LineCounter {
    explicit LineCounter(int fd)
        : reader([this, fd] {
              char buffer[1 << 16];
              for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
                  lines += std::count(buffer, buffer + got, '\n');
                  last = Clock::now().time_since_epoch().count();
              }
              ::close(fd);
          }) {}
    ~LineCounter() { Join(); }
    void Join() {
        if (reader.joinable())
            reader.join();
    }
    std::atomic<long long> lines{0};
    std::atomic<Clock::rep> last{0};
    std::thread reader;
};

void LivePublishing(benchmark::State& state) {
    constexpr int Frames = 20000;
    const int qos = static_cast<int>(state.range(0));
    const std::string capture =
        ReadWhole(orvella::bench::GeneratedCapture("publish.kss", Frames, false));
    int argc = 1;
    char name[] = "bench-network";
    char* argv[] = {name, nullptr};
    const QCoreApplication app(argc, argv);  // the TNC thread's sockets need one
    const QByteArray tncBytes = QByteArray::fromStdString(capture);
    const std::string recording = orvella::bench::Scratch().File("publishing.kss");
    Broker broker(false);
    if (!broker.Running()) {
        state.SkipWithError("mosquitto cannot be started");
        return;
    }
    double cpuSeconds = 0;
    double brokerSeconds = 0;
    for (auto _ : state) {
        ::unlink(recording.c_str());
        const LoopbackTncThread tnc(tncBytes);
        std::vector<std::string> words = {ORVELLA_DECODE, "live",     tnc.Source().toStdString(),
                                          "--once",       "--record", recording};
        if (qos >= 0) {
            words.insert(words.end(), {"--mqtt-url", broker.Url(), "--station", "BENCH",
                                       "--mqtt-qos", std::to_string(qos)});
        }
        int pipeEnds[2];
        if (tnc.Port() == 0 || ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
            state.SkipWithError("cannot listen on 127.0.0.1");
            break;
        }
        const double brokerBefore = broker.CpuSeconds();
        const auto start = Clock::now();
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const pid_t pid = Spawn(words, pipeEnds[1], devNull);
        ::close(devNull);
        ::close(pipeEnds[1]);
        long long lines = 0;
        {
            LineCounter counter(pipeEnds[0]);
            const auto [status, cpu] = Reap(pid);
            counter.Join();
            lines = counter.lines;
            cpuSeconds += cpu;
            if (status != 0 || lines != Frames) {
                state.SkipWithError("orvella-decode live failed, or did not print every frame");
                break;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        brokerSeconds += broker.CpuSeconds() - brokerBefore;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["frames/s (CPU of orvella-decode)"] = runs * Frames / cpuSeconds;
    state.counters["frames/s (wall)"] =
        benchmark::Counter(runs * Frames, benchmark::Counter::kIsRate);
    state.counters["CPU s per run"] = cpuSeconds / runs;
    state.counters["broker CPU s per run"] = brokerSeconds / runs;
}

// The frame messages of a generated capture's distinct telemetry frames, as a station sends them.
std::vector<std::string> NetworkMessages(int frames) {
    const std::string capture =
        ReadWhole(orvella::bench::GeneratedCapture("network.kss", frames, false));
    std::vector<std::string> messages;
    std::set<std::string> payloads;
    static constexpr char Digits[] = "0123456789ABCDEF";
    orvella::input::KissDeframer deframer([&](std::span<const std::uint8_t> frame,
                                              std::size_t length) {
        if (length != orvella::input::TelemetryFrameLength || frame[0] != 0)
            return;
        if (!payloads.emplace(reinterpret_cast<const char*>(frame.data()) + 17, length - 17).second)
            return;
        std::string message = R"({"station":"BENCH","time":"2026-12-13T20:00:00.000Z","frame":")";
        for (std::size_t i = 1; i < length; ++i) {
            message += Digits[frame[i] >> 4];
            message += Digits[frame[i] & 0x0F];
        }
        messages.push_back(message + "\"}");
    });
    deframer.Push({reinterpret_cast<const std::uint8_t*>(capture.data()), capture.size()});
    deframer.Finish();
    return messages;
}

// A station publishing at QoS 1 with libmosquitto's own thread, at most 1000 messages
// unacknowledged (the library walks its list of those at every acknowledgement).
class Publisher {
public:
    explicit Publisher(int port) {
        mosquitto_lib_init();
        m_client = mosquitto_new(nullptr, true, this);
        mosquitto_max_inflight_messages_set(m_client, 0);
        mosquitto_publish_callback_set(m_client, [](mosquitto*, void* self, int) {
            auto* publisher = static_cast<Publisher*>(self);
            std::lock_guard lock(publisher->m_mutex);
            --publisher->m_outstanding;
            publisher->m_acknowledged.notify_one();
        });
        m_ok = mosquitto_connect(m_client, "127.0.0.1", port, 30) == MOSQ_ERR_SUCCESS &&
               mosquitto_loop_start(m_client) == MOSQ_ERR_SUCCESS;
    }
    ~Publisher() {
        mosquitto_disconnect(m_client);
        mosquitto_loop_stop(m_client, false);
        mosquitto_destroy(m_client);
        mosquitto_lib_cleanup();
    }
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    bool Send(const std::vector<std::string>& messages) {
        for (const std::string& message : messages) {
            std::unique_lock lock(m_mutex);
            m_acknowledged.wait(lock, [&] { return m_outstanding < 1000; });
            ++m_outstanding;
            lock.unlock();
            if (!m_ok || mosquitto_publish(m_client, nullptr, "bench/BENCH/frame",
                                           static_cast<int>(message.size()), message.data(), 1,
                                           false) != MOSQ_ERR_SUCCESS)
                return false;
        }
        std::unique_lock lock(m_mutex);
        return m_acknowledged.wait_for(lock, std::chrono::seconds(60),
                                       [&] { return m_outstanding == 0; });
    }

private:
    mosquitto* m_client = nullptr;
    bool m_ok = false;
    std::mutex m_mutex;
    std::condition_variable m_acknowledged;
    int m_outstanding = 0;
};

void NetworkSubscriber(benchmark::State& state) {
    const std::vector<std::string> messages = NetworkMessages(50000);
    const auto expected = static_cast<long long>(messages.size());
    Broker broker(state.range(0) != 0);
    if (!broker.Running()) {
        state.SkipWithError("mosquitto cannot be started");
        return;
    }
    double cpuSeconds = 0;
    double wallSeconds = 0;
    long long received = 0;
    for (auto _ : state) {
        int out[2];
        int err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t pid = Spawn({ORVELLA_DECODE, "live", broker.Url()}, out[1], err[1]);
        ::close(out[1]);
        ::close(err[1]);
        std::atomic<bool> connected{false};
        std::thread status([&] {
            std::string text;
            char buffer[4096];
            for (ssize_t got; (got = ::read(err[0], buffer, sizeof buffer)) > 0;) {
                text.append(buffer, static_cast<std::size_t>(got));
                if (text.find("connected to") != std::string::npos)
                    connected = true;
            }
            ::close(err[0]);
        });
        LineCounter counter(out[0]);
        for (int waited = 0; !connected && waited < 200; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the subscription
        const auto start = Clock::now();
        bool sent = false;
        {
            Publisher publisher(broker.Port());
            sent = publisher.Send(messages);
        }
        // Until every frame is printed, or none came for 2 s (a broker that dropped some).
        for (long long before = -1; counter.lines < expected && counter.lines != before;) {
            before = counter.lines;
            std::this_thread::sleep_for(std::chrono::seconds(2));
        }
        ::kill(pid, SIGTERM);
        const auto [exitStatus, cpu] = Reap(pid);
        counter.Join();
        status.join();
        const Clock::time_point last{Clock::duration(counter.last.load())};
        const double wall = std::chrono::duration<double>(last - start).count();
        state.SetIterationTime(wall);
        if (!sent || exitStatus != 0 || counter.lines == 0) {
            state.SkipWithError("the publisher or orvella-decode live failed");
            break;
        }
        cpuSeconds += cpu;
        wallSeconds += wall;
        received += counter.lines;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["frames/s (wall)"] = static_cast<double>(received) / wallSeconds;
    state.counters["frames/s (CPU of orvella-decode)"] = static_cast<double>(received) / cpuSeconds;
    state.counters["frames lost"] =
        static_cast<double>(expected) - static_cast<double>(received) / runs;
}

// -1: without publishing.
BENCHMARK(LivePublishing)
    ->ArgName("qos")
    ->Arg(-1)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// 0: the broker's defaults; 1: no bound on the queue for the subscriber, 1000 in flight to it.
BENCHMARK(NetworkSubscriber)
    ->ArgName("tuned")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
