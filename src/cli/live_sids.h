#pragma once
// A live session's forwarding of every frame to a SiDS telemetry endpoint (live --sids-url):
// the forwarder, its messages on standard error and its report at the end. Only orvella-decode-qt
// links it: it needs Qt's network.

#include <QUrl>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/live_options.h"

namespace orvella::cli {

// The endpoint of text, or nothing after a usage message on err that shows no password.
std::optional<QUrl> CheckedSidsUrl(const std::string& text, std::FILE* err);

class LiveSids {
public:
    // The token comes from SIDS_TOKEN; the queue file from the user's state folder.
    LiveSids(const LiveOptions& options, const QUrl& url, std::FILE* err);
    ~LiveSids();
    LiveSids(const LiveSids&) = delete;
    LiveSids& operator=(const LiveSids&) = delete;

    // Locks and reads the queue file; false after a message (another session forwards from it).
    // A queue file that cannot be used is said once the event loop runs; the frames go from
    // memory then.
    bool Open();
    // ax25, timestamp and receivedMs as the receiver's raw-frame observer gives them.
    void Take(std::span<const std::uint8_t> ax25, std::string_view timestamp, qint64 receivedMs);
    // Syncs the frames taken to the queue file and sends them.
    void Flush();
    // Gives the server the frames still waiting, for a while, and reports; false when frames
    // were set aside or dropped, forwarding stopped, the queue file failed or held damaged
    // lines. Frames still waiting in the queue file are no failure: the next session sends them
    // first.
    bool Finish();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace orvella::cli
