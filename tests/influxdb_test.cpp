// orvella-decode writing into a real InfluxDB 1.x (Debian's influxd), started here on free ports
// of 127.0.0.1 with a data folder of its own: every point read back equals the JSON lines of the
// same capture, and a database that stops during a write ends the run with retries and exit 1.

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
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>
#include <filesystem>
#include <map>

#include "app/influx_lines.h"
#include "make_samples/sample_files.h"
#include "model/parameter_catalogue.h"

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
        if (!std::filesystem::exists(Influxd))
            GTEST_SKIP()
                << "influxd is not installed (Debian package influxdb; tools/install-deps)";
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

// A live session sends every frame it receives to the database as well; the points it could
// still send when the source closed are all in.
TEST_F(RealInfluxDb, LiveFramesGoIntoTheDatabase) {
    ASSERT_TRUE(m_server.CreateDatabase("live"));
    QFile capture(ORVELLA_SAMPLES "/orvella-pass.kss");
    ASSERT_TRUE(capture.open(QIODevice::ReadOnly));
    const QByteArray bytes = capture.readAll();
    QTcpServer tnc;
    ASSERT_TRUE(tnc.listen(QHostAddress::LocalHost));
    QObject::connect(&tnc, &QTcpServer::newConnection, [&] {
        QTcpSocket* client = tnc.nextPendingConnection();
        client->write(bytes);
        client->disconnectFromHost();
    });
    QProcess decoder;
    decoder.start(ORVELLA_DECODER, {"live", QString("tcp:127.0.0.1:%1").arg(tnc.serverPort()),
                                    "--once", "--influx-url", WriteUrl("live")});
    ASSERT_TRUE(decoder.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (decoder.state() != QProcess::NotRunning && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);  // the test TNC answers
    decoder.waitForFinished(1000);
    const QString err = QString::fromUtf8(decoder.readAllStandardError());
    ASSERT_EQ(decoder.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(decoder.readAllStandardOutput().count('\n'), 368);
    EXPECT_TRUE(err.contains("368 points written to")) << err.toStdString();
    const QJsonObject series =
        m_server.Query("live", "SELECT count(\"Frame Type ID\") FROM orvella");
    EXPECT_EQ(series["values"][0][1].toInt(), 368) << QJsonDocument(series).toJson().toStdString();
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

}  // namespace
}  // namespace orvella::test

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
