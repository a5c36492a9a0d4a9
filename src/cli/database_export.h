#pragma once
// Points sent over HTTP into a running InfluxDB: a station export's files (influx --influx-url)
// and a live session's frames (live --influx-url). Only orvella-decode-qt links it: it needs Qt's
// network.

#include <QUrl>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/limits.h"
#include "cli/station_export.h"
#include "model/telemetry_frame.h"

namespace orvella::cli {

// Sends the request's points to its InfluxUrl; returns the exit status (cli.h's ExitStatus).
int RunToDatabase(const StationRequest& request, std::FILE* err);

// The write endpoint of text, or nothing after a usage message on err. No message shows the
// address's user name or password.
std::optional<QUrl> CheckedInfluxUrl(const std::string& text, std::FILE* err);

// A live session's points. A database that is down stops neither reception nor recording: the
// points wait in a queue of at most LiveQueuePoints points or LiveQueueBytes bytes, whichever is
// reached first, and are tried again as long as it takes; beyond it they are dropped and counted.
class LiveDatabase {
public:
    static constexpr long long LiveQueuePoints = 100000;
    static constexpr long long LiveQueueBytes = 64LL << 20;

    LiveDatabase(const QUrl& url, std::FILE* err);
    ~LiveDatabase();
    LiveDatabase(const LiveDatabase&) = delete;
    LiveDatabase& operator=(const LiveDatabase&) = delete;

    // The frame's point, and with it the points of the limit events the frame confirmed
    // (measurement orvella_limits, the frame's time).
    void Take(const model::TelemetryFrame& frame, const std::vector<app::LimitEvent>& events = {});
    // Sends the points taken so far without waiting for a full batch.
    void Flush();
    // Gives the database the points still waiting, for a while (a database that is down must not
    // keep the program from ending), and reports; false when points were not written.
    bool Finish();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace orvella::cli
