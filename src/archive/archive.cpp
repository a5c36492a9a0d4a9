/*
 * Keeps telemetry frames in an SQLite database, along with per-parameter summaries over fixed time
 * spans. A frame's row id is its millisecond times 256 plus a small counter, so time order is id
 * order and every time query is an id range. Add stores a frame only if no equal payload lies
 * within the same-frame window, and feeds each new frame into in-memory aggregates of the first
 * span held in Pending. FlushSummaries, run by Commit or after every 100000 frames, derives the
 * longer spans from those and upserts them into the summaries table, so they land in the same
 * transaction as their frames. Prepared statements are cached per connection and reset after each
 * use by the Reset guard.
 */
#include "archive/archive.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>

#include "archive/archive_time.h"
#include "decode/frame_decoder.h"
#include "decode/frame_layouts.h"
#include "model/parameter_indices.h"

namespace orvella::archive {

namespace {

namespace fs = std::filesystem;

// "ORVL": marks the file as this program's archive.
constexpr int ApplicationId = 0x4F52564C;
// Each millisecond owns 256 consecutive row ids, so up to 256 distinct frames can share one
// millisecond, and a frame's time is its id divided by 256.
constexpr int FramesPerMillisecond = 256;
// A second writer waits this long for the first to commit before it gives up.
constexpr int BusyTimeoutMs = 10 * 60 * 1000;
// Row ids are clamped to this many milliseconds either side of 1970 (about 570,000 years), so
// that a time times 256 never overflows.
constexpr std::int64_t TimeBoundMs = std::int64_t{1} << 54;

// The frames id is the row id from RowId, so no separate time column is needed. payload_hash is
// indexed for the copy search in Add, frame_stations links a frame to every station that heard it,
// and summaries rows are unique per parameter, span and start, which the upsert in MergeSummarySql
// relies on.
constexpr const char* LayoutSql = R"(
CREATE TABLE sources(id INTEGER PRIMARY KEY, kind TEXT NOT NULL, name TEXT NOT NULL,
                     UNIQUE(kind, name));
CREATE TABLE stations(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
CREATE TABLE frames(id INTEGER PRIMARY KEY, payload_hash INTEGER NOT NULL, payload BLOB NOT NULL,
                    bits INTEGER NOT NULL, arrived_ms INTEGER NOT NULL, source INTEGER NOT NULL);
CREATE INDEX frames_by_payload ON frames(payload_hash);
CREATE TABLE frame_stations(frame INTEGER NOT NULL, station INTEGER NOT NULL,
                            PRIMARY KEY(frame, station)) WITHOUT ROWID;
CREATE TABLE summaries(param INTEGER NOT NULL, span INTEGER NOT NULL, start_ms INTEGER NOT NULL,
                       count INTEGER NOT NULL, min REAL NOT NULL, min_ms INTEGER NOT NULL,
                       max REAL NOT NULL, max_ms INTEGER NOT NULL, sum_hi INTEGER NOT NULL,
                       sum_lo INTEGER NOT NULL, PRIMARY KEY(param, span, start_ms)) WITHOUT ROWID;
)";

// Merges a batch's aggregate into the stored one. SQLite evaluates every SET expression on the
// row as it was, so the order of the assignments does not matter.
constexpr const char* MergeSummarySql = R"(
INSERT INTO summaries VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)
ON CONFLICT(param, span, start_ms) DO UPDATE SET
  count = count + excluded.count,
  min = CASE WHEN excluded.min < min OR (excluded.min = min AND excluded.min_ms < min_ms)
             THEN excluded.min ELSE min END,
  min_ms = CASE WHEN excluded.min < min OR (excluded.min = min AND excluded.min_ms < min_ms)
                THEN excluded.min_ms ELSE min_ms END,
  max = CASE WHEN excluded.max > max OR (excluded.max = max AND excluded.max_ms < max_ms)
             THEN excluded.max ELSE max END,
  max_ms = CASE WHEN excluded.max > max OR (excluded.max = max AND excluded.max_ms < max_ms)
                THEN excluded.max_ms ELSE max_ms END,
  sum_hi = sum_hi + excluded.sum_hi + ((sum_lo + excluded.sum_lo) >> 32),
  sum_lo = (sum_lo + excluded.sum_lo) & 4294967295
)";

// Example: 1000 ms gives id 256000, and that millisecond's ids run from 256000 to 256255. The
// bound 2^54 times 256 is 2^62, which stays inside int64.
std::int64_t RowId(std::int64_t timeMs) {
    const std::int64_t clamped = std::clamp(timeMs, -TimeBoundMs, TimeBoundMs);
    return clamped * FramesPerMillisecond;
}

// Every id of a millisecond's block maps back to that millisecond: 256255 gives 1000, as 256000
// does.
std::int64_t TimeOfRow(std::int64_t id) {
    return FloorDiv(id, FramesPerMillisecond);
}

// What the first bytes of a file say it is: nothing when it may be opened as an archive.
std::optional<std::string> ForeignFile(const std::string& path) {
    // A missing file or an unreadable status counts as not a regular file, since the error is
    // swallowed into the false result.
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return path + " is not an archive (not a regular file)";
    std::ifstream file(path, std::ios::binary);
    char header[16] = {};
    file.read(header, sizeof header);
    // A file shorter than 16 bytes fails the read, so it is refused before any SQLite call touches
    // it.
    if (!file)
        return path + " is not an archive (too short to be one)";
    // The 16 compared bytes include the literal's terminating NUL, matching the SQLite file header
    // exactly.
    if (std::memcmp(header, "SQLite format 3", 16) != 0)
        return path + " is not an archive (not an SQLite database)";
    return std::nullopt;
}

// Removes a statement's bindings and results when it goes out of use.
struct Reset {
    // Declared after the statement is bound, so that when a step fails and Fail throws, the
    // destructor still resets the statement and clears its bindings before the cached statement's
    // next use.
    sqlite3_stmt* Stmt;
    ~Reset() {
        sqlite3_reset(Stmt);
        sqlite3_clear_bindings(Stmt);
    }
};

// FNV-1a over 64 bits: each byte is XORed in and then multiplied by the FNV prime, with
// wraparound.
std::uint64_t Fnv1a(std::span<const std::uint8_t> bytes, std::uint64_t hash) {
    for (const std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 0x100000001b3ULL;
    return hash;
}

// Lists, per frame layout 0 and 1, the parameter indices that layout carries, so Summarise touches
// only those aggregates and leaves the rest at a count of zero.
std::array<std::vector<int>, 2> IndicesOfLayouts() {
    std::array<std::vector<int>, 2> indices;
    for (int layout = 0; layout < 2; ++layout) {
        for (int index = 0; index < model::ParameterCount; ++index) {
            if (decode::LayoutCarries(layout, index))
                indices[static_cast<std::size_t>(layout)].push_back(index);
        }
    }
    return indices;
}

}  // namespace

std::int64_t PayloadHash(const model::DuplicateFilter::Payload& payload) {
    // The bit length is XORed in, so two payloads with the same bytes but different lengths
    // usually hash apart; equal hashes are still compared byte for byte in Add.
    const std::uint64_t hash = Fnv1a(payload.Bytes, 0xcbf29ce484222325ULL) ^ payload.BitLength;
    return static_cast<std::int64_t>(hash);
}

// The summaries of the frames added since the last flush. A frame goes into its ten minutes
// only; the hours and days are merged from those at the flush, which costs a frame a third of
// the work and gives the same bits (aggregates combine in any grouping).
struct Archive::Pending {
    using Block = std::array<Aggregate, model::ParameterCount>;
    // Per level of SummarySpansMs, the blocks by their start.
    std::array<std::map<std::int64_t, Block>, SummarySpansMs.size()> Blocks;
    // Open points into Blocks[0] at the block starting at OpenStartMs. std::map nodes do not move
    // on insertion, so the pointer stays valid until the map is cleared in FlushSummaries.
    std::int64_t OpenStartMs = 0;
    Block* Open = nullptr;
    std::array<std::vector<int>, 2> Indices = IndicesOfLayouts();
    std::int64_t FramesSinceFlush = 0;
    // Prepared statements by their text, kept for the life of the connection.
    std::unordered_map<const char*, sqlite3_stmt*> Statements;
};

// Pending is created here, because Prepare stores every statement in it.
Archive::Archive(sqlite3* db, std::string path)
    : m_db(db), m_path(std::move(path)), m_pending(std::make_unique<Pending>()) {}

Archive::~Archive() {
    // Cached statements are finalized before the close, because sqlite3_close refuses to close a
    // connection that still has unfinalized statements.
    for (auto& [sql, statement] : m_pending->Statements)
        sqlite3_finalize(statement);
    // Autocommit off means a transaction is still open (after Begin or during Rebuild), and its
    // frames and summaries are discarded rather than committed half-done.
    if (sqlite3_get_autocommit(m_db) == 0)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}

void Archive::Fail(const std::string& what) const {
    // The low byte of an extended code is its primary code; for example, SQLITE_CORRUPT with any
    // extension still selects the damaged message. Every path throws.
    const int code = sqlite3_extended_errcode(m_db) & 0xff;
    std::string reason = sqlite3_errmsg(m_db);
    if (code == SQLITE_FULL)
        reason = "the disk is full";
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
        throw ArchiveError(m_path + " is damaged (" + reason + "); it is left as it is");
    throw ArchiveError(m_path + ": " + what + ": " + reason);
}

void Archive::Execute(const char* sql) const {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail("cannot run the archive's commands");
}

// Statements are keyed by the address of their text, not its contents, so each call site that
// passes the same literal reuses one prepared statement for the life of the connection.
sqlite3_stmt* Archive::Prepare(const char* sql) const {
    auto& statements = m_pending->Statements;
    if (const auto found = statements.find(sql); found != statements.end())
        return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        Fail("cannot read the archive");
    statements.emplace(sql, statement);
    return statement;
}

namespace {

int PragmaNumber(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    // -1 stands for a failed prepare or step, and Open treats it as an unreadable file.
    int value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

sqlite3* Connect(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 usually returns a handle even when it fails, carrying the error message;
        // a null handle only happens when it could not allocate one.
        const std::string reason = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw ArchiveError("cannot open " + path + ": " + reason);
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    // Extended codes are needed by InsertFrame, which tells a taken row id by
    // SQLITE_CONSTRAINT_PRIMARYKEY; with primary codes only, the step would return
    // SQLITE_CONSTRAINT and the retry would never run.
    sqlite3_extended_result_codes(db, 1);
    return db;
}

}  // namespace

std::unique_ptr<Archive> Archive::OpenConnection(const std::string& path, bool create) {
    const int flags = create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE;
    return std::unique_ptr<Archive>(new Archive(Connect(path, flags), path));
}

// A new archive is made under a name of its own and linked into place only once its layout is
// complete, so that an interrupted start never leaves an empty file where the archive belongs,
// and two programs that start one at once never replace each other's.
void Archive::CreateFile(const std::string& path) {
    const fs::path target(path);
    std::error_code error;
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), error);
    std::string name = target.filename().string();
    // For an archive named a.db in the process with id 42, the building file is .a.db.new-42 in
    // the same directory, so link stays on one file system.
    name.insert(name.begin(), '.');
    name.append(".new-").append(std::to_string(getpid()));
    const std::string building = (target.parent_path() / name).string();
    fs::remove(building, error);
    // The temporary Archive is destroyed at the end of this statement, so its connection is closed
    // before the file is linked into place.
    OpenConnection(building, true)->CreateLayout();
    const bool linked = ::link(building.c_str(), path.c_str()) == 0;
    const int linkError = errno;
    fs::remove(building, error);
    // EEXIST means another program linked its archive first; that archive is kept and opened by
    // the caller instead.
    if (!linked && linkError != EEXIST)
        throw ArchiveError("cannot create " + path + ": " + std::strerror(linkError));
}

std::unique_ptr<Archive> Archive::Open(const std::string& path, OpenMode mode) {
    std::error_code error;
    if (!fs::exists(path, error)) {
        if (mode == OpenMode::Read)
            throw ArchiveError("there is no archive at " + path);
        CreateFile(path);
    }
    if (const auto foreign = ForeignFile(path))
        throw ArchiveError(*foreign + "; it is left as it is");
    const int flags = mode == OpenMode::Write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    sqlite3* db = Connect(path, flags);
    // Wrapped at once, so that every later throw closes the connection through the destructor.
    std::unique_ptr<Archive> archive(new Archive(db, path));
    // Nothing is written before the file is known to be an archive of a layout this program
    // knows: not even the switch to the write-ahead log.
    const int application = PragmaNumber(db, "PRAGMA application_id");
    if (application == -1)
        archive->Fail("cannot read it");
    // A fresh SQLite database has application id 0, so an empty database made by anything else is
    // also refused here.
    if (application != ApplicationId)
        throw ArchiveError(path +
                           " is not an archive (an SQLite database of another program); it is "
                           "left as it is");
    // A layout older than this program's is opened as it is for reading; only Write mode upgrades
    // it.
    const int layout = PragmaNumber(db, "PRAGMA user_version");
    if (layout > LayoutVersion)
        throw ArchiveError(path + " has archive layout " + std::to_string(layout) +
                           ", newer than this program's " + std::to_string(LayoutVersion) +
                           ": a newer orvella-decode wrote it; it is left as it is");
    // The summaries of a batch land all over their tree; SQLite's default cache of 2 MB would
    // read most of their pages again for every batch.
    archive->Execute("PRAGMA cache_size=-65536");
    if (mode == OpenMode::Write) {
        archive->Execute("PRAGMA synchronous=FULL");
        if (layout < LayoutVersion)
            archive->Upgrade(layout);
    }
    return archive;
}

void Archive::CreateLayout() {
    // The journal mode is set outside the transaction, because SQLite cannot change to WAL inside
    // one.
    Execute("PRAGMA journal_mode=WAL");
    Execute("BEGIN IMMEDIATE");
    Execute(LayoutSql);
    Execute(("PRAGMA application_id=" + std::to_string(ApplicationId)).c_str());
    Execute(("PRAGMA user_version=" + std::to_string(LayoutVersion)).c_str());
    Execute("COMMIT");
}

// Each step takes the layout from one version to the next, in one transaction with the new
// version number, so an interrupted upgrade leaves the old layout whole.
void Archive::Upgrade(int from) {
    struct Step {
        int From;
        const char* Sql;
    };
    // The steps of later layouts go here; layout 1 is the first.
    constexpr std::array<Step, 0> Steps{};
    // Each step whose From is at least the current layout runs in turn: from 1, steps from 1 and 2
    // would leave user_version at 3.
    for (const Step& step : Steps) {
        if (step.From < from)
            continue;
        Execute("BEGIN IMMEDIATE");
        Execute(step.Sql);
        Execute(("PRAGMA user_version=" + std::to_string(step.From + 1)).c_str());
        Execute("COMMIT");
    }
}

void Archive::Begin() {
    // IMMEDIATE takes the write lock at once, so a second writer waits here, under the busy
    // timeout, rather than failing on its first insert.
    Execute("BEGIN IMMEDIATE");
}

void Archive::Commit() {
    // The pending aggregates are written first, so the summaries commit together with the frames
    // they count.
    FlushSummaries();
    Execute("COMMIT");
}

std::int64_t Archive::SourceId(const std::string& kind, const std::string& name) {
    // INSERT OR IGNORE followed by SELECT returns the id whether the pair is new or already
    // stored, relying on UNIQUE(kind, name).
    sqlite3_stmt* insert = Prepare("INSERT OR IGNORE INTO sources(kind, name) VALUES(?1, ?2)");
    sqlite3_stmt* select = Prepare("SELECT id FROM sources WHERE kind = ?1 AND name = ?2");
    for (sqlite3_stmt* statement : {insert, select}) {
        sqlite3_bind_text(statement, 1, kind.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    }
    Reset resetInsert{insert};
    Reset resetSelect{select};
    // On a failure Fail throws, and both Reset guards still run.
    if (sqlite3_step(insert) != SQLITE_DONE || sqlite3_step(select) != SQLITE_ROW)
        Fail("cannot store the source");
    return sqlite3_column_int64(select, 0);
}

std::int64_t Archive::StationId(const std::string& name) {
    // As in SourceId: INSERT OR IGNORE then SELECT, relying on the unique name to return the
    // existing id.
    sqlite3_stmt* insert = Prepare("INSERT OR IGNORE INTO stations(name) VALUES(?1)");
    sqlite3_stmt* select = Prepare("SELECT id FROM stations WHERE name = ?1");
    for (sqlite3_stmt* statement : {insert, select})
        sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    Reset resetInsert{insert};
    Reset resetSelect{select};
    if (sqlite3_step(insert) != SQLITE_DONE || sqlite3_step(select) != SQLITE_ROW)
        Fail("cannot store the station");
    return sqlite3_column_int64(select, 0);
}

// Stores a frame under the first row id of its millisecond, which is nearly always free; only
// when it is taken, looks for the last one used (a seek that every frame would cost otherwise).
std::int64_t Archive::InsertFrame(std::int64_t timeMs, std::int64_t hash,
                                  std::span<const std::uint8_t> payload, std::size_t bitLength,
                                  std::int64_t arrivedMs, std::int64_t sourceId) {
    sqlite3_stmt* insert = Prepare(
        "INSERT INTO frames(id, payload_hash, payload, bits, arrived_ms, source) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    Reset resetInsert{insert};
    sqlite3_bind_int64(insert, 2, hash);
    // SQLITE_STATIC does not copy the payload, so the span must stay alive until resetInsert
    // clears the binding at the end of this function.
    sqlite3_bind_blob(insert, 3, payload.data(), static_cast<int>(payload.size()), SQLITE_STATIC);
    sqlite3_bind_int64(insert, 4, static_cast<std::int64_t>(bitLength));
    sqlite3_bind_int64(insert, 5, arrivedMs);
    sqlite3_bind_int64(insert, 6, sourceId);
    std::int64_t id = RowId(timeMs);
    sqlite3_bind_int64(insert, 1, id);
    int step = sqlite3_step(insert);
    if (step == SQLITE_CONSTRAINT_PRIMARYKEY) {
        // sqlite3_reset keeps the bindings, so only the id is bound again below.
        sqlite3_reset(insert);
        sqlite3_stmt* last = Prepare("SELECT max(id) FROM frames WHERE id >= ?1 AND id < ?2");
        Reset resetLast{last};
        sqlite3_bind_int64(last, 1, RowId(timeMs));
        sqlite3_bind_int64(last, 2, RowId(timeMs + 1));
        if (sqlite3_step(last) != SQLITE_ROW)
            Fail("cannot add a frame");
        // Example: at 1000 ms with ids 256000 and 256001 taken, the new id is 256002. When 256255
        // is taken, the next id is 256256, which belongs to 1001 ms, and the frame is refused
        // instead.
        id = sqlite3_column_int64(last, 0) + 1;
        if (id >= RowId(timeMs + 1))
            throw ArchiveError(m_path + ": more than 256 different frames in the millisecond " +
                               IsoMilliseconds(timeMs));
        sqlite3_bind_int64(insert, 1, id);
        step = sqlite3_step(insert);
    }
    if (step != SQLITE_DONE)
        Fail("cannot add a frame");
    return id;
}

bool Archive::Add(std::int64_t timeMs, std::span<const std::uint8_t> payload, std::size_t bitLength,
                  const model::TelemetryFrame& decoded, std::int64_t sourceId,
                  std::int64_t arrivedMs, std::span<const std::int64_t> stationIds) {
    // Hash and comparison both use the prepared form, so any two payloads that Prepare makes equal
    // count as copies.
    const auto prepared = model::DuplicateFilter::Prepare(payload, bitLength);
    const std::int64_t hash = PayloadHash(prepared);
    std::optional<std::int64_t> id;
    {
        sqlite3_stmt* copies = Prepare(
            "SELECT id, payload, bits FROM frames WHERE payload_hash = ?1 AND id >= ?2 AND id < "
            "?3");
        Reset reset{copies};
        sqlite3_bind_int64(copies, 1, hash);
        // The id range covers times from timeMs - SameFrameWindowMs + 1 up to timeMs +
        // SameFrameWindowMs - 1; a copy exactly one window apart counts as a new frame.
        sqlite3_bind_int64(copies, 2, RowId(timeMs - SameFrameWindowMs + 1));
        sqlite3_bind_int64(copies, 3, RowId(timeMs + SameFrameWindowMs));
        int step = SQLITE_ROW;
        // The loop stops at the first stored payload equal to this one, leaving step at
        // SQLITE_ROW, which the check below accepts. Hash collisions with different bytes are
        // skipped.
        while (!id && (step = sqlite3_step(copies)) == SQLITE_ROW) {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(copies, 1));
            const std::span<const std::uint8_t> stored(
                bytes, static_cast<std::size_t>(sqlite3_column_bytes(copies, 1)));
            const auto other = model::DuplicateFilter::Prepare(
                stored, static_cast<std::size_t>(sqlite3_column_int64(copies, 2)));
            if (other.BitLength == prepared.BitLength && other.Bytes == prepared.Bytes)
                id = sqlite3_column_int64(copies, 0);
        }
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            Fail("cannot look for copies of a frame");
    }
    const bool added = !id;
    if (added) {
        // Only a new frame is summarised, so a copy heard by several stations is counted once.
        id = InsertFrame(timeMs, hash, payload, bitLength, arrivedMs, sourceId);
        Summarise(timeMs, decoded);
    }
    // Stations are linked to the new frame or to the earlier copy, and INSERT OR IGNORE drops a
    // station already linked.
    for (const std::int64_t station : stationIds) {
        sqlite3_stmt* heard =
            Prepare("INSERT OR IGNORE INTO frame_stations(frame, station) VALUES(?1, ?2)");
        Reset reset{heard};
        sqlite3_bind_int64(heard, 1, *id);
        sqlite3_bind_int64(heard, 2, station);
        if (sqlite3_step(heard) != SQLITE_DONE)
            Fail("cannot add the stations of a frame");
    }
    return added;
}

void Archive::Summarise(std::int64_t timeMs, const model::TelemetryFrame& decoded) {
    Pending& pending = *m_pending;
    // A nonzero frame type selects layout 1, and any other value selects layout 0.
    const int layout = decoded.Values[model::FrameTypeIndex] != 0.0 ? 1 : 0;
    const std::vector<int>& indices = pending.Indices[static_cast<std::size_t>(layout)];
    const std::int64_t span = SummarySpansMs[0];
    // Example: with a first span of 600000 ms, 1234567 ms falls in the block starting at 1200000.
    const std::int64_t start = FloorDiv(timeMs, span) * span;
    // Consecutive frames usually fall in the same block, so the cached pointer saves a map lookup
    // per frame.
    if (pending.Open == nullptr || pending.OpenStartMs != start) {
        pending.OpenStartMs = start;
        pending.Open = &pending.Blocks[0][start];
    }
    Pending::Block& block = *pending.Open;
    for (const int index : indices)
        block[static_cast<std::size_t>(index)].Add(decoded.Values[static_cast<std::size_t>(index)],
                                                   timeMs);
    // Bounds the memory of one long transaction (a rebuild): the blocks go to the database.
    if (++pending.FramesSinceFlush >= 100000)
        FlushSummaries();
}

namespace {

void BindAggregate(sqlite3_stmt* merge, int index, std::int64_t span, std::int64_t start,
                   const Aggregate& aggregate) {
    // Parameter numbers 1 to 10 follow the column order of the summaries table, which the plain
    // INSERT in MergeSummarySql relies on.
    sqlite3_bind_int(merge, 1, index);
    sqlite3_bind_int64(merge, 2, span);
    sqlite3_bind_int64(merge, 3, start);
    sqlite3_bind_int64(merge, 4, aggregate.Count);
    sqlite3_bind_double(merge, 5, aggregate.Min);
    sqlite3_bind_int64(merge, 6, aggregate.MinMs);
    sqlite3_bind_double(merge, 7, aggregate.Max);
    sqlite3_bind_int64(merge, 8, aggregate.MaxMs);
    sqlite3_bind_int64(merge, 9, aggregate.SumHigh);
    sqlite3_bind_int64(merge, 10, aggregate.SumLow);
}

}  // namespace

// Derives the batch's hours and days from its ten minutes, then merges every touched row once,
// in the order of the table's key (parameter, span, start): so the merges walk the tree from
// one end to the other and each page is read and written once per batch, not once per row.
void Archive::FlushSummaries() {
    Pending& pending = *m_pending;
    // Each longer span is built from first-span blocks only, never from another derived level: a
    // block starting at 1200000 goes into the hour starting at 0 when that span is 3600000.
    for (std::size_t level = 1; level < SummarySpansMs.size(); ++level) {
        const std::int64_t span = SummarySpansMs[level];
        for (const auto& [start, block] : pending.Blocks[0]) {
            Pending::Block& into = pending.Blocks[level][FloorDiv(start, span) * span];
            for (std::size_t index = 0; index < block.size(); ++index)
                into[index].Merge(block[index]);
        }
    }
    sqlite3_stmt* merge = Prepare(MergeSummarySql);
    // The outer loop on parameter makes the writes follow the first column of the key, so one
    // parameter's rows are finished before the next begins.
    for (int index = 0; index < model::ParameterCount; ++index) {
        for (std::size_t level = 0; level < SummarySpansMs.size(); ++level) {
            for (const auto& [start, block] : pending.Blocks[level]) {
                const Aggregate& aggregate = block[static_cast<std::size_t>(index)];
                // A zero count is an aggregate for a parameter that no frame in the block carried,
                // and it gets no row.
                if (aggregate.Count == 0)
                    continue;
                Reset reset{merge};
                BindAggregate(merge, index, SummarySpansMs[level], start, aggregate);
                if (sqlite3_step(merge) != SQLITE_DONE)
                    Fail("cannot store the summaries");
            }
        }
    }
    // Open is cleared with the maps, because it pointed into Blocks[0] and would otherwise dangle.
    for (auto& blocks : pending.Blocks)
        blocks.clear();
    pending.Open = nullptr;
    pending.FramesSinceFlush = 0;
}

void Archive::ForEachFrame(std::int64_t fromMs, std::int64_t toMs,
                           const std::function<void(const StoredFrame&)>& take) const {
    if (fromMs >= toMs)
        return;
    // The range is half open: frames at toMs are excluded.
    sqlite3_stmt* frames =
        Prepare("SELECT id, payload, bits FROM frames WHERE id >= ?1 AND id < ?2 ORDER BY id");
    Reset reset{frames};
    sqlite3_bind_int64(frames, 1, RowId(fromMs));
    sqlite3_bind_int64(frames, 2, RowId(toMs));
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(frames)) == SQLITE_ROW) {
        StoredFrame frame;
        frame.TimeMs = TimeOfRow(sqlite3_column_int64(frames, 0));
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(frames, 1));
        // The payload points into SQLite's memory for the current row, which is valid only inside
        // take; a caller that keeps it must copy it.
        frame.Payload = {bytes, static_cast<std::size_t>(sqlite3_column_bytes(frames, 1))};
        frame.BitLength = static_cast<std::size_t>(sqlite3_column_int64(frames, 2));
        take(frame);
    }
    if (step != SQLITE_DONE)
        Fail("cannot read the frames");
}

void Archive::ForEachSummary(
    int parameter, std::int64_t spanMs, std::int64_t fromMs, std::int64_t toMs,
    const std::function<void(std::int64_t, const Aggregate&)>& take) const {
    if (fromMs >= toMs)
        return;
    sqlite3_stmt* summaries = Prepare(
        "SELECT start_ms, count, min, min_ms, max, max_ms, sum_hi, sum_lo FROM summaries "
        "WHERE param = ?1 AND span = ?2 AND start_ms >= ?3 AND start_ms < ?4 ORDER BY start_ms");
    Reset reset{summaries};
    sqlite3_bind_int(summaries, 1, parameter);
    sqlite3_bind_int64(summaries, 2, spanMs);
    sqlite3_bind_int64(summaries, 3, fromMs);
    sqlite3_bind_int64(summaries, 4, toMs);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(summaries)) == SQLITE_ROW) {
        Aggregate aggregate;
        aggregate.Count = sqlite3_column_int64(summaries, 1);
        aggregate.Min = sqlite3_column_double(summaries, 2);
        aggregate.MinMs = sqlite3_column_int64(summaries, 3);
        aggregate.Max = sqlite3_column_double(summaries, 4);
        aggregate.MaxMs = sqlite3_column_int64(summaries, 5);
        aggregate.SumHigh = sqlite3_column_int64(summaries, 6);
        aggregate.SumLow = sqlite3_column_int64(summaries, 7);
        take(sqlite3_column_int64(summaries, 0), aggregate);
    }
    if (step != SQLITE_DONE)
        Fail("cannot read the summaries");
}

bool Archive::TimeRange(std::int64_t& firstMs, std::int64_t& lastMs) const {
    sqlite3_stmt* range = Prepare("SELECT min(id), max(id) FROM frames");
    Reset reset{range};
    if (sqlite3_step(range) != SQLITE_ROW)
        Fail("cannot read the frames");
    // On an empty table min and max give one row of NULLs; false is returned and both outputs are
    // left unchanged.
    if (sqlite3_column_type(range, 0) == SQLITE_NULL)
        return false;
    firstMs = TimeOfRow(sqlite3_column_int64(range, 0));
    // lastMs is the millisecond of the newest frame itself, not an exclusive end.
    lastMs = TimeOfRow(sqlite3_column_int64(range, 1));
    return true;
}

namespace {

std::int64_t FileSize(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

}  // namespace

ArchiveInfo Archive::Info() const {
    ArchiveInfo info;
    info.Layout = PragmaNumber(m_db, "PRAGMA user_version");
    // A missing file, such as an absent -wal, counts as 0 bytes.
    info.Bytes = FileSize(m_path) + FileSize(m_path + "-wal");
    // On an empty archive FirstMs and LastMs keep the values ArchiveInfo starts with.
    TimeRange(info.FirstMs, info.LastMs);
    const auto rows = [this](const char* sql, const std::function<void(sqlite3_stmt*)>& take) {
        sqlite3_stmt* statement = Prepare(sql);
        Reset reset{statement};
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW)
            take(statement);
        if (step != SQLITE_DONE)
            Fail("cannot read the archive");
    };
    const auto text = [](sqlite3_stmt* statement, int column) {
        const auto* chars = sqlite3_column_text(statement, column);
        return chars == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(chars));
    };
    rows("SELECT count(*) FROM frames",
         [&](sqlite3_stmt* statement) { info.Frames = sqlite3_column_int64(statement, 0); });
    // The inner join lists only sources that have at least one stored frame.
    rows(
        "SELECT s.kind, s.name, f.frames FROM sources s JOIN (SELECT source, count(*) AS frames "
        "FROM frames GROUP BY source) f ON f.source = s.id ORDER BY s.kind, s.name",
        [&](sqlite3_stmt* statement) {
            info.Sources.push_back(
                {text(statement, 0), text(statement, 1), sqlite3_column_int64(statement, 2)});
        });
    rows(
        "SELECT st.name, count(*) FROM frame_stations fs JOIN stations st ON st.id = fs.station "
        "GROUP BY st.id ORDER BY st.name",
        [&](sqlite3_stmt* statement) {
            // Stations have no kind, so the first field is left empty.
            info.Stations.push_back({"", text(statement, 0), sqlite3_column_int64(statement, 1)});
        });
    return info;
}

std::vector<std::string> Archive::Check() const {
    std::vector<std::string> problems;
    sqlite3_stmt* integrity = Prepare("PRAGMA integrity_check");
    {
        Reset reset{integrity};
        // integrity_check returns the single row "ok" when it finds nothing wrong.
        while (sqlite3_step(integrity) == SQLITE_ROW) {
            const std::string row =
                reinterpret_cast<const char*>(sqlite3_column_text(integrity, 0));
            if (row != "ok")
                problems.push_back(row);
        }
    }
    // Counts read from a damaged file would not mean anything, so the summary check runs only on a
    // sound one.
    if (!problems.empty())
        return problems;
    // The frame type is carried by frames of both types, so its summaries count every frame.
    std::int64_t frames = 0;
    {
        sqlite3_stmt* count = Prepare("SELECT count(*) FROM frames");
        Reset reset{count};
        if (sqlite3_step(count) != SQLITE_ROW)
            Fail("cannot count the frames");
        frames = sqlite3_column_int64(count, 0);
    }
    for (const std::int64_t span : SummarySpansMs) {
        std::int64_t counted = 0;
        // Example: an archive of 500 frames needs the frame-type counts of every span to add up to
        // 500 across all their blocks.
        ForEachSummary(
            model::FrameTypeIndex, span, -TimeBoundMs, TimeBoundMs,
            [&](std::int64_t, const Aggregate& aggregate) { counted += aggregate.Count; });
        if (counted != frames)
            problems.push_back("the summaries of " + std::to_string(span / 60000) +
                               " minutes count " + std::to_string(counted) +
                               " frames, the archive holds " + std::to_string(frames) +
                               " ('archive rebuild' derives them again)");
    }
    return problems;
}

std::int64_t Archive::Rebuild() {
    // The whole rebuild is one transaction: if anything throws, it stays open and is rolled back
    // when the Archive is destroyed, leaving the old summaries.
    Begin();
    Execute("DELETE FROM summaries");
    std::int64_t frames = 0;
    decode::FrameBits bits;
    model::TelemetryFrame decoded;
    // Frames come in id order, so consecutive frames mostly reuse the open block, and Summarise
    // flushes every 100000 frames to keep memory bounded.
    ForEachFrame(-TimeBoundMs, TimeBoundMs, [&](const StoredFrame& frame) {
        DecodeStored(frame, bits, decoded);
        Summarise(frame.TimeMs, decoded);
        ++frames;
    });
    Commit();
    return frames;
}

void StoredBits(const StoredFrame& frame, decode::FrameBits& bits) {
    bits.Clear();
    // The minimum keeps a BitLength longer than the payload from reading past it.
    const std::size_t wholeBytes = std::min(frame.BitLength / 8, frame.Payload.size());
    bits.AppendBytes(frame.Payload.first(wholeBytes));
    // A hex log line of an odd number of digits ends in half a byte.
    if (frame.BitLength % 8 != 0 && wholeBytes < frame.Payload.size())
        bits.AppendHexDigit("0123456789ABCDEF"[frame.Payload[wholeBytes] >> 4]);
}

void DecodeStored(const StoredFrame& frame, decode::FrameBits& bits,
                  model::TelemetryFrame& decoded) {
    // bits is cleared first, so the same buffer can be reused for every frame, as Rebuild does.
    StoredBits(frame, bits);
    decode::DecodeFrameInto(decoded, bits);
}

}  // namespace orvella::archive
