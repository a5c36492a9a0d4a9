// The mission archive: answers of bucket queries against the frames themselves, one frame once
// across files and formats, the archive's safety (interrupted imports, a reader beside a writer,
// two writers, a full disk, files that are no archive) and the time forms of the commands.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "archive/archive.h"
#include "archive/archive_time.h"
#include "archive/bucket_query.h"
#include "cli/archive_command.h"
#include "decode/frame_decoder.h"
#include "make_samples/capture_writers.h"
#include "make_samples/downlink.h"
#include "make_samples/sample_files.h"
#include "model/parameter_indices.h"
#include "test_support.h"

namespace orvella::archive {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t Hour = 3600000;
constexpr std::int64_t Day = 24 * Hour;

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("orvella-archive-test-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

    // Runs orvella-decode archive in this process; returns the exit status, keeps the texts.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "archive");
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int status = cli::RunArchiveCommand(args, ".", out, err);
        m_out = test::StreamText(out);
        m_err = test::StreamText(err);
        std::fclose(out);
        std::fclose(err);
        return status;
    }

    std::int64_t FrameCount(const std::string& path) {
        return Archive::Open(path, OpenMode::Read)->Info().Frames;
    }

    fs::path m_folder;
    std::string m_out;
    std::string m_err;
};

// The generator's frames, received at times the caller chooses.
std::vector<make_samples::ReceivedFrame> Frames(std::int64_t count, std::uint64_t seed) {
    make_samples::DownlinkSettings settings;
    settings.Seed = seed;
    settings.TelemetryFrames = count;
    make_samples::Downlink downlink(settings);
    std::vector<make_samples::ReceivedFrame> frames;
    make_samples::ReceivedFrame frame{};
    while (downlink.Next(frame))
        frames.push_back(frame);
    return frames;
}

void AddFrame(Archive& archive, std::int64_t timeMs, const make_samples::Payload& payload) {
    decode::FrameBits bits;
    bits.AppendBytes(payload);
    model::TelemetryFrame decoded;
    decode::DecodeFrameInto(decoded, bits);
    archive.Add(timeMs, payload, payload.size() * 8, decoded, archive.SourceId("file", "made"),
                timeMs, {});
}

// The edges of a query read one value per frame without the whole decoder: it gives what the
// decoder gives for every parameter, in frames of both types, whole and cut short (a hex log
// line may end early, and in half a byte).
TEST(OneValueDecoderTest, GivesWhatTheDecoderGives) {
    const auto frames = Frames(40, 3);
    struct Cut {
        std::size_t Bytes;
        std::size_t Bits;
    };
    std::array<int, 2> types{};
    for (const auto& frame : frames) {
        const std::size_t whole = frame.Bytes.size();
        for (const Cut cut : {Cut{whole, whole * 8}, Cut{60, 476}, Cut{9, 68}, Cut{4, 32}}) {
            StoredFrame stored;
            stored.Payload = std::span<const std::uint8_t>(frame.Bytes).first(cut.Bytes);
            stored.BitLength = cut.Bits;
            decode::FrameBits bits;
            model::TelemetryFrame decoded;
            DecodeStored(stored, bits, decoded);
            for (int parameter = 0; parameter < model::ParameterCount; ++parameter) {
                const std::optional<double> value = OneValueDecoder(parameter).Read(stored);
                ASSERT_EQ(value.has_value(), decode::FrameCarries(decoded, parameter))
                    << "parameter " << parameter << ", " << cut.Bits << " bits";
                if (value) {
                    ASSERT_EQ(*value, decoded.Values[static_cast<std::size_t>(parameter)])
                        << "parameter " << parameter << ", " << cut.Bits << " bits";
                }
            }
            ++types[decoded.Values[model::FrameTypeIndex] != 0.0 ? 1 : 0];
        }
    }
    EXPECT_GT(types[0], 0);
    EXPECT_GT(types[1], 0);
}

// Every bucket of random ranges whose edges cut ten minutes, hours and days is the aggregate of
// its frames read one by one: count, min and max with their times, and the sum bit for bit.
TEST_F(ArchiveTest, BucketsGiveWhatTheFramesGive) {
    const std::string path = Path("a.sqlite");
    std::mt19937_64 random(7);
    const std::int64_t start = 1797152400000;  // 2026-12-13 08:20 UTC, inside an hour
    {
        auto archive = Archive::Open(path, OpenMode::Write);
        archive->Begin();
        std::int64_t time = start;
        for (const auto& frame : Frames(3000, 11)) {
            // Passes and pauses: mostly seconds apart, now and then hours.
            time += random() % 20 == 0 ? static_cast<std::int64_t>(random() % (6 * Hour))
                                       : static_cast<std::int64_t>(1000 + random() % 9000);
            AddFrame(*archive, time, frame.Bytes);
        }
        archive->Commit();
    }
    auto archive = Archive::Open(path, OpenMode::Read);
    std::int64_t first = 0;
    std::int64_t last = 0;
    ASSERT_TRUE(archive->TimeRange(first, last));
    ASSERT_GT(last - first, 3 * Day);
    // Parameters of each frame type and the frame type itself, which both carry.
    for (const int parameter : {0, 15, model::FrameTypeIndex, 200}) {
        for (int round = 0; round < 12; ++round) {
            const std::int64_t from =
                first - Hour + static_cast<std::int64_t>(random() % (last - first + 2 * Hour));
            const std::int64_t to =
                from + 1 + static_cast<std::int64_t>(random() % (last + Hour - from));
            const std::int64_t buckets = 1 + static_cast<std::int64_t>(random() % 40);
            BucketQuery query(*archive, parameter, from, to);
            const auto edges = BucketEdges(from, to, buckets);
            for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
                const Aggregate combined = query.Range(edges[i], edges[i + 1]);
                const Aggregate direct =
                    BucketQuery::FromFrames(*archive, parameter, edges[i], edges[i + 1]);
                ASSERT_EQ(combined, direct)
                    << "parameter " << parameter << " bucket " << IsoMilliseconds(edges[i])
                    << " to " << IsoMilliseconds(edges[i + 1]);
            }
        }
    }
    // Frames of the other type are not zeros: a type-1 parameter counts only type-1 frames.
    const Aggregate type =
        BucketQuery(*archive, model::FrameTypeIndex, first, last + 1).Range(first, last + 1);
    const Aggregate typeOne = BucketQuery(*archive, 200, first, last + 1).Range(first, last + 1);
    EXPECT_EQ(type.Count, 3000);
    // The frame type is 1 in type-1 frames, so its sum counts them.
    EXPECT_EQ(typeOne.Count, type.SumHigh);
    EXPECT_LT(typeOne.Count, 3000);
    EXPECT_TRUE(archive->Check().empty());
}

// The frames of a capture as a SatNOGS export: whole seconds, the AX.25 frame in hex.
std::string SatnogsExport(const std::vector<make_samples::ReceivedFrame>& frames) {
    std::string text;
    for (const auto& frame : frames) {
        std::string iso = IsoMilliseconds(static_cast<std::int64_t>(frame.ReceivedMs));
        text += iso.substr(0, 10) + " " + iso.substr(11, 8) + "|";
        text += test::HexText(make_samples::TelemetryHeader);
        text += test::HexText(frame.Bytes) + "\n";
    }
    return text;
}

TEST_F(ArchiveTest, OneFrameOnceAcrossFilesAndFormats) {
    make_samples::DownlinkSettings settings;
    settings.TelemetryFrames = 400;
    const std::string capture = Path("pass.kss");
    const std::string hexLog = Path("pass.txt");
    ASSERT_FALSE(make_samples::WriteCaptureFile(capture, settings, false));
    ASSERT_FALSE(make_samples::WriteCaptureFile(hexLog, settings, true));
    test::WriteFile(Path("pass.satnogs"), SatnogsExport(Frames(400, settings.Seed)));
    const std::string archive = Path("a.sqlite");

    ASSERT_EQ(Run({"import", "--archive", archive, capture}), 0) << m_err;
    EXPECT_NE(m_err.find("400 frames read, 400 added, 0 copies merged"), std::string::npos)
        << m_err;
    ASSERT_EQ(Run({"import", "--archive", archive, capture}), 0) << m_err;
    EXPECT_NE(m_err.find("400 frames read, 0 added, 400 copies merged"), std::string::npos)
        << m_err;
    // The same pass from SatNOGS: whole seconds, less than 10 minutes from the recording's.
    ASSERT_EQ(Run({"import", "--archive", archive, Path("pass.satnogs")}), 0) << m_err;
    EXPECT_NE(m_err.find("400 frames read, 0 added, 400 copies merged"), std::string::npos)
        << m_err;
    // A hex log has no times: skipped and counted.
    ASSERT_EQ(Run({"import", "--archive", archive, hexLog}), 0) << m_err;
    EXPECT_NE(m_err.find("400 skipped without a time"), std::string::npos) << m_err;
    EXPECT_EQ(FrameCount(archive), 400);
    ASSERT_EQ(Run({"check", "--archive", archive}), 0) << m_err;

    // The export of a range reads back as the same frames, --to excluded.
    ASSERT_EQ(Run({"export", "--archive", archive, "-o", Path("all.kss")}), 0) << m_err;
    const std::string copy = Path("copy.sqlite");
    ASSERT_EQ(Run({"import", "--archive", copy, Path("all.kss")}), 0) << m_err;
    EXPECT_EQ(FrameCount(copy), 400);
    ASSERT_EQ(Run({"query", "--archive", archive, "--param", "Main Bus Volt", "--raw"}), 0);
    ASSERT_EQ(Run({"query", "--archive", copy, "--param", "15", "--raw"}), 0);
    const std::string rawOfCopy = m_out;
    ASSERT_EQ(Run({"query", "--archive", archive, "--param", "15", "--raw"}), 0);
    EXPECT_EQ(m_out, rawOfCopy);
    EXPECT_EQ(m_out.rfind("{\"timestamp\":\"", 0), 0u) << m_out.substr(0, 200);
}

// A capture piped in (--format kiss: a pipe is told from a hex log and a SatNOGS export only)
// is imported as its file is, under the source "standard input"; standard input named twice
// is a usage error.
TEST_F(ArchiveTest, ImportFromStandardInput) {
    make_samples::DownlinkSettings settings;
    settings.TelemetryFrames = 300;
    const std::string capture = Path("pass.kss");
    ASSERT_FALSE(make_samples::WriteCaptureFile(capture, settings, false));
    const std::string archive = Path("a.sqlite");
    const std::string command = "cat " + capture +
                                " | " ORVELLA_DECODE " archive import --format kiss --archive " +
                                archive + " - 2>" + Path("import.err");
    const int status = std::system(command.c_str());
    ASSERT_EQ(WEXITSTATUS(status), 0) << test::ReadFile(Path("import.err"));
    EXPECT_NE(test::ReadFile(Path("import.err")).find("300 frames read, 300 added"),
              std::string::npos)
        << test::ReadFile(Path("import.err"));
    const ArchiveInfo info = Archive::Open(archive, OpenMode::Read)->Info();
    EXPECT_EQ(info.Frames, 300);
    ASSERT_EQ(info.Sources.size(), 1u);
    EXPECT_EQ(info.Sources[0].Name, "standard input");
    // The same frames from the file are copies.
    ASSERT_EQ(Run({"import", "--archive", archive, capture}), 0) << m_err;
    EXPECT_NE(m_err.find("300 frames read, 0 added, 300 copies merged"), std::string::npos)
        << m_err;
    EXPECT_EQ(Run({"import", "--archive", archive, "-", "-"}), 2);
    EXPECT_NE(m_err.find("standard input (-) can be imported once"), std::string::npos) << m_err;
}

// Different frames of one millisecond each get their own row, in the order they came, up to
// 256; one more is refused with its time, and the millisecond after it is untouched.
TEST_F(ArchiveTest, FramesOfOneMillisecond) {
    const auto frames = Frames(258, 5);
    const std::int64_t time = 1797152400000;
    auto archive = Archive::Open(Path("a.sqlite"), OpenMode::Write);
    archive->Begin();
    AddFrame(*archive, time + 1, frames[257].Bytes);
    for (std::size_t i = 0; i < 256; ++i)
        AddFrame(*archive, time, frames[i].Bytes);
    EXPECT_THROW(AddFrame(*archive, time, frames[256].Bytes), ArchiveError);
    archive->Commit();
    std::size_t read = 0;
    archive->ForEachFrame(time, time + 2, [&](const StoredFrame& frame) {
        const auto& expected = frames[read < 256 ? read : 257].Bytes;
        EXPECT_EQ(frame.TimeMs, read < 256 ? time : time + 1);
        EXPECT_TRUE(std::equal(frame.Payload.begin(), frame.Payload.end(), expected.begin(),
                               expected.end()))
            << "frame " << read;
        ++read;
    });
    EXPECT_EQ(read, 257u);
    EXPECT_TRUE(archive->Check().empty());
}

TEST_F(ArchiveTest, BucketLinesAndCsv) {
    const std::string path = Path("a.sqlite");
    {
        auto archive = Archive::Open(path, OpenMode::Write);
        archive->Begin();
        const auto frames = Frames(4, 3);
        // Two frames in the first hour, two in the third; the frame type is 0, 1, 0, 1.
        const std::int64_t base = *ParseQueryTime("2026-12-13T10:00:00Z", 0);
        const std::int64_t times[] = {base, base + 1500, base + 2 * Hour, base + 2 * Hour + 1};
        for (std::size_t i = 0; i < frames.size(); ++i)
            AddFrame(*archive, times[i], frames[i].Bytes);
        archive->Commit();
    }
    ASSERT_EQ(Run({"query", "--archive", path, "--param", "3", "--from", "2026-12-13 10:00", "--to",
                   "13.12.2026 13:00:00 UTC", "--buckets", "3"}),
              0)
        << m_err;
    EXPECT_EQ(m_out,
              "{\"from\":\"2026-12-13T10:00:00.000Z\",\"to\":\"2026-12-13T11:00:00.000Z\","
              "\"count\":2,\"min\":0,\"max\":1,\"mean\":0.5,\"min_time\":\"2026-12-13T10:00:00."
              "000Z\",\"max_time\":\"2026-12-13T10:00:01.500Z\"}\n"
              "{\"from\":\"2026-12-13T12:00:00.000Z\",\"to\":\"2026-12-13T13:00:00.000Z\","
              "\"count\":2,\"min\":0,\"max\":1,\"mean\":0.5,\"min_time\":\"2026-12-13T12:00:00."
              "000Z\",\"max_time\":\"2026-12-13T12:00:00.001Z\"}\n");
    ASSERT_EQ(
        Run({"query", "--archive", path, "--param", "3", "--buckets", "1", "-o", Path("q.csv")}), 0)
        << m_err;
    EXPECT_EQ(test::ReadFile(Path("q.csv")),
              "from;to;count;min;max;mean;min_time;max_time;\r\n"
              "2026-12-13T10:00:00.000Z;2026-12-13T12:00:00.002Z;4;0.00;1.00;0.50;"
              "2026-12-13T10:00:00.000Z;2026-12-13T10:00:01.500Z;\r\n");
}

// The stations beside a network session's recording are stored with its frames; a copy of a
// frame from another recording adds its stations and nothing else.
TEST_F(ArchiveTest, StationsOfRecordingsAreKept) {
    const auto frames = Frames(3, 4);
    std::string capture;
    for (const auto& frame : frames) {
        const auto record = test::BinaryTimestampRecord(frame.ReceivedMs);
        const auto kiss = test::TelemetryFrameBytes(frame.Bytes);
        for (const auto& bytes : {record, kiss}) {
            const auto escaped = test::Escaped(bytes);
            capture += '\xC0';
            capture.append(escaped.begin(), escaped.end());
            capture += '\xC0';
        }
    }
    const auto time = [&](std::size_t i) {
        return IsoMilliseconds(static_cast<std::int64_t>(frames[i].ReceivedMs));
    };
    test::WriteFile(Path("a.kss"), capture);
    test::WriteFile(Path("a.stations.csv"), "slot;time;stations\n1;" + time(0) +
                                                ";DL1ABC,OK2XYZ\n2;" + time(1) + ";DL1ABC\n");
    fs::create_directories(Path("b"));
    test::WriteFile(Path("b/b.kss"), capture);
    test::WriteFile(Path("b/b.stations.csv"), "slot;time;stations\n1;" + time(0) + ";OE1XYZ\n");
    const std::string archive = Path("a.sqlite");
    ASSERT_EQ(Run({"import", "--archive", archive, Path("a.kss"), Path("b")}), 0) << m_err;
    EXPECT_NE(m_err.find("6 frames read, 3 added, 3 copies merged"), std::string::npos) << m_err;
    ASSERT_EQ(Run({"info", "--archive", archive}), 0);
    EXPECT_NE(m_out.find("station DL1ABC: 2 frames\nstation OE1XYZ: 1 frames\nstation OK2XYZ: 1 "
                         "frames\n"),
              std::string::npos)
        << m_out;
    EXPECT_NE(m_out.find("a.kss: 3 frames"), std::string::npos) << m_out;
}

// A kill -9 of an importing process at several points leaves an archive that opens, passes
// check and holds whole batches; the import run again completes it.
TEST_F(ArchiveTest, KilledImportLeavesASoundArchive) {
    make_samples::DownlinkSettings settings;
    settings.TelemetryFrames = 60000;
    const std::string capture = Path("big.kss");
    ASSERT_FALSE(make_samples::WriteCaptureFile(capture, settings, false));
    const std::string archive = Path("a.sqlite");
    int kills = 0;
    // Kill points: the size of the archive with its write-ahead log when the process is killed;
    // each import adds to what the one before left, so each point lies later in the capture.
    for (const std::uintmax_t bytes : {1u, 2u << 20, 8u << 20, 16u << 20}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            execl(ORVELLA_DECODE, ORVELLA_DECODE, "archive", "import", "--archive", archive.c_str(),
                  capture.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        bool exited = false;
        int status = 0;
        for (;;) {
            std::error_code error;
            const auto size = fs::file_size(archive + "-wal", error);
            const auto main = fs::file_size(archive, error);
            if (!error && size + main >= bytes)
                break;
            if (waitpid(child, &status, WNOHANG) == child) {
                exited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!exited) {
            ++kills;
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        auto opened = Archive::Open(archive, OpenMode::Read);
        EXPECT_TRUE(opened->Check().empty()) << "killed at " << bytes;
        EXPECT_LE(opened->Info().Frames, 60000);
    }
    EXPECT_GE(kills, 2);
    ASSERT_EQ(Run({"import", "--archive", archive, capture}), 0) << m_err;
    EXPECT_EQ(FrameCount(archive), 60000);
    EXPECT_EQ(Run({"check", "--archive", archive}), 0) << m_err;
}

// A reader reads the committed frames while a writer writes; a second writer waits for the
// first and neither loses frames.
TEST_F(ArchiveTest, ReadersAndWritersAtOnce) {
    const std::string path = Path("a.sqlite");
    const auto frames = Frames(200, 5);
    auto writer = Archive::Open(path, OpenMode::Write);
    writer->Begin();
    for (int i = 0; i < 100; ++i)
        AddFrame(*writer, 1000000 + i * 1000, frames[static_cast<std::size_t>(i)].Bytes);
    writer->Commit();
    writer->Begin();
    for (int i = 100; i < 150; ++i)
        AddFrame(*writer, 1000000 + i * 1000, frames[static_cast<std::size_t>(i)].Bytes);
    // The reader is not held up by the open write and sees only what was committed.
    EXPECT_EQ(FrameCount(path), 100);
    std::thread second([&] {
        auto other = Archive::Open(path, OpenMode::Write);
        other->Begin();  // waits for the first writer's commit
        for (int i = 150; i < 200; ++i)
            AddFrame(*other, 1000000 + i * 1000, frames[static_cast<std::size_t>(i)].Bytes);
        other->Commit();
    });
    writer->Commit();
    second.join();
    EXPECT_EQ(FrameCount(path), 200);
    EXPECT_TRUE(Archive::Open(path, OpenMode::Read)->Check().empty());
}

void SetUserVersion(const std::string& path, int version) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql = "PRAGMA user_version=" + std::to_string(version);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Files that are no archive of this program, or of a newer layout, are named so and left as
// they are, by every command.
TEST_F(ArchiveTest, ForeignFilesAreRefusedAndLeftAlone) {
    const std::string newer = Path("newer.sqlite");
    Archive::Open(newer, OpenMode::Write);
    SetUserVersion(newer, LayoutVersion + 1);
    const std::string otherProgram = Path("other.sqlite");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(otherProgram.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::string text = Path("notes.txt");
    test::WriteFile(text, "these are notes, not an archive\n");
    const std::string empty = Path("empty");
    test::WriteFile(empty, "");
    const std::string damaged = Path("damaged.sqlite");
    {
        auto archive = Archive::Open(damaged, OpenMode::Write);
        archive->Begin();
        const auto frames = Frames(2000, 9);
        for (std::size_t i = 0; i < frames.size(); ++i)
            AddFrame(*archive, 1000000 + static_cast<std::int64_t>(i) * 6000, frames[i].Bytes);
        archive->Commit();
    }
    {
        // Checkpointed into the file, then pages in the middle overwritten.
        sqlite3* db = nullptr;
        sqlite3_open(damaged.c_str(), &db);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(8 * 4096);
        const std::string garbage(16 * 4096, '\x5a');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    struct Case {
        std::string Path;
        std::string Says;
        std::vector<std::string> Commands;
    };
    const std::vector<std::string> all = {"import", "query", "check", "rebuild"};
    const std::vector<Case> cases = {{newer, "newer than this program's", all},
                                     {otherProgram, "another program", all},
                                     {text, "not an SQLite database", all},
                                     {empty, "too short", all},
                                     {damaged, "damaged", {"check"}}};
    for (const Case& file : cases) {
        const std::string before = test::ReadFile(file.Path);
        for (const std::string& command : file.Commands) {
            std::vector<std::string> words = {command, "--archive", file.Path};
            if (command == "import")
                words.push_back(text);
            if (command == "query")
                words.insert(words.end(), {"--param", "3"});
            EXPECT_EQ(Run(words), 1) << file.Path << " " << command;
            EXPECT_NE(m_err.find(file.Says), std::string::npos) << m_err;
        }
        EXPECT_EQ(test::ReadFile(file.Path), before) << file.Path;
    }
}

// A full disk fails the import with a clear message and keeps what was committed. The disk is
// a small tmpfs in a mount namespace of the test's own.
TEST_F(ArchiveTest, FullDiskFailsClearly) {
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no mount namespace (unshare -rm) for a small tmpfs";
    make_samples::DownlinkSettings settings;
    settings.TelemetryFrames = 20000;
    const std::string capture = Path("big.kss");
    ASSERT_FALSE(make_samples::WriteCaptureFile(capture, settings, false));
    const std::string disk = Path("disk");
    fs::create_directories(disk);
    const std::string script =
        "mount -t tmpfs -o size=2m none " + disk +
        " || exit 77; " ORVELLA_DECODE " archive import --archive " + disk + "/a.sqlite " +
        capture + " 2>" + Path("import.err") + "; echo $? >" + Path("import.status") +
        "; " ORVELLA_DECODE " archive check --archive " + disk + "/a.sqlite >" + Path("check.out") +
        " 2>&1; echo $? >" + Path("check.status");
    const int status = std::system(("unshare -rm sh -c '" + script + "'").c_str());
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    EXPECT_EQ(test::ReadFile(Path("import.status")), "1\n");
    EXPECT_NE(test::ReadFile(Path("import.err")).find("the disk is full"), std::string::npos)
        << test::ReadFile(Path("import.err"));
    EXPECT_EQ(test::ReadFile(Path("check.status")), "0\n") << test::ReadFile(Path("check.out"));
}

TEST(ArchiveTime, FormsOfTheCommands) {
    const std::int64_t now = *ParseQueryTime("2026-12-13T10:00:00Z", 0);
    struct Case {
        const char* Text;
        std::optional<std::int64_t> Ms;
    };
    const std::vector<Case> cases = {
        {"2026-12-13T10:00:00Z", now},
        {"2026-12-13 10:00", now},
        {"2026-12-13T10:00:00.250Z", now + 250},
        {"2026-12-13", now - 10 * Hour},
        {"13.12.2026 10:00:00 UTC", now},
        {"13.12.2026 10:00:00.5 UTC", now + 500},
        {"now", now},
        {"-7d", now - 7 * Day},
        {"-24h", now - Day},
        {"-30m", now - 1800000},
        {"2026-02-30", std::nullopt},
        {"2026-12-13T25:00", std::nullopt},
        {"yesterday", std::nullopt},
        {"-5x", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseQueryTime(c.Text, now), c.Ms) << c.Text;
    EXPECT_EQ(IsoMilliseconds(now + 7), "2026-12-13T10:00:00.007Z");
    EXPECT_EQ(IsoMilliseconds(-1), "1969-12-31T23:59:59.999Z");
}

}  // namespace
}  // namespace orvella::archive
