// The live receiver alone, as the window uses it: KISS over loopback TCP from a TNC thread into
// the deframer, the live frame handling, the decoder, the store and the recording, on the
// benchmark's thread and event loop. The CPU time is that thread's, so the TNC thread is not
// counted. Target: at least 200,000 telemetry frames per second on one core.

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <memory>

#include "bench_files.h"
#include "live/live_receiver.h"
#include "model/app_state.h"
#include "support/loopback_tnc.h"

namespace {

using orvella::bench::ReadWhole;
using orvella::test::LoopbackTncThread;

constexpr int CaptureFrames = 100000;

// The window's sink: each frame stored while the store has room.
class StoringSink : public orvella::model::FrameSink {
public:
    explicit StoringSink(orvella::model::FrameStore& store) : m_store(store) {}
    void Take(const orvella::model::TelemetryFrame& frame) override {
        if (auto* slot = m_store.AppendToOverwrite(frame.Timestamp))
            slot->Values = frame.Values;
    }

private:
    orvella::model::FrameStore& m_store;
};

void LiveReceiverOverLoopback(benchmark::State& state) {
    int argc = 1;
    char name[] = "bench-live-receiver";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QByteArray capture = QByteArray::fromStdString(
        ReadWhole(orvella::bench::GeneratedCapture("receiver.kss", CaptureFrames, false)));
    const std::string recording = orvella::bench::Scratch().File("receiver-recording.kss");
    auto appState = std::make_unique<orvella::model::AppState>();
    for (auto _ : state) {
        ::unlink(recording.c_str());
        appState->Store.BeginRun();
        const LoopbackTncThread tnc(capture);
        if (tnc.Port() == 0) {
            state.SkipWithError("cannot listen on 127.0.0.1");
            break;
        }
        orvella::live::SourceSpec source;
        source.host = QStringLiteral("127.0.0.1");
        source.port = tnc.Port();
        StoringSink sink(appState->Store);
        orvella::live::LiveReceiver receiver(source, QString::fromStdString(recording), sink);
        receiver.SetSingleConnection(true);
        QEventLoop loop;
        QObject::connect(&receiver, &orvella::live::LiveReceiver::Finished, &loop,
                         &QEventLoop::quit);
        receiver.Start();
        loop.exec();
        if (receiver.TelemetryFramesReceived() != CaptureFrames) {
            state.SkipWithError("not every frame arrived");
            break;
        }
    }
    state.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * CaptureFrames, benchmark::Counter::kIsRate);
}

BENCHMARK(LiveReceiverOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
