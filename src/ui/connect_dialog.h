#pragma once
// "Connect…": where live frames come from (the KISS TCP server of a software TNC, with presets
// for the usual ones, a serial TNC, or a station network's MQTT broker) and the file they are
// recorded into, published to and forwarded to. The choices
// are remembered for next time, all but the recording's name: each session gets a new one, so a
// new session never writes into the recording of an earlier pass.

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "live/live_receiver.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSettings;
class QSpinBox;
class QPushButton;

namespace orvella::ui {

// Where the frames are forwarded besides (SatNOGS DB or a team's own SiDS collector): no
// forwarding with an empty Url. The token comes from SIDS_TOKEN only.
struct SidsChoices {
    QString Url;
    QString NoradId;
    QString Station;
    QString Locator;  // "LAT,LON" in decimal degrees

    // Empty when forwarding is off or every field is usable, else what is wrong.
    QString Problem() const;
};

// Where the session's frames are published for the other stations of a network (as
// `live --mqtt-url … --station …`): no publishing with an empty Url. The user name and password
// come from MQTT_USERNAME and MQTT_PASSWORD only.
struct MqttPublishChoices {
    QString Url;  // mqtt://HOST[:PORT]/PREFIX or mqtts://…
    QString Station;

    // Empty when publishing is off or both fields are usable, else what is wrong.
    QString Problem() const;
};

// Empty when host is a name or address that a connection can be tried to, else what is wrong
// with it ("localhost:8001" typed as a host).
QString HostProblem(const QString& host);

// What a live session starts from: the source in the form "tcp:HOST:PORT" or
// "serial:PATH:BAUD", the recording's path and the forwarding.
// Values are stale when no frame has arrived for this long.
inline constexpr int DefaultStaleSeconds = 60;

struct ConnectRequest {
    QString Source;
    QString RecordingPath;
    SidsChoices Sids = {};
    int StaleSeconds = DefaultStaleSeconds;
    MqttPublishChoices Mqtt = {};
};

struct TncPreset {
    const char* Label;
    const char* Host;
    quint16 Port;
};

// The KISS TCP ports that the usual software TNCs open by default.
inline constexpr std::array<TncPreset, 2> TncPresets{{
    // Label                            Host         Port
    {"Dire Wolf (localhost:8001)", "localhost", 8001},
    {"gr-satellites (localhost:8100)", "localhost", 8100},
}};

inline constexpr std::array<qint32, 7> SerialBaudRates{1200,  4800,  9600,  19200,
                                                       38400, 57600, 115200};

// The dialog's fields, as remembered between sessions.
struct ConnectionChoices {
    enum class Kind { Tcp, Serial, Network };
    Kind Source = Kind::Tcp;
    QString Host = QStringLiteral("localhost");
    int Port = 8001;
    QString Device = QStringLiteral("/dev/ttyUSB0");
    qint32 Baud = live::DefaultBaud;
    QString NetworkUrl;       // mqtt://HOST[:PORT]/PREFIX of the network received from
    QString RecordingFolder;  // empty: DefaultRecordingFolder()
    SidsChoices Sids = {};
    MqttPublishChoices Mqtt = {};
    int StaleSeconds = DefaultStaleSeconds;

    // "tcp:HOST:PORT", "serial:PATH:BAUD" or the network's address.
    QString SourceText() const;
    // Empty when the source's fields are usable, else what is wrong.
    QString SourceProblem() const;

    static ConnectionChoices Load(QSettings& settings);
    void Save(QSettings& settings) const;
};

// Where the choices are remembered: the user's preferences (UserPreferences), whatever names the
// application was given.
std::unique_ptr<QSettings> ConnectionSettings();

// "Orvella" in the user's documents folder.
QString DefaultRecordingFolder();
// folder/orvella-YYYYMMDD-hhmmss.kss, the time in UTC like the frames' time stamps.
QString DefaultRecordingPath(const QString& folder, const QDateTime& now);

class ConnectDialog : public QDialog {
    Q_OBJECT
public:
    // now names the default recording.
    ConnectDialog(const ConnectionChoices& choices, const QDateTime& now,
                  QWidget* parent = nullptr);

    // The fields as they stand; RecordingFolder is the folder of the recording file.
    ConnectionChoices Choices() const;
    ConnectRequest Request() const;
    // The same when connecting at connectingAt: a recording still named as the dialog named it
    // is named after that time instead.
    ConnectRequest Request(const QDateTime& connectingAt) const;

private:
    void NameFields();
    void LayOut();
    void Fill(const ConnectionChoices& choices, const QDateTime& now);
    void ConnectFields();
    QString RecordingPath() const;
    void ApplyPreset(int index);
    // Shows the preset that matches host and port, or the custom entry.
    void MatchPreset();
    void UpdateEnabled();
    void BrowseRecording();

    QRadioButton* m_tcp;
    QRadioButton* m_serial;
    QRadioButton* m_network;
    QLineEdit* m_networkUrl;
    QLineEdit* m_publishUrl;
    QComboBox* m_preset;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_device;
    QComboBox* m_baud;
    QLineEdit* m_recording;
    QString m_madeRecordingFolder;  // where the dialog placed the recording it named
    QString m_madeRecordingName;    // the recording's name as the dialog made it
    QPushButton* m_browse;
    QLineEdit* m_sidsUrl;
    QLineEdit* m_noradId;
    QLineEdit* m_station;
    QLineEdit* m_locator;
    QLabel* m_sidsProblem;  // what keeps the dialog from connecting
    QSpinBox* m_staleSeconds;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_connect = nullptr;
};

// How the window asks for a connection; tests put a scripted one in its place.
class ConnectionChooser {
public:
    virtual ~ConnectionChooser() = default;
    // nullopt when the user cancelled.
    virtual std::optional<ConnectRequest> ChooseConnection() = 0;
    // Whether the user agrees to end the running session (question says what ends).
    virtual bool ConfirmEnd(const QString& question) = 0;
};

// The dialog, with the choices remembered in the application's QSettings.
class DialogConnectionChooser : public ConnectionChooser {
public:
    explicit DialogConnectionChooser(QWidget* parent) : m_parent(parent) {}
    std::optional<ConnectRequest> ChooseConnection() override;
    bool ConfirmEnd(const QString& question) override;

private:
    QWidget* m_parent;
};

}  // namespace orvella::ui
