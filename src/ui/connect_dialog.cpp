/*
 * Checks, loads, saves and edits the choices for a live session: its source (KISS over TCP, a
 * serial TNC or an MQTT network), the recording file, MQTT publishing and SiDS forwarding.
 * ConnectionChoices round-trips through one QSettings group, and each part has a function that
 * returns a problem text, where empty means acceptable. ConnectDialog is filled from the saved
 * choices and checks every field again on each edit, enabling Connect only while no check reports
 * a problem. DialogConnectionChooser runs the dialog modally, saves the choices on accept and
 * turns them into a ConnectRequest.
 */
#include "ui/connect_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "app/station_place.h"
#include "live/mqtt_client.h"
#include "ui/preferences.h"

namespace orvella::ui {

namespace {

using Kind = ConnectionChoices::Kind;

// Every key that Load reads and Save writes lives under this group, so renaming it loses the
// choices already saved.
const QString SettingsGroup = QStringLiteral("LiveConnection");
// Added after all TncPresets, so its index equals TncPresets.size(): MatchPreset selects that
// index when nothing matches, and ApplyPreset ignores it.
const QString CustomPresetLabel = QStringLiteral("Other host and port");
constexpr int DialogWidth = 520;

// Wraps a field layout in a widget with a 24-pixel left margin so the fields sit under their radio
// button; the widget has no parent until the page layout adopts it.
QWidget* Indented(QLayout* content) {
    auto* box = new QWidget;
    content->setContentsMargins(24, 0, 0, 0);
    box->setLayout(content);
    return box;
}

// Kept in the same order as SidsFields: Load and Save pair the two by index, so a new field goes
// into both at the same position.
const QString SidsKeys[] = {QStringLiteral("SidsUrl"), QStringLiteral("NoradId"),
                            QStringLiteral("Station"), QStringLiteral("Locator")};

std::array<QString*, 4> SidsFields(SidsChoices& sids) {
    return {&sids.Url, &sids.NoradId, &sids.Station, &sids.Locator};
}

}  // namespace

// An empty address means no forwarding, so nothing else is checked. Otherwise the address, NORAD
// ID, station and place are checked in that order, and the first failure is returned.
QString SidsChoices::Problem() const {
    if (Url.isEmpty())
        return {};
    const QUrl url(Url, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QStringLiteral("The SiDS address is not an http:// or https:// address.");
    // toUInt gives 0 when parsing fails, so "0" and text that is no number are both refused.
    // Leading zeros count toward the nine characters: "25544" passes, but "0000025544" has ten
    // characters and is refused.
    bool isNumber = false;
    if (NoradId.toUInt(&isNumber) == 0 || !isNumber || NoradId.size() > 9)
        return QStringLiteral("The NORAD ID is the satellite's catalogue number.");
    if (!app::IsStationName(Station.toStdString()))
        return QStringLiteral("The station's name takes letters, digits, - and _ only.");
    if (!app::ParseLocator(Locator.toStdString()))
        return QStringLiteral(
            "The place is LAT,LON in decimal degrees, negative for south and "
            "west.");
    return {};
}

// An empty broker address means nothing is published and nothing else is checked. A parse failure
// wraps the parser's own problem text.
QString MqttPublishChoices::Problem() const {
    if (Url.isEmpty())
        return {};
    std::string problem;
    if (!live::ParseMqttUrl(Url.toStdString(), problem))
        return QStringLiteral("The broker: %1.").arg(QString::fromStdString(problem));
    if (Station.isEmpty())
        return QStringLiteral("Publishing needs the station's name (its call sign).");
    if (!app::IsStationName(Station.toStdString()))
        return QStringLiteral(
            "The station's name takes letters, digits, - and _ only "
            "(DL1ABC-P for DL1ABC/P).");
    return {};
}

// Returns the first problem found, or an empty string. A host with at least two colons and no dot
// counts as IPv6, so "::1" passes, while "localhost:8001" has one colon and is reported as holding
// a port.
QString HostProblem(const QString& host) {
    if (host.isEmpty())
        return QStringLiteral("The host is empty.");
    // An IPv6 address is written without brackets here; any other colon is a port typed into the
    // host field.
    const bool ipv6 = host.count(QLatin1Char(':')) >= 2 && !host.contains(QLatin1Char('.'));
    if (host.contains(QLatin1Char(':')) && !ipv6)
        return QStringLiteral("The host '%1' holds a port: give the port in its own field.")
            .arg(host);
    // isLetterOrNumber accepts any Unicode letter or digit; "my host" fails on its space, and the
    // message quotes that character.
    for (const QChar c : host) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
              c == QLatin1Char('_') || c == QLatin1Char(':')))
            return QStringLiteral(
                       "The host '%1' is no host name or address ('%2' cannot be in one).")
                .arg(host, c);
    }
    return {};
}

// For example, host "localhost" and port 8001 give "tcp:localhost:8001", and a serial device gives
// "serial:DEVICE:BAUD". Tcp breaks out of the switch to the shared return, so every path ends in a
// return.
QString ConnectionChoices::SourceText() const {
    switch (Source) {
        case Kind::Serial:
            return QStringLiteral("serial:%1:%2").arg(Device).arg(Baud);
        case Kind::Network:
            return NetworkUrl;
        case Kind::Tcp:
            break;
    }
    return QStringLiteral("tcp:%1:%2").arg(Host).arg(Port);
}

// Same layout as SourceText: Tcp falls through to HostProblem. The port is not checked here
// because its spin box only allows 1 to 65535.
QString ConnectionChoices::SourceProblem() const {
    switch (Source) {
        case Kind::Serial:
            return Device.isEmpty() ? QStringLiteral("The device is empty.") : QString();
        case Kind::Network: {
            std::string problem;
            if (!live::ParseMqttUrl(NetworkUrl.toStdString(), problem))
                return QStringLiteral("The network: %1.").arg(QString::fromStdString(problem));
            return {};
        }
        case Kind::Tcp:
            break;
    }
    return HostProblem(Host);
}

// Starts from default-constructed choices, and the defaults are passed as fallbacks, so a key that
// was never saved keeps its default. Serial is read before Network, so if both flags were stored
// as true, Network wins; if neither is, Source keeps its default.
ConnectionChoices ConnectionChoices::Load(QSettings& settings) {
    ConnectionChoices choices;
    settings.beginGroup(SettingsGroup);
    if (settings.value(QStringLiteral("Serial"), false).toBool())
        choices.Source = Kind::Serial;
    if (settings.value(QStringLiteral("Network"), false).toBool())
        choices.Source = Kind::Network;
    choices.NetworkUrl = settings.value(QStringLiteral("NetworkUrl")).toString();
    choices.Mqtt.Url = settings.value(QStringLiteral("MqttUrl")).toString();
    choices.Host = settings.value(QStringLiteral("Host"), choices.Host).toString();
    choices.Port = settings.value(QStringLiteral("Port"), choices.Port).toInt();
    choices.Device = settings.value(QStringLiteral("Device"), choices.Device).toString();
    choices.Baud = settings.value(QStringLiteral("Baud"), choices.Baud).toInt();
    choices.RecordingFolder = settings.value(QStringLiteral("RecordingFolder")).toString();
    for (std::size_t i = 0; i < std::size(SidsKeys); ++i)
        *SidsFields(choices.Sids)[i] = settings.value(SidsKeys[i]).toString();
    // One station name for publishing and forwarding, as the command line's --station.
    choices.Mqtt.Station = choices.Sids.Station;
    choices.StaleSeconds =
        settings.value(QStringLiteral("StaleSeconds"), choices.StaleSeconds).toInt();
    settings.endGroup();
    return choices;
}

// The source is stored as two booleans that Load reads back; Tcp is stored as both being false.
void ConnectionChoices::Save(QSettings& settings) const {
    settings.beginGroup(SettingsGroup);
    settings.setValue(QStringLiteral("Serial"), Source == Kind::Serial);
    settings.setValue(QStringLiteral("Network"), Source == Kind::Network);
    settings.setValue(QStringLiteral("NetworkUrl"), NetworkUrl);
    settings.setValue(QStringLiteral("MqttUrl"), Mqtt.Url);
    settings.setValue(QStringLiteral("Host"), Host);
    settings.setValue(QStringLiteral("Port"), Port);
    settings.setValue(QStringLiteral("Device"), Device);
    settings.setValue(QStringLiteral("Baud"), Baud);
    settings.setValue(QStringLiteral("RecordingFolder"), RecordingFolder);
    // A copy, because SidsFields needs a non-const object and Save is const.
    SidsChoices sids = Sids;
    for (std::size_t i = 0; i < std::size(SidsKeys); ++i)
        settings.setValue(SidsKeys[i], *SidsFields(sids)[i]);
    settings.setValue(QStringLiteral("StaleSeconds"), StaleSeconds);
    settings.endGroup();
}

// The caller owns the returned settings; Load and Save only open and close their group in them.
std::unique_ptr<QSettings> ConnectionSettings() {
    return UserPreferences();
}

// An "Orvella" folder under the user's documents location.
QString DefaultRecordingFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Orvella"));
}

// The quoted parts are literal and the time is taken in UTC: a connection at 09:05:07 UTC gives a
// name ending in "-090507.kss".
QString DefaultRecordingPath(const QString& folder, const QDateTime& now) {
    const QString name = now.toUTC().toString(QStringLiteral("'orvella-'yyyyMMdd-HHmmss'.kss'"));
    return QDir(folder).filePath(name);
}

// The child widgets are created without a parent; LayOut puts them into layouts on this dialog,
// which makes the dialog their parent.
ConnectDialog::ConnectDialog(const ConnectionChoices& choices, const QDateTime& now,
                             QWidget* parent)
    : QDialog(parent),
      m_tcp(new QRadioButton(QStringLiteral("KISS over TCP from a software TNC"))),
      m_serial(new QRadioButton(QStringLiteral("Serial TNC"))),
      m_network(new QRadioButton(QStringLiteral("Station network (MQTT broker)"))),
      m_networkUrl(new QLineEdit),
      m_publishUrl(new QLineEdit),
      m_preset(new QComboBox),
      m_host(new QLineEdit),
      m_port(new QSpinBox),
      m_device(new QLineEdit),
      m_baud(new QComboBox),
      m_recording(new QLineEdit),
      m_browse(new QPushButton(QStringLiteral("Browse…"))),
      m_sidsUrl(new QLineEdit),
      m_noradId(new QLineEdit),
      m_station(new QLineEdit),
      m_locator(new QLineEdit),
      m_sidsProblem(new QLabel),
      m_staleSeconds(new QSpinBox) {
    setObjectName(QStringLiteral("ConnectDialog"));
    setWindowTitle(QStringLiteral("Connect"));
    NameFields();
    LayOut();
    // Filling comes before ConnectFields, so setting each field's text does not run UpdateEnabled
    // on a half-filled form; the single call after that checks the complete form.
    Fill(choices, now);
    ConnectFields();
    UpdateEnabled();
}

void ConnectDialog::NameFields() {
    m_tcp->setObjectName(QStringLiteral("TcpSource"));
    m_serial->setObjectName(QStringLiteral("SerialSource"));
    m_network->setObjectName(QStringLiteral("NetworkSource"));
    m_networkUrl->setObjectName(QStringLiteral("NetworkUrl"));
    m_publishUrl->setObjectName(QStringLiteral("MqttUrl"));
    m_preset->setObjectName(QStringLiteral("Preset"));
    m_host->setObjectName(QStringLiteral("Host"));
    m_port->setObjectName(QStringLiteral("Port"));
    m_device->setObjectName(QStringLiteral("Device"));
    m_baud->setObjectName(QStringLiteral("Baud"));
    m_recording->setObjectName(QStringLiteral("RecordingFile"));
    m_browse->setObjectName(QStringLiteral("BrowseRecording"));
    m_sidsUrl->setObjectName(QStringLiteral("SidsUrl"));
    m_noradId->setObjectName(QStringLiteral("NoradId"));
    m_station->setObjectName(QStringLiteral("Station"));
    m_locator->setObjectName(QStringLiteral("Locator"));
    m_sidsProblem->setObjectName(QStringLiteral("SidsProblem"));
    m_staleSeconds->setObjectName(QStringLiteral("StaleSeconds"));
}

// Each source's radio button is followed by its indented fields; the recording, publishing,
// forwarding and staleness fields below are shared by all sources.
void ConnectDialog::LayOut() {
    auto* tcpFields = new QFormLayout;
    tcpFields->addRow(QStringLiteral("Preset:"), m_preset);
    tcpFields->addRow(QStringLiteral("Host:"), m_host);
    tcpFields->addRow(QStringLiteral("Port:"), m_port);
    auto* serialFields = new QFormLayout;
    serialFields->addRow(QStringLiteral("Device:"), m_device);
    serialFields->addRow(QStringLiteral("Baud:"), m_baud);
    auto* networkFields = new QFormLayout;
    networkFields->addRow(QStringLiteral("Broker:"), m_networkUrl);
    auto* recordingRow = new QHBoxLayout;
    recordingRow->addWidget(m_recording, 1);
    recordingRow->addWidget(m_browse);
    auto* recordingFields = new QFormLayout;
    recordingFields->addRow(QStringLiteral("Record to:"), recordingRow);
    recordingFields->addRow(QStringLiteral("Station (call sign):"), m_station);
    // Publishing to the network; the user name and password come from MQTT_USERNAME and
    // MQTT_PASSWORD, never from a field.
    recordingFields->addRow(QStringLiteral("Publish to MQTT:"), m_publishUrl);
    // Forwarding to SatNOGS DB; its API token comes from SIDS_TOKEN, never from a field.
    recordingFields->addRow(QStringLiteral("Forward to SiDS:"), m_sidsUrl);
    recordingFields->addRow(QStringLiteral("NORAD ID:"), m_noradId);
    recordingFields->addRow(QStringLiteral("Place (lat,lon):"), m_locator);
    // The message has its place of two lines whether it is shown or not: the rows below stay
    // where they are and a long message wraps instead of widening the dialog.
    m_sidsProblem->setWordWrap(true);
    m_sidsProblem->setFixedHeight(2 * m_sidsProblem->fontMetrics().lineSpacing());
    QSizePolicy keepPlace = m_sidsProblem->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_sidsProblem->setSizePolicy(keepPlace);
    recordingFields->addRow(m_sidsProblem);
    recordingFields->addRow(QStringLiteral("Stale after:"), m_staleSeconds);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The Ok button is kept as m_connect so UpdateEnabled can enable or disable it.
    m_connect = m_buttons->button(QDialogButtonBox::Ok);
    m_connect->setText(QStringLiteral("Connect"));

    auto* page = new QVBoxLayout(this);
    page->addWidget(m_tcp);
    page->addWidget(Indented(tcpFields));
    page->addWidget(m_serial);
    page->addWidget(Indented(serialFields));
    page->addWidget(m_network);
    page->addWidget(Indented(networkFields));
    page->addLayout(recordingFields);
    page->addWidget(m_buttons);
    // The height follows the layout's size hint, and only the width is fixed.
    resize(DialogWidth, sizeHint().height());
}

// The custom entry is added last, after the presets, so its index equals TncPresets.size().
void ConnectDialog::Fill(const ConnectionChoices& choices, const QDateTime& now) {
    for (const TncPreset& preset : TncPresets)
        m_preset->addItem(QString::fromUtf8(preset.Label));
    m_preset->addItem(CustomPresetLabel);
    m_host->setText(choices.Host);
    // The range has to be set before the value: a spin box's default maximum of 99 would otherwise
    // clamp a port such as 8001.
    m_port->setRange(1, 65535);
    m_port->setValue(choices.Port);
    m_device->setText(choices.Device);
    m_device->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    for (const qint32 baud : SerialBaudRates)
        m_baud->addItem(QString::number(baud), baud);
    const int baudIndex = m_baud->findData(choices.Baud);
    // If the saved rate is not in the list, live::DefaultBaud is selected; if that is missing too,
    // findData gives -1 and nothing is selected.
    m_baud->setCurrentIndex(baudIndex >= 0 ? baudIndex : m_baud->findData(live::DefaultBaud));
    const QString folder =
        choices.RecordingFolder.isEmpty() ? DefaultRecordingFolder() : choices.RecordingFolder;
    // Both are kept so that Request(connectingAt) can tell whether the name is still the made one
    // and rebuild it in the same folder.
    m_madeRecordingFolder = folder;
    m_madeRecordingName = QDir::toNativeSeparators(DefaultRecordingPath(folder, now));
    m_recording->setText(m_madeRecordingName);
    m_sidsUrl->setPlaceholderText(
        QStringLiteral("empty: no forwarding; "
                       "https://db.satnogs.org/api/telemetry/"));
    m_sidsUrl->setText(choices.Sids.Url);
    m_noradId->setText(choices.Sids.NoradId);
    m_station->setText(choices.Sids.Station);
    m_locator->setText(choices.Sids.Locator);
    m_locator->setPlaceholderText(QStringLiteral("49.73145,-8.95564"));
    m_networkUrl->setText(choices.NetworkUrl);
    m_networkUrl->setPlaceholderText(QStringLiteral("mqtt://HOST[:PORT]/PREFIX"));
    m_publishUrl->setText(choices.Mqtt.Url);
    m_publishUrl->setPlaceholderText(
        QStringLiteral("empty: not published; mqtt://HOST[:PORT]/PREFIX"));
    // Any source other than Serial or Network checks the TCP button.
    const Kind source = choices.Source;
    (source == Kind::Serial    ? m_serial
     : source == Kind::Network ? m_network
                               : m_tcp)
        ->setChecked(true);
    // 24 * 3600 allows up to 86400 seconds; the range is set first so that a saved value above 99
    // is not clamped.
    m_staleSeconds->setRange(1, 24 * 3600);
    m_staleSeconds->setSuffix(QStringLiteral(" s without a frame"));
    m_staleSeconds->setValue(choices.StaleSeconds);
    m_staleSeconds->setToolTip(
        QStringLiteral("After this long without a frame the values are marked stale"));
    // Selects the preset whose host and port match the loaded ones, or the custom entry.
    MatchPreset();
}

// activated and textEdited fire only on user action, so MatchPreset setting the combo's index does
// not call ApplyPreset back, and ApplyPreset's setText does not run MatchPreset for the host.
// textChanged also fires on text set by code, so every change reaches UpdateEnabled.
void ConnectDialog::ConnectFields() {
    connect(m_preset, &QComboBox::activated, this, &ConnectDialog::ApplyPreset);
    connect(m_host, &QLineEdit::textEdited, this, &ConnectDialog::MatchPreset);
    connect(m_port, &QSpinBox::valueChanged, this, &ConnectDialog::MatchPreset);
    for (QLineEdit* field : {m_host, m_device, m_networkUrl, m_recording, m_sidsUrl, m_noradId,
                             m_station, m_locator, m_publishUrl})
        connect(field, &QLineEdit::textChanged, this, &ConnectDialog::UpdateEnabled);
    for (QRadioButton* source : {m_tcp, m_serial, m_network})
        connect(source, &QRadioButton::toggled, this, &ConnectDialog::UpdateEnabled);
    connect(m_browse, &QPushButton::clicked, this, &ConnectDialog::BrowseRecording);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Reads the fields as they stand, with text trimmed. The folder stored is the absolute folder of
// the recording path, and one station field serves both forwarding and publishing.
ConnectionChoices ConnectDialog::Choices() const {
    ConnectionChoices choices;
    choices.Source = m_serial->isChecked()    ? Kind::Serial
                     : m_network->isChecked() ? Kind::Network
                                              : Kind::Tcp;
    choices.NetworkUrl = m_networkUrl->text().trimmed();
    choices.Host = m_host->text().trimmed();
    choices.Port = m_port->value();
    choices.Device = m_device->text().trimmed();
    choices.Baud = m_baud->currentData().toInt();
    choices.RecordingFolder = QFileInfo(RecordingPath()).absolutePath();
    choices.Sids = {m_sidsUrl->text().trimmed(), m_noradId->text().trimmed(),
                    m_station->text().trimmed(), m_locator->text().trimmed()};
    choices.Mqtt = {m_publishUrl->text().trimmed(), m_station->text().trimmed()};
    choices.StaleSeconds = m_staleSeconds->value();
    return choices;
}

// A network source publishes nothing further, whatever the publish field says.
ConnectRequest ConnectDialog::Request() const {
    const ConnectionChoices choices = Choices();
    // A network's frames are not published again: each station publishes what it heard itself.
    const MqttPublishChoices mqtt =
        choices.Source == Kind::Network ? MqttPublishChoices{} : choices.Mqtt;
    return {choices.SourceText(), RecordingPath(), choices.Sids, m_staleSeconds->value(), mqtt};
}

// Rebuilds the recording name for the moment of connecting, but only while the field still holds
// exactly the name Fill made.
ConnectRequest ConnectDialog::Request(const QDateTime& connectingAt) const {
    ConnectRequest request = Request();
    // A dialog may stay open for minutes: the name the dialog made tells when the recording
    // began, not when the dialog was opened. A name the user typed stays.
    if (m_recording->text() == m_madeRecordingName)
        request.RecordingPath = DefaultRecordingPath(m_madeRecordingFolder, connectingAt);
    return request;
}

// Turns native separators back into '/' so paths are compared and stored in one form.
QString ConnectDialog::RecordingPath() const {
    return QDir::fromNativeSeparators(m_recording->text().trimmed());
}

// An index outside the presets, such as the custom entry, leaves host and port as they are. A
// chosen preset also checks the TCP source, since presets hold only a host and a port.
void ConnectDialog::ApplyPreset(int index) {
    if (index < 0 || index >= static_cast<int>(TncPresets.size()))
        return;
    const TncPreset& preset = TncPresets[static_cast<std::size_t>(index)];
    m_host->setText(QString::fromUtf8(preset.Host));
    m_port->setValue(preset.Port);
    m_tcp->setChecked(true);
}

// Compares the trimmed host without regard to case. If several presets match, the last one wins;
// if none does, the custom entry is selected.
void ConnectDialog::MatchPreset() {
    int match = static_cast<int>(TncPresets.size());
    for (std::size_t index = 0; index < TncPresets.size(); ++index) {
        if (m_host->text().trimmed().compare(QString::fromUtf8(TncPresets[index].Host),
                                             Qt::CaseInsensitive) == 0 &&
            m_port->value() == TncPresets[index].Port)
            match = static_cast<int>(index);
    }
    m_preset->setCurrentIndex(match);
}

// Enables each source's fields only while that source is checked. Problems are then looked for in
// order (source, recording name, publishing while its field is enabled, then SiDS), and only the
// first is shown; Connect stays disabled while any problem exists.
void ConnectDialog::UpdateEnabled() {
    const bool tcp = m_tcp->isChecked();
    for (QWidget* field : {static_cast<QWidget*>(m_preset), static_cast<QWidget*>(m_host),
                           static_cast<QWidget*>(m_port)})
        field->setEnabled(tcp);
    m_device->setEnabled(m_serial->isChecked());
    m_baud->setEnabled(m_serial->isChecked());
    m_networkUrl->setEnabled(m_network->isChecked());
    m_publishUrl->setEnabled(!m_network->isChecked());
    const ConnectionChoices choices = Choices();
    QString problem = choices.SourceProblem();
    if (problem.isEmpty() && RecordingPath().isEmpty())
        problem = QStringLiteral("The recording needs a file name.");
    if (problem.isEmpty() && m_publishUrl->isEnabled())
        problem = choices.Mqtt.Problem();
    if (problem.isEmpty())
        problem = choices.Sids.Problem();
    m_sidsProblem->setText(problem);
    m_sidsProblem->setVisible(!problem.isEmpty());
    m_connect->setEnabled(problem.isEmpty());
}

// Starts from the current text; a cancelled dialog returns an empty string, which leaves the field
// unchanged.
void ConnectDialog::BrowseRecording() {
    const QString chosen =
        QFileDialog::getSaveFileName(this, QStringLiteral("Record to"), m_recording->text(),
                                     QStringLiteral("Log Files (*.kss);;All Files (*)"));
    if (!chosen.isEmpty())
        m_recording->setText(QDir::toNativeSeparators(chosen));
}

// A cancelled dialog returns nullopt and saves nothing. The request is built after exec returns,
// so a made recording name carries the time of connecting.
std::optional<ConnectRequest> DialogConnectionChooser::ChooseConnection() {
    const std::unique_ptr<QSettings> settings = ConnectionSettings();
    ConnectDialog dialog(ConnectionChoices::Load(*settings), QDateTime::currentDateTimeUtc(),
                         m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    dialog.Choices().Save(*settings);
    return dialog.Request(QDateTime::currentDateTimeUtc());
}

// True only when Yes is chosen.
bool DialogConnectionChooser::ConfirmEnd(const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("End the live session?"), question,
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setObjectName(QStringLiteral("ConfirmEndSession"));
    // No is the default: an Enter meant for the window must not end a pass's reception.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace orvella::ui
