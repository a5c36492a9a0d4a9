// The choice of the archive's database library: the same batch import (frames in one transaction
// through a prepared statement) and the same range query, once through libsqlite3 directly and
// once through Qt SQL's SQLite driver. Prints frames/s and milliseconds; not a test.

#include <sqlite3.h>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Rows written into each of the two databases.
constexpr int Frames = 200000;
// Every row is the same 220-byte blob of 0x5a, so both libraries store identical data.
constexpr int FrameBytes = 220;
// The table has no time index; each run adds one only after its import, so the insert timing
// leaves out index upkeep while the range queries can still use an index.
constexpr const char* Schema =
    "CREATE TABLE frames(id INTEGER PRIMARY KEY, time_ms INTEGER NOT NULL, frame BLOB NOT NULL)";
constexpr const char* Insert = "INSERT INTO frames(time_ms, frame) VALUES(?, ?)";
// Each range is half-open: it takes rows from the first bound up to, but not including, the
// second.
constexpr const char* Range =
    "SELECT time_ms, frame FROM frames WHERE time_ms >= ? AND time_ms < ?";

// Wall time on the steady clock, unlike the CPU time that archive_bench measures.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Direct(const std::string& path, const std::vector<unsigned char>& frame) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // WAL and NORMAL syncing here and in ThroughQt, so both runs write under the same durability
    // settings.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, Schema, nullptr, nullptr, nullptr);
    auto start = std::chrono::steady_clock::now();
    // One transaction around all inserts, the same as db.transaction() in ThroughQt.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, Insert, -1, &insert, nullptr);
    for (int i = 0; i < Frames; ++i) {
        // Times run from 0 to 6000 * 199999 = 1199994000 ms.
        sqlite3_bind_int64(insert, 1, 6000LL * i);
        // With SQLITE_STATIC, SQLite uses the caller's buffer without copying it, so frame must
        // outlive each step; it lives for the whole function.
        sqlite3_bind_blob(insert, 2, frame.data(), FrameBytes, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double importSeconds = Seconds(start);
    sqlite3_exec(db, "CREATE INDEX frames_time ON frames(time_ms)", nullptr, nullptr, nullptr);
    start = std::chrono::steady_clock::now();
    sqlite3_stmt* range = nullptr;
    sqlite3_prepare_v2(db, Range, -1, &range, nullptr);
    long long rows = 0;
    for (int bucket = 0; bucket < 1000; ++bucket) {
        // Bucket b covers [1200000b, 1200000b + 120000), which is 20 rows at 6 s each; even bucket
        // 999 ends at 1198920000, below the last time, so 1000 buckets give 20000 rows.
        sqlite3_bind_int64(range, 1, 6000LL * 200 * bucket);
        sqlite3_bind_int64(range, 2, 6000LL * 200 * bucket + 6000LL * 20);
        while (sqlite3_step(range) == SQLITE_ROW) {
            // Reading the blob's size makes SQLite fetch the column, so both runs pay for the
            // blob.
            rows += sqlite3_column_bytes(range, 1) > 0 ? 1 : 0;
        }
        sqlite3_reset(range);
    }
    sqlite3_finalize(range);
    std::printf("libsqlite3: import %.0f frames/s; 1000 range queries (%lld rows) %.1f ms\n",
                Frames / importSeconds, rows, Seconds(start) * 1000);
    sqlite3_close(db);
}

void ThroughQt(const std::string& path, const std::vector<unsigned char>& frame) {
    // Adds Qt's SQLite driver as the default connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QString::fromStdString(path));
    db.open();
    QSqlQuery query(db);
    query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    query.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    query.exec(QString::fromLatin1(Schema));
    // The QByteArray is built once, before the clock starts, so the per-row cost is only binding
    // and executing.
    const QByteArray bytes(reinterpret_cast<const char*>(frame.data()), FrameBytes);
    auto start = std::chrono::steady_clock::now();
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QString::fromLatin1(Insert));
    for (int i = 0; i < Frames; ++i) {
        insert.bindValue(0, QVariant::fromValue(6000LL * i));
        insert.bindValue(1, bytes);
        insert.exec();
    }
    db.commit();
    const double importSeconds = Seconds(start);
    query.exec(QStringLiteral("CREATE INDEX frames_time ON frames(time_ms)"));
    start = std::chrono::steady_clock::now();
    QSqlQuery range(db);
    // Forward-only mode lets Qt skip keeping the rows it has already read.
    range.setForwardOnly(true);
    range.prepare(QString::fromLatin1(Range));
    long long rows = 0;
    for (int bucket = 0; bucket < 1000; ++bucket) {
        range.bindValue(0, QVariant::fromValue(6000LL * 200 * bucket));
        range.bindValue(1, QVariant::fromValue(6000LL * 200 * bucket + 6000LL * 20));
        range.exec();
        while (range.next())
            rows += range.value(1).toByteArray().size() > 0 ? 1 : 0;
    }
    std::printf("Qt SQL QSQLITE: import %.0f frames/s; 1000 range queries (%lld rows) %.1f ms\n",
                Frames / importSeconds, rows, Seconds(start) * 1000);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt SQL loads its drivers as plugins, which needs an application object.
    QCoreApplication app(argc, argv);
    const std::filesystem::path folder = argc > 1 ? argv[1] : "/tmp";
    const std::vector<unsigned char> frame(FrameBytes, 0x5a);
    const std::string direct = (folder / "archive-bench-direct.sqlite").string();
    const std::string qt = (folder / "archive-bench-qt.sqlite").string();
    // Removes leftovers, including the WAL and shared-memory files, so CREATE TABLE runs on new
    // files.
    for (const auto& path : {direct, qt}) {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
    }
    Direct(direct, frame);
    ThroughQt(qt, frame);
    // Removes both databases again, so nothing is left in the folder.
    for (const auto& path : {direct, qt}) {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
    }
    return 0;
}
