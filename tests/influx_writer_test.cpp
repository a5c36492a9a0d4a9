// The InfluxDB writer against a scripted server: batches, the growing pause of retries and the
// server's Retry-After, the stop at a refusal with the server's message, a refused point that
// costs only itself, redirects not followed, the bounded queue, and the token header.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>

#include "fake_influx_server.h"
#include "net/influx_writer.h"

namespace orvella::net {
namespace {

using Answer = test::FakeInfluxServer::Answer;

QByteArray Line(int n) {
    return "orvella,frame_type=0 Bootcounter=" + QByteArray::number(n) + " " +
           QByteArray::number(1000 + n);
}

struct WriterRun {
    std::unique_ptr<test::FakeInfluxServer> Server = std::make_unique<test::FakeInfluxServer>();
    std::unique_ptr<InfluxWriter> Writer;
    QStringList Retries;
    QString Failure;

    WriterRun(std::deque<Answer> script, int batchLines, int retryLimit = 5) {
        Server->Script = std::move(script);
        InfluxWriterSettings settings;
        settings.Url = QUrl(QStringLiteral("http://127.0.0.1:%1/write?db=station&precision=ms")
                                .arg(Server->Port()));
        settings.Token = "s3cret";
        settings.BatchLines = batchLines;
        settings.RetryLimit = retryLimit;
        settings.FirstPauseMs = 20;
        settings.AnswerTimeoutMs = 1000;
        Writer = std::make_unique<InfluxWriter>(settings);
        QObject::connect(
            Writer.get(), &InfluxWriter::Retrying,
            [this](int attempt, int pauseMs, const QString& reason) {
                Retries << QStringLiteral("%1:%2:%3").arg(attempt).arg(pauseMs).arg(reason);
            });
        QObject::connect(Writer.get(), &InfluxWriter::Failed,
                         [this](const QString& reason) { Failure = reason; });
    }

    // Queues lines 1..count, flushes and waits until everything is written or the writer gave up.
    void WriteAndWait(int count) {
        for (int n = 1; n <= count; ++n)
            Writer->Enqueue(Line(n));
        Writer->Flush();
        QElapsedTimer clock;
        clock.start();
        while (!(Writer->Idle() || Writer->HasFailed()) && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    QList<int> LinesPerRequest() const {
        QList<int> counts;
        for (const auto& request : Server->Requests)
            counts << static_cast<int>(request.Body.count('\n'));
        return counts;
    }
};

TEST(InfluxWriter, SendsFullBatchesThenTheRest) {
    WriterRun run({}, 5);
    run.WriteAndWait(12);
    EXPECT_EQ(run.Writer->Written(), 12);
    EXPECT_EQ(run.LinesPerRequest(), (QList<int>{5, 5, 2}));
    const auto& first = run.Server->Requests.front();
    EXPECT_EQ(first.Target, "/write?db=station&precision=ms");
    EXPECT_EQ(first.Headers.value("authorization"), "Token s3cret");
    EXPECT_TRUE(first.Body.startsWith(Line(1) + "\n" + Line(2) + "\n"));
    EXPECT_TRUE(run.Retries.isEmpty());
}

struct RetryCase {
    std::string Name;
    std::deque<Answer> Script;
    int RetryLimit;
    qint64 Written;
    QStringList Retries;
    QString Failure;
};

void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << c.Name;
}

}  // namespace
}  // namespace orvella::net

// Texts in failure messages as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace orvella::net {
namespace {

class InfluxWriterAnswers : public ::testing::TestWithParam<RetryCase> {};

// Qt's warnings, which must not reach the user (a body read from a closed reply).
QStringList& QtWarnings() {
    static QStringList warnings;
    return warnings;
}

TEST_P(InfluxWriterAnswers, RetryOrStop) {
    const RetryCase& c = GetParam();
    WriterRun run(c.Script, 2, c.RetryLimit);
    QtWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { QtWarnings() << text; });
    run.WriteAndWait(4);
    qInstallMessageHandler(previous);
    EXPECT_EQ(QtWarnings(), QStringList());
    EXPECT_EQ(run.Writer->Written(), c.Written);
    EXPECT_EQ(run.Retries, c.Retries);
    EXPECT_EQ(run.Failure, c.Failure);
    EXPECT_EQ(run.Writer->HasFailed(), !c.Failure.isEmpty());
}

const QByteArray Overloaded = R"({"error":"engine: cache maximum memory size exceeded"})";

INSTANTIATE_TEST_SUITE_P(
    Scripted, InfluxWriterAnswers,
    ::testing::Values(
        // A connection closed without an answer is sent again by Qt itself once; the second
        // loss is the writer's to retry.
        RetryCase{"unavailable_and_lost_then_accepted",
                  {{503, Overloaded}, {0, {}}, {0, {}}, {204, {}}},
                  5,
                  4,
                  {"1:20:HTTP status 503: engine: cache maximum memory size exceeded",
                   "2:40:Connection closed"},
                  {}},
        RetryCase{"refused_points_stop_at_once",
                  {{204, {}}, {400, R"({"error":"partial write: field type conflict"})"}},
                  5,
                  2,
                  {},
                  "the database refused the points: HTTP status 400: partial write: field type "
                  "conflict"},
        RetryCase{"version_2_message",
                  {{401, R"({"code":"unauthorized","message":"unauthorized access"})"}},
                  5,
                  0,
                  {},
                  "the database refused the points: HTTP status 401: unauthorized access"},
        RetryCase{"gives_up_after_the_retry_limit",
                  {{500, {}}, {502, "Bad Gateway"}, {503, {}}},
                  2,
                  0,
                  {"1:20:HTTP status 500", "2:40:HTTP status 502: Bad Gateway"},
                  "HTTP status 503 (given up after 3 attempts)"},
        // Too many requests: the server's pause when it names one, otherwise the writer's.
        RetryCase{"too_many_requests_waits_as_told",
                  {{429, {}, "Retry-After: 0\r\n"}, {429, {}}, {204, {}}},
                  5,
                  4,
                  {"1:0:HTTP status 429", "2:40:HTTP status 429"},
                  {}},
        RetryCase{"no_answer_in_time", {{-1, {}}}, 5, 4, {"1:20:no answer within 1 s"}, {}},
        // InfluxDB 2 stores none of a batch with a bad line and names it by number: the rest
        // goes again without it.
        RetryCase{"version_2_refused_line_costs_that_line",
                  {{400, R"({"code":"invalid","message":"failed to parse line protocol:\nerrors )"
                         R"(encountered on line(s):\nline 2: invalid field format"})"}},
                  5,
                  3,
                  {},
                  {}}),
    [](const auto& info) { return info.param.Name; });

// The queue is bounded in lines and in bytes, whichever is reached first; the writer says when
// it starts dropping and when it has room again.
TEST(InfluxWriter, BoundedQueueCountsTheOverflow) {
    WriterRun run({}, 2);
    for (const bool inBytes : {false, true}) {
        InfluxWriterSettings settings;
        settings.Url =
            QUrl(QStringLiteral("http://127.0.0.1:%1/write?db=x").arg(run.Server->Port()));
        settings.BatchLines = 2;
        (inBytes ? settings.QueueLimitBytes : settings.QueueLimit) =
            inBytes ? 3 * (Line(1).size() + 1) : 3;
        InfluxWriter writer(settings);
        QSignalSpy started(&writer, &InfluxWriter::OverflowStarted);
        QSignalSpy ended(&writer, &InfluxWriter::OverflowEnded);
        int accepted = 0;
        for (int n = 1; n <= 5; ++n)
            accepted += writer.Enqueue(Line(n)) ? 1 : 0;
        EXPECT_EQ(accepted, 3);
        EXPECT_EQ(writer.Overflow(), 2);
        EXPECT_EQ(started.count(), 1);
        QSignalSpy drained(&writer, &InfluxWriter::Drained);
        writer.Flush();
        ASSERT_TRUE(drained.wait(10000));
        EXPECT_EQ(writer.Written(), 3);
        ASSERT_EQ(ended.count(), 1);
        EXPECT_EQ(ended.front().front().toLongLong(), 2);
        EXPECT_TRUE(writer.Enqueue(Line(6)));  // room again once written
    }
}

// A redirect would carry the points and the token to another server: it is reported with the
// address it names, and not followed.
TEST(InfluxWriter, RedirectIsReportedNotFollowed) {
    test::FakeInfluxServer elsewhere;
    const QByteArray location = "http://127.0.0.1:" + QByteArray::number(elsewhere.Port()) +
                                "/write?db=station&u=me&p=s3cret";
    WriterRun run({{307, {}, "Location: " + location + "\r\n"}}, 2);
    run.WriteAndWait(2);
    EXPECT_TRUE(run.Writer->HasFailed());
    EXPECT_TRUE(
        run.Failure.startsWith("HTTP status 307: the server redirects to http://127.0.0.1:" +
                               QString::number(elsewhere.Port()) + "/write?db=station&u=me;"))
        << run.Failure.toStdString();
    EXPECT_EQ(run.Server->Requests.size(), 1);
    EXPECT_TRUE(elsewhere.Requests.isEmpty());
}

// A TLS server whose certificate no system trusts: the writer fails at once with a clear reason
// (another attempt meets the same certificate); with SSL_CERT_FILE naming the certificate, the
// points go in.
TEST(InfluxWriter, UntrustedCertificateFailsAtOnceUnlessNamedBySslCertFile) {
    QTemporaryDir folder;
    const QString key = folder.filePath("key.pem");
    const QString certificate = folder.filePath("certificate.pem");
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                              "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                              "-keyout", key, "-out", certificate});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0);
    QFile keyFile(key);
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration serverSide = QSslConfiguration::defaultConfiguration();
    serverSide.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    serverSide.setLocalCertificate(QSslCertificate::fromPath(certificate).front());
    for (const bool trusted : {false, true}) {
        auto tls = std::make_unique<QSslServer>();
        tls->setSslConfiguration(serverSide);
        test::FakeInfluxServer server(std::move(tls));
        if (trusted)
            qputenv("SSL_CERT_FILE", certificate.toUtf8());
        InfluxWriterSettings settings;
        settings.Url = QUrl(QStringLiteral("https://127.0.0.1:%1/write?db=x").arg(server.Port()));
        settings.FirstPauseMs = 20;
        InfluxWriter writer(settings);
        qunsetenv("SSL_CERT_FILE");
        QSignalSpy retries(&writer, &InfluxWriter::Retrying);
        QSignalSpy failed(&writer, &InfluxWriter::Failed);
        QSignalSpy drained(&writer, &InfluxWriter::Drained);
        writer.Enqueue(Line(1));
        writer.Flush();
        ASSERT_TRUE(trusted ? drained.wait(10000) : failed.wait(10000));
        EXPECT_EQ(retries.count(), 0);
        if (trusted) {
            EXPECT_EQ(writer.Written(), 1);
        } else {
            EXPECT_TRUE(failed.front().front().toString().startsWith("the TLS connection failed: "))
                << failed.front().front().toString().toStdString();
        }
    }
}

struct UrlCase {
    QString Text;
    QString Url;      // the usable form, when usable
    QString Problem;  // a piece of the reason, when not
};

TEST(InfluxWriteUrl, CheckedAndCompleted) {
    const QList<UrlCase> cases{
        {"http://h:8086/write?db=station", "http://h:8086/write?db=station&precision=ms", {}},
        {"https://h/api/v2/write?org=o&bucket=b&precision=ms",
         "https://h/api/v2/write?org=o&bucket=b&precision=ms",
         {}},
        {"http://h:8086/write?db=station&precision=ns", {}, "precision=ms"},
        {"http://h:8086/query?db=station", {}, "not an InfluxDB write endpoint"},
        {"h:8086/write?db=station", {}, "not an http"}};
    for (const UrlCase& c : cases) {
        const CheckedUrl checked = CheckedWriteUrl(c.Text);
        if (c.Problem.isEmpty()) {
            EXPECT_TRUE(checked.Problem.isEmpty()) << checked.Problem.toStdString();
            EXPECT_EQ(checked.Url.toString(), c.Url);
        } else {
            EXPECT_TRUE(checked.Problem.contains(c.Problem)) << c.Text.toStdString();
        }
    }
    EXPECT_EQ(ShownUrl(QUrl("http://me:pw@h:8086/write?db=x&u=me&p=pw")),
              "http://h:8086/write?db=x&u=me");
}

}  // namespace
}  // namespace orvella::net
