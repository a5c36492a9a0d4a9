// orvella-decode writing into a real InfluxDB 1.x (Debian's influxd), started here on free ports
// of 127.0.0.1 with a data folder of its own: every point read back equals the JSON lines of the
// same capture, a database that stops during a write ends the run with retries and exit 1, a
// point the database refuses costs only itself, and a live session says what it could not write.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>
#include <filesystem>
#include <map>

#include "app/influx_lines.h"
#include "fake_influx_server.h"
#include "make_samples/sample_files.h"
#include "model/parameter_catalogue.h"
#include "net/influx_writer.h"
#include "support/missing_part.h"
#include "test_support.h"

namespace orvella::test {
namespace {

constexpr const char* Influxd = "/usr/bin/influxd";

quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct HttpAnswer {
    int Status = 0;
    QByteArray Body;
};

HttpAnswer Http(const QString& method, const QUrl& url) {
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    QNetworkReply* reply =
        method == "POST" ? network.post(request, QByteArray()) : network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    HttpAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      reply->readAll()};
    reply->deleteLater();
    return answer;
}

// influxd with a configuration of its own: only the HTTP endpoint, no reporting, no statistics,
// everything under one temporary folder.
class InfluxServer {
public:
    bool Start() {
        m_httpPort = FreePort();
        const QString config = m_folder.filePath("influxdb.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const QString dir = m_folder.path();
        file.write(QStringLiteral("reporting-disabled = true\n"
                                  "bind-address = \"127.0.0.1:%1\"\n"
                                  "[meta]\n  dir = \"%2/meta\"\n"
                                  "[data]\n  dir = \"%2/data\"\n  wal-dir = \"%2/wal\"\n"
                                  "  query-log-enabled = false\n"
                                  "[http]\n  enabled = true\n  bind-address = \"127.0.0.1:%3\"\n"
                                  "  log-enabled = false\n"
                                  "[monitor]\n  store-enabled = false\n"
                                  "[continuous_queries]\n  enabled = false\n"
                                  "[subscriber]\n  enabled = false\n"
                                  "[logging]\n  level = \"error\"\n")
                       .arg(FreePort())
                       .arg(dir)
                       .arg(m_httpPort)
                       .toUtf8());
        file.close();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(Influxd, {"run", "-config", config});
        if (!m_process.waitForStarted(10000))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000 && m_process.state() == QProcess::Running) {
            if (Http("GET", Url("/ping")).Status == 204)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    void Kill() {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    ~InfluxServer() { Kill(); }

    QUrl Url(const QString& path, const QString& query = {}) const {
        QUrl url(QStringLiteral("http://127.0.0.1:%1%2").arg(m_httpPort).arg(path));
        url.setQuery(query);
        return url;
    }

    // The first result's first series of an InfluxQL query.
    QJsonObject Query(const QString& database, const QString& statement) const {
        QUrlQuery query;
        query.addQueryItem("db", database);
        query.addQueryItem("epoch", "ms");
        query.addQueryItem("q", statement);
        const HttpAnswer answer = Http("GET", Url("/query", query.toString(QUrl::FullyEncoded)));
        return QJsonDocument::fromJson(answer.Body)["results"][0]["series"][0].toObject();
    }

    bool CreateDatabase(const QString& name) const {
        QUrlQuery query;
        query.addQueryItem("q", "CREATE DATABASE " + name);
        return Http("POST", Url("/query", query.toString(QUrl::FullyEncoded))).Status == 200;
    }

    QString Output() { return QString::fromUtf8(m_process.readAll()); }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_httpPort = 0;
};

struct Decoder {
    int Status = -1;
    QByteArray Out;
    QString Err;
};

Decoder RunDecoder(const QStringList& args) {
    QProcess process;
    process.start(ORVELLA_DECODER, args);
    process.waitForFinished(600000);
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

class RealInfluxDb : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(Influxd)) {
            if (MissingPartsMustFail())
                FAIL() << "influxd is not installed, and CI=true needs it (tools/install-deps)";
            GTEST_SKIP()
                << "influxd is not installed (Debian package influxdb; tools/install-deps)";
        }
        ASSERT_TRUE(m_server.Start()) << m_server.Output().toStdString();
    }

    QString WriteUrl(const QString& database) const {
        return m_server.Url("/write", "db=" + database).toString();
    }

    InfluxServer m_server;
};

// Every frame of the sample capture is a point; every value and time equals its JSON line, and
// the other frame type's parameters are not in it.
TEST_F(RealInfluxDb, PointsReadBackAsTheJsonLinesOfTheCapture) {
    ASSERT_TRUE(m_server.CreateDatabase("station"));
    const QString sample = ORVELLA_SAMPLES "/orvella-pass.kss";
    const Decoder written =
        RunDecoder({"influx", "--all", "--influx-url", WriteUrl("station"), sample});
    ASSERT_EQ(written.Status, 0) << written.Err.toStdString();
    EXPECT_TRUE(written.Err.contains("368 points written to")) << written.Err.toStdString();

    const Decoder jsonl = RunDecoder({"jsonl", sample});
    const QJsonObject series = m_server.Query("station", "SELECT * FROM orvella");
    const QJsonArray columns = series["columns"].toArray();
    const QJsonArray rows = series["values"].toArray();
    ASSERT_EQ(rows.size(), 368) << QJsonDocument(series).toJson().left(2000).toStdString();
    std::map<QString, qsizetype> columnOf;
    for (qsizetype i = 0; i < columns.size(); ++i)
        columnOf[columns[i].toString()] = i;
    std::map<std::pair<qint64, QString>, QJsonArray> rowAt;
    for (const QJsonValue row : rows) {
        const QJsonArray values = row.toArray();
        rowAt[{values[columnOf["time"]].toInteger(), values[columnOf["frame_type"]].toString()}] =
            values;
    }

    int compared = 0;
    for (const QByteArray& line : jsonl.Out.split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject frame = QJsonDocument::fromJson(line).object();
        QDateTime time =
            QDateTime::fromString(frame["timestamp"].toString(), "dd.MM.yyyy hh:mm:ss.zzz 'UTC'");
        time.setTimeSpec(Qt::UTC);
        const int type = frame["type"].toInt();
        const auto found = rowAt.find({time.toMSecsSinceEpoch(), QString::number(type)});
        ASSERT_NE(found, rowAt.end()) << line.toStdString();
        const QJsonArray values = frame["values"].toArray();
        const auto measured = app::MeasuredParameters(type);
        for (int parameter = 0; parameter < model::ParameterCount; ++parameter) {
            std::string_view name = model::ParameterCatalogue[parameter].Name;
            name = name.substr(0, name.find_last_not_of(' ') + 1);
            const QJsonValue stored =
                found->second[columnOf.at(QString::fromUtf8(name.data(), qsizetype(name.size())))];
            if (std::find(measured.begin(), measured.end(), parameter) == measured.end()) {
                EXPECT_TRUE(stored.isNull()) << std::string(name);
            } else {
                EXPECT_EQ(stored.toDouble(), values[parameter].toDouble()) << std::string(name);
            }
        }
        ++compared;
    }
    EXPECT_EQ(compared, 368);
}

struct LiveRun {
    int Status = -1;
    QByteArray Out;
    QString Err;
};

// A live session with --once whose test TNC sends bytes and closes.
LiveRun RunLive(const QByteArray& bytes, const QString& url, const QStringList& more = {}) {
    QTcpServer tnc;
    tnc.listen(QHostAddress::LocalHost);
    QObject::connect(&tnc, &QTcpServer::newConnection, [&] {
        QTcpSocket* client = tnc.nextPendingConnection();
        client->write(bytes);
        client->disconnectFromHost();
    });
    QProcess decoder;
    const QStringList args{"live", QString("tcp:127.0.0.1:%1").arg(tnc.serverPort()), "--once",
                           "--influx-url", url};
    decoder.start(ORVELLA_DECODER, args + more);
    decoder.waitForStarted();
    QElapsedTimer clock;
    clock.start();
    while (decoder.state() != QProcess::NotRunning && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);  // the test TNC answers
    decoder.waitForFinished(1000);
    return {decoder.exitCode(), decoder.readAllStandardOutput(),
            QString::fromUtf8(decoder.readAllStandardError())};
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Telemetry frames, each behind a binary time stamp: the milliseconds of stamps.
QByteArray StampedCapture(const std::vector<std::uint64_t>& stamps) {
    test::KissStream stream;
    for (std::size_t n = 0; n < stamps.size(); ++n) {
        stream.Frame(test::BinaryTimestampRecord(stamps[n]));
        stream.Frame(test::TelemetryFrameBytes(
            test::PayloadWithBootCounter(static_cast<std::uint16_t>(n + 1))));
    }
    const test::Bytes& bytes = stream.Get();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

constexpr std::uint64_t FirstStampMs = 1672700047000;  // 02.01.2023 22:54:07.000 UTC
constexpr std::uint64_t Year2300Ms = 10413792000000;   // 01.01.2300 00:00:00.000 UTC

// A live session sends every frame it receives to the database as well; the points it could
// still send when the source closed are all in.
TEST_F(RealInfluxDb, LiveFramesGoIntoTheDatabase) {
    ASSERT_TRUE(m_server.CreateDatabase("live"));
    const LiveRun run = RunLive(ReadAll(ORVELLA_SAMPLES "/orvella-pass.kss"), WriteUrl("live"));
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out.count('\n'), 368);
    EXPECT_TRUE(run.Err.contains("368 points written to")) << run.Err.toStdString();
    const QJsonObject series =
        m_server.Query("live", "SELECT count(\"Frame Type ID\") FROM orvella");
    EXPECT_EQ(series["values"][0][1].toInt(), 368) << QJsonDocument(series).toJson().toStdString();
}

// The limit events of a file and of a live session are points of orvella_limits at the time of
// the frame that confirmed them, tagged with parameter and state.
TEST_F(RealInfluxDb, LimitEventsArePointsOfTheirOwnMeasurement) {
    const QString sample = ORVELLA_SAMPLES "/orvella-pass.kss";
    const QString limits = ORVELLA_SAMPLES "/limits.csv";
    ASSERT_TRUE(m_server.CreateDatabase("file"));
    ASSERT_TRUE(m_server.CreateDatabase("live"));
    const Decoder written =
        RunDecoder({"influx", "--limits", limits, "--influx-url", WriteUrl("file"), sample});
    ASSERT_EQ(written.Status, 0) << written.Err.toStdString();
    const LiveRun run = RunLive(ReadAll(sample), WriteUrl("live"), {"--limits", limits});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    for (const QString database : {"file", "live"}) {
        SCOPED_TRACE(database.toStdString());
        const QJsonObject count =
            m_server.Query(database, "SELECT count(value) FROM orvella_limits");
        EXPECT_EQ(count["values"][0][1].toInt(), 12) << QJsonDocument(count).toJson().toStdString();
        const QJsonObject red =
            m_server.Query(database, "SELECT * FROM orvella_limits WHERE \"state\" = 'red-high'");
        const QJsonArray columns = red["columns"].toArray();
        const QJsonArray rows = red["values"].toArray();
        ASSERT_EQ(rows.size(), 1) << QJsonDocument(red).toJson().toStdString();
        std::map<QString, QJsonValue> value;
        for (qsizetype i = 0; i < columns.size(); ++i)
            value[columns[i].toString()] = rows[0][i];
        EXPECT_EQ(value["time"].toInteger(), 1616062537420);  // 18.03.2021 10:15:37.420 UTC
        EXPECT_EQ(value["parameter"].toString(), "Main Bus Curr");
        EXPECT_EQ(value["value"].toDouble(), 434.1876);
        EXPECT_EQ(value["limit"].toDouble(), 434);
        EXPECT_EQ(value["index"].toInt(), 14);
    }
}

// A bad row is reported once, though the helper that writes to the database reads the file
// again, and the run ends with status 1 after the good rows' points are written.
TEST_F(RealInfluxDb, BadLimitsRowIsReportedOnceAndFailsTheRun) {
    ASSERT_TRUE(m_server.CreateDatabase("file"));
    QTemporaryDir folder;
    const QString limits = folder.filePath("limits.csv");
    QFile file(limits);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Main Bus Curr,,,430,434,\nNo Such Parameter,1,,,,\n");
    file.close();
    const Decoder written = RunDecoder({"influx", "--limits", limits, "--influx-url",
                                        WriteUrl("file"), ORVELLA_SAMPLES "/orvella-pass.kss"});
    EXPECT_EQ(written.Status, 1);
    EXPECT_EQ(written.Err.count("unknown parameter \"No Such Parameter\""), 1)
        << written.Err.toStdString();
    const QJsonObject count = m_server.Query("file", "SELECT count(value) FROM orvella_limits");
    EXPECT_EQ(count["values"][0][1].toInt(), 6) << QJsonDocument(count).toJson().toStdString();
}

// Two frames of one type in the same millisecond are one point in the database: a live session
// warns of it as the export does.
TEST_F(RealInfluxDb, LivePointsThatReplaceOneAnotherAreReported) {
    ASSERT_TRUE(m_server.CreateDatabase("live"));
    const LiveRun run = RunLive(StampedCapture({FirstStampMs, FirstStampMs, FirstStampMs + 1000}),
                                WriteUrl("live"));
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("1 points have the time stamp and frame type of the point before"))
        << run.Err.toStdString();
}

// Points that were not written are a failure of the session: a database that does not exist
// (404), and one that is down while more points arrive than the queue holds in bytes.
TEST_F(RealInfluxDb, LivePointsNotWrittenEndWithStatus1) {
    const LiveRun missing =
        RunLive(ReadAll(ORVELLA_SAMPLES "/orvella-pass.kss"), WriteUrl("nowhere"));
    EXPECT_EQ(missing.Status, 1) << missing.Err.toStdString();
    EXPECT_TRUE(missing.Err.contains("HTTP status 404: database not found"))
        << missing.Err.toStdString();
    EXPECT_TRUE(missing.Err.contains("368 points were not written to"))
        << missing.Err.toStdString();
    EXPECT_FALSE(missing.Err.contains("beyond the queue")) << missing.Err.toStdString();

    QTemporaryDir folder;
    const QString capture = folder.filePath("long-pass.kss");
    make_samples::DownlinkSettings settings;
    settings.TelemetryFrames = 20000;
    ASSERT_FALSE(make_samples::WriteCaptureFile(capture.toStdString(), settings, false));
    const QString down = QStringLiteral("http://127.0.0.1:%1/write?db=live").arg(FreePort());
    const LiveRun overflow = RunLive(ReadAll(capture), down);
    EXPECT_EQ(overflow.Status, 1) << overflow.Err.toStdString();
    EXPECT_TRUE(overflow.Err.contains("64 MB wait for the database; further points are dropped"))
        << overflow.Err.left(3000).toStdString();
    EXPECT_TRUE(overflow.Err.contains("dropped while the queue was full"))
        << overflow.Err.right(3000).toStdString();
}

// InfluxDB 1.x stores the good points of a batch and answers 400 naming the bad one: that point
// is reported in one short line, the written count leaves it out, and the next batch goes on.
TEST_F(RealInfluxDb, RefusedPointCostsOnlyItself) {
    ASSERT_TRUE(m_server.CreateDatabase("refusal"));
    net::InfluxWriterSettings settings;
    settings.Url = QUrl(WriteUrl("refusal") + "&precision=ms");
    settings.BatchLines = 5;
    net::InfluxWriter writer(settings);
    QStringList refusals;
    QObject::connect(
        &writer, &net::InfluxWriter::PointRefused,
        [&](const QString& point, const QString& reason) { refusals << point + ": " + reason; });
    for (int n = 1; n <= 10; ++n) {
        const std::uint64_t time = n == 3 ? Year2300Ms : FirstStampMs + n;
        writer.Enqueue("orvella,frame_type=0 Bootcounter=" + QByteArray::number(n) + " " +
                       QByteArray::number(time));
    }
    QSignalSpy drained(&writer, &net::InfluxWriter::Drained);
    writer.Flush();
    ASSERT_TRUE(drained.wait(30000));
    EXPECT_FALSE(writer.HasFailed());
    EXPECT_EQ(writer.Written(), 9);
    EXPECT_EQ(writer.Refused(), 1);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals.front().startsWith(
        "orvella,frame_type=0 at 2300-01-01T00:00:00.000Z: time outside range"))
        << refusals.front().toStdString();
    const QJsonObject series = m_server.Query("refusal", "SELECT count(Bootcounter) FROM orvella");
    EXPECT_EQ(series["values"][0][1].toInt(), 9) << QJsonDocument(series).toJson().toStdString();
}

// A frame whose time InfluxDB cannot store is not sent; the run goes on with the others, counts
// it and ends with status 1.
TEST_F(RealInfluxDb, PointsOutsideTheDatabasesTimesAreCountedNotSent) {
    ASSERT_TRUE(m_server.CreateDatabase("station"));
    std::vector<std::uint64_t> stamps;
    for (int n = 0; n < 6000; ++n)
        stamps.push_back(n == 2 ? Year2300Ms : FirstStampMs + 1000ULL * n);
    QTemporaryDir folder;
    const QString capture = folder.filePath("pass.kss");
    QFile file(capture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(StampedCapture(stamps));
    file.close();
    const Decoder run =
        RunDecoder({"influx", "--all", "--influx-url", WriteUrl("station"), capture});
    EXPECT_EQ(run.Status, 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("5999 points written to")) << run.Err.toStdString();
    EXPECT_TRUE(
        run.Err.contains("1 frames were not written: InfluxDB stores times from 1677-09-21"))
        << run.Err.toStdString();
    const QJsonObject series =
        m_server.Query("station", "SELECT count(\"Frame Type ID\") FROM orvella");
    EXPECT_EQ(series["values"][0][1].toInt(), 5999) << QJsonDocument(series).toJson().toStdString();
}

// The server is stopped once the first batches are in: the decoder sends again with growing
// pauses, then gives up with exit status 1 and says how many points were written.
TEST_F(RealInfluxDb, ServerStoppedMidWriteEndsWithRetriesAndFailure) {
    ASSERT_TRUE(m_server.CreateDatabase("midwrite"));
    QTemporaryDir folder;
    const QString capture = folder.filePath("long-pass.kss");
    make_samples::DownlinkSettings settings;
    settings.TelemetryFrames = 40000;
    ASSERT_FALSE(make_samples::WriteCaptureFile(capture.toStdString(), settings, false));

    QProcess decoder;
    decoder.start(ORVELLA_DECODER,
                  {"influx", "--all", "--influx-url", WriteUrl("midwrite"), capture});
    ASSERT_TRUE(decoder.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    qint64 pointsIn = 0;
    while (pointsIn == 0 && clock.elapsed() < 120000 && decoder.state() == QProcess::Running) {
        const QJsonArray count =
            m_server.Query("midwrite", "SELECT count(\"Frame Type ID\") FROM orvella")["values"][0]
                .toArray();
        pointsIn = count.isEmpty() ? 0 : count[1].toInteger();
        QThread::msleep(50);
    }
    ASSERT_GT(pointsIn, 0) << "no point arrived";
    ASSERT_EQ(decoder.state(), QProcess::Running) << "the write ended before the server stopped";
    m_server.Kill();
    ASSERT_TRUE(decoder.waitForFinished(120000));
    const QString err = QString::fromUtf8(decoder.readAllStandardError());
    EXPECT_EQ(decoder.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("sending again in 0.25 s (retry 1 of 5)")) << err.toStdString();
    EXPECT_TRUE(err.contains("(retry 5 of 5)")) << err.toStdString();
    EXPECT_TRUE(err.contains("(given up after 6 attempts)")) << err.toStdString();
    const qsizetype summary = err.indexOf(" points written to ");
    ASSERT_GE(summary, 0) << err.toStdString();
    // Only whole batches that the server answered count; the batch on its way when the server
    // stopped may be stored without its answer having arrived.
    const qint64 written = err.left(summary).section('\n', -1).toLongLong();
    EXPECT_LE(written, pointsIn + 5000);
    EXPECT_LT(written, 40000);
    EXPECT_EQ(written % 5000, 0);
}

// The database's address may hold a password: orvella-decode-qt, which sends the points, must not
// show it on its command line, which every user of the machine can read (ps).
TEST(InfluxSecrets, AddressStaysOffTheHelpersCommandLine) {
    FakeInfluxServer server;
    server.Script = {{-1, {}}};  // holds the request, so that the process is there to look at
    QProcess decoder;
    decoder.start(ORVELLA_DECODER,
                  {"influx", "--influx-url",
                   QStringLiteral("http://me:s3cret@127.0.0.1:%1/write?db=x&u=me&p=s3cret")
                       .arg(server.Port()),
                   ORVELLA_SAMPLES "/orvella-pass.kss"});
    ASSERT_TRUE(decoder.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (server.Requests.isEmpty() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(server.Requests.isEmpty());
    const QByteArray commandLine =
        ReadAll(QStringLiteral("/proc/%1/cmdline").arg(decoder.processId()));
    decoder.kill();
    decoder.waitForFinished();
    EXPECT_TRUE(commandLine.contains("orvella-decode-qt")) << commandLine.toStdString();
    EXPECT_FALSE(commandLine.contains("s3cret")) << commandLine.toStdString();
    EXPECT_TRUE(server.Requests.front().Target.contains("p=s3cret"));  // it still gets there
}

}  // namespace
}  // namespace orvella::test

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // A run that skipped a test for a missing part is no pass: CTest counts it skipped.
    const bool skipped = ::testing::UnitTest::GetInstance()->skipped_test_count() > 0;
    return status == 0 && skipped ? orvella::test::SkipReturnCode : status;
}
