#pragma once
// Debian's mosquitto as the broker of the MQTT tests: started with a configuration of its own in
// a temporary folder, on a free port of 127.0.0.1, and stopped by its process id. With TLS, its
// certificate comes from a throw-away CA made with openssl in the same folder.

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace orvella::test {

class TestBroker {
public:
    static QString Program() {
        QString found = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
        if (found.isEmpty()) {
            found = QStandardPaths::findExecutable(QStringLiteral("mosquitto"),
                                                   {"/usr/sbin", "/usr/local/sbin"});
        }
        return found;
    }

    // Anonymous clients, or only user with password when user is given. The broker keeps its
    // sessions across a restart (persistence), and queues and in-flight messages as the README
    // advises a station network's broker.
    explicit TestBroker(const QString& user = {}, const QString& password = {}) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        QByteArray config = "listener " + QByteArray::number(m_port) + " 127.0.0.1\n";
        config += "persistence true\npersistence_location " + m_dir.path().toUtf8() + "/\n";
        config +=
            "max_inflight_messages 100\nmax_queued_messages 100000\n"
            "persistent_client_expiration 7d\n";
        // Run as root, mosquitto would become the user mosquitto, who cannot read our folder.
        if (::geteuid() == 0)
            config += "user root\n";
        if (user.isEmpty()) {
            config += "allow_anonymous true\n";
        } else {
            const QString passwords = m_dir.filePath("passwords");
            QProcess::execute("mosquitto_passwd", {"-c", "-b", passwords, user, password});
            config += "allow_anonymous false\npassword_file " + passwords.toUtf8() + "\n";
        }
        // The subscriptions in the log tell a test when a subscriber is ready; a log file is
        // written at once, standard output only when its buffer fills.
        config += "log_dest file " + m_dir.filePath("broker.log").toUtf8() +
                  "\nlog_type error\nlog_type warning\nlog_type notice\nlog_type subscribe\n";
        m_config = config;
    }
    ~TestBroker() { Stop(); }
    TestBroker(const TestBroker&) = delete;
    TestBroker& operator=(const TestBroker&) = delete;

    // Listens with TLS only, its certificate made out to name ("IP:127.0.0.1",
    // "DNS:broker.example.org") and signed by CaFile().
    bool UseTls(const QString& name) {
        const auto run = [&](const QStringList& args) {
            QProcess openssl;
            openssl.setWorkingDirectory(m_dir.path());
            openssl.start("openssl", args);
            return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
        };
        QFile extensions(m_dir.filePath("server.ext"));
        if (!extensions.open(QIODevice::WriteOnly))
            return false;
        extensions.write("subjectAltName=" + name.toUtf8() + "\n");
        extensions.close();
        const bool made =
            run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                 "/CN=Orvella test CA", "-keyout", "ca.key", "-out", "ca.pem"}) &&
            run({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + name.section(':', 1),
                 "-keyout", "server.key", "-out", "server.csr"}) &&
            run({"x509", "-req", "-days", "2", "-in", "server.csr", "-CA", "ca.pem", "-CAkey",
                 "ca.key", "-CAcreateserial", "-extfile", "server.ext", "-out", "server.pem"});
        for (const char* file : {"cafile ca.pem", "certfile server.pem", "keyfile server.key"}) {
            const QByteArray line(file);
            const qsizetype space = line.indexOf(' ');
            m_config += line.left(space + 1) + m_dir.filePath(line.mid(space + 1)).toUtf8() + "\n";
        }
        m_tls = true;
        return made;
    }
    QString CaFile() const { return m_dir.filePath("ca.pem"); }

    // Starts the broker and waits until it takes connections.
    bool Start() {
        QFile file(m_dir.filePath("mosquitto.conf"));
        if (!file.open(QIODevice::WriteOnly) || file.write(m_config) != m_config.size())
            return false;
        file.close();
        m_process.setProgram(Program());
        m_process.setArguments({"-c", m_dir.filePath("mosquitto.conf")});
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        return QTest::qWaitFor(
            [&] {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, m_port);
                return socket.waitForConnected(200);
            },
            10000);
    }
    // Stops the broker by its process id; it saves its sessions first.
    void Stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        m_process.waitForFinished(10000);
    }

    // Forgets the sessions it saved, as a broker without persistence does; while it is stopped.
    bool ForgetSessions() { return QFile::remove(m_dir.filePath("mosquitto.db")); }

    // Waits until count subscriptions to topics that begin with topicPrefix have reached the
    // broker since it was made: a message published before then would pass the subscriber by.
    bool WaitForSubscriptions(const QByteArray& topicPrefix, int count = 1) {
        return QTest::qWaitFor(
            [&] {
                QFile log(m_dir.filePath("broker.log"));
                const QByteArray logged =
                    log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
                // Each is logged as "TIME: CLIENT QOS TOPIC".
                static const QRegularExpression subscription("^\\d+: \\S+ [0-2] (\\S+)$",
                                                             QRegularExpression::MultilineOption);
                int found = 0;
                for (auto match = subscription.globalMatch(QString::fromUtf8(logged));
                     match.hasNext();) {
                    found += match.next().captured(1).toUtf8().startsWith(topicPrefix) ? 1 : 0;
                }
                return found >= count;
            },
            10000);
    }

    quint16 Port() const { return m_port; }
    QString Url(const QString& prefix = QStringLiteral("orvella")) const {
        return QStringLiteral("%1://127.0.0.1:%2/%3")
            .arg(m_tls ? "mqtts" : "mqtt")
            .arg(m_port)
            .arg(prefix);
    }
    QStringList ClientArgs() const { return {"-h", "127.0.0.1", "-p", QString::number(m_port)}; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_config;
    quint16 m_port = 0;
    bool m_tls = false;
};

}  // namespace orvella::test
