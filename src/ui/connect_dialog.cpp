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
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "app/station_place.h"
#include "ui/preferences.h"

namespace orvella::ui {

namespace {

const QString SettingsGroup = QStringLiteral("LiveConnection");
const QString CustomPresetLabel = QStringLiteral("Other host and port");
constexpr int DialogWidth = 520;

QWidget* Indented(QLayout* content) {
    auto* box = new QWidget;
    content->setContentsMargins(24, 0, 0, 0);
    box->setLayout(content);
    return box;
}

const QString SidsKeys[] = {QStringLiteral("SidsUrl"), QStringLiteral("NoradId"),
                            QStringLiteral("Station"), QStringLiteral("Locator")};

std::array<QString*, 4> SidsFields(SidsChoices& sids) {
    return {&sids.Url, &sids.NoradId, &sids.Station, &sids.Locator};
}

}  // namespace

QString SidsChoices::Problem() const {
    if (Url.isEmpty())
        return {};
    const QUrl url(Url, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QStringLiteral("The SiDS address is not an http:// or https:// address.");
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

QString ConnectionChoices::SourceText() const {
    if (Serial)
        return QStringLiteral("serial:%1:%2").arg(Device).arg(Baud);
    return QStringLiteral("tcp:%1:%2").arg(Host).arg(Port);
}

ConnectionChoices ConnectionChoices::Load(QSettings& settings) {
    ConnectionChoices choices;
    settings.beginGroup(SettingsGroup);
    choices.Serial = settings.value(QStringLiteral("Serial"), choices.Serial).toBool();
    choices.Host = settings.value(QStringLiteral("Host"), choices.Host).toString();
    choices.Port = settings.value(QStringLiteral("Port"), choices.Port).toInt();
    choices.Device = settings.value(QStringLiteral("Device"), choices.Device).toString();
    choices.Baud = settings.value(QStringLiteral("Baud"), choices.Baud).toInt();
    choices.RecordingFolder = settings.value(QStringLiteral("RecordingFolder")).toString();
    for (std::size_t i = 0; i < std::size(SidsKeys); ++i)
        *SidsFields(choices.Sids)[i] = settings.value(SidsKeys[i]).toString();
    choices.StaleSeconds =
        settings.value(QStringLiteral("StaleSeconds"), choices.StaleSeconds).toInt();
    settings.endGroup();
    return choices;
}

void ConnectionChoices::Save(QSettings& settings) const {
    settings.beginGroup(SettingsGroup);
    settings.setValue(QStringLiteral("Serial"), Serial);
    settings.setValue(QStringLiteral("Host"), Host);
    settings.setValue(QStringLiteral("Port"), Port);
    settings.setValue(QStringLiteral("Device"), Device);
    settings.setValue(QStringLiteral("Baud"), Baud);
    settings.setValue(QStringLiteral("RecordingFolder"), RecordingFolder);
    SidsChoices sids = Sids;
    for (std::size_t i = 0; i < std::size(SidsKeys); ++i)
        settings.setValue(SidsKeys[i], *SidsFields(sids)[i]);
    settings.setValue(QStringLiteral("StaleSeconds"), StaleSeconds);
    settings.endGroup();
}

std::unique_ptr<QSettings> ConnectionSettings() {
    return UserPreferences();
}

QString DefaultRecordingFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Orvella"));
}

QString DefaultRecordingPath(const QString& folder, const QDateTime& now) {
    const QString name = now.toUTC().toString(QStringLiteral("'orvella-'yyyyMMdd-HHmmss'.kss'"));
    return QDir(folder).filePath(name);
}

ConnectDialog::ConnectDialog(const ConnectionChoices& choices, const QDateTime& now,
                             QWidget* parent)
    : QDialog(parent),
      m_tcp(new QRadioButton(QStringLiteral("KISS over TCP from a software TNC"))),
      m_serial(new QRadioButton(QStringLiteral("Serial TNC"))),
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
    setWindowTitle(QStringLiteral("Connect to TNC"));
    NameFields();
    LayOut();
    Fill(choices, now);
    ConnectFields();
    UpdateEnabled();
}

void ConnectDialog::NameFields() {
    m_tcp->setObjectName(QStringLiteral("TcpSource"));
    m_serial->setObjectName(QStringLiteral("SerialSource"));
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

void ConnectDialog::LayOut() {
    auto* tcpFields = new QFormLayout;
    tcpFields->addRow(QStringLiteral("Preset:"), m_preset);
    tcpFields->addRow(QStringLiteral("Host:"), m_host);
    tcpFields->addRow(QStringLiteral("Port:"), m_port);
    auto* serialFields = new QFormLayout;
    serialFields->addRow(QStringLiteral("Device:"), m_device);
    serialFields->addRow(QStringLiteral("Baud:"), m_baud);
    auto* recordingRow = new QHBoxLayout;
    recordingRow->addWidget(m_recording, 1);
    recordingRow->addWidget(m_browse);
    auto* recordingFields = new QFormLayout;
    recordingFields->addRow(QStringLiteral("Record to:"), recordingRow);
    // Forwarding to SatNOGS DB; its API token comes from SIDS_TOKEN, never from a field.
    recordingFields->addRow(QStringLiteral("Forward to SiDS:"), m_sidsUrl);
    recordingFields->addRow(QStringLiteral("NORAD ID:"), m_noradId);
    recordingFields->addRow(QStringLiteral("Station:"), m_station);
    recordingFields->addRow(QStringLiteral("Place (lat,lon):"), m_locator);
    recordingFields->addRow(m_sidsProblem);
    recordingFields->addRow(QStringLiteral("Stale after:"), m_staleSeconds);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_connect = m_buttons->button(QDialogButtonBox::Ok);
    m_connect->setText(QStringLiteral("Connect"));

    auto* page = new QVBoxLayout(this);
    page->addWidget(m_tcp);
    page->addWidget(Indented(tcpFields));
    page->addWidget(m_serial);
    page->addWidget(Indented(serialFields));
    page->addLayout(recordingFields);
    page->addWidget(m_buttons);
    resize(DialogWidth, sizeHint().height());
}

void ConnectDialog::Fill(const ConnectionChoices& choices, const QDateTime& now) {
    for (const TncPreset& preset : TncPresets)
        m_preset->addItem(QString::fromUtf8(preset.Label));
    m_preset->addItem(CustomPresetLabel);
    m_host->setText(choices.Host);
    m_port->setRange(1, 65535);
    m_port->setValue(choices.Port);
    m_device->setText(choices.Device);
    m_device->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    for (const qint32 baud : SerialBaudRates)
        m_baud->addItem(QString::number(baud), baud);
    const int baudIndex = m_baud->findData(choices.Baud);
    m_baud->setCurrentIndex(baudIndex >= 0 ? baudIndex : m_baud->findData(live::DefaultBaud));
    const QString folder =
        choices.RecordingFolder.isEmpty() ? DefaultRecordingFolder() : choices.RecordingFolder;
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
    (choices.Serial ? m_serial : m_tcp)->setChecked(true);
    m_staleSeconds->setRange(1, 24 * 3600);
    m_staleSeconds->setSuffix(QStringLiteral(" s without a frame"));
    m_staleSeconds->setValue(choices.StaleSeconds);
    m_staleSeconds->setToolTip(
        QStringLiteral("After this long without a frame the values are marked stale"));
    MatchPreset();
}

void ConnectDialog::ConnectFields() {
    connect(m_preset, &QComboBox::activated, this, &ConnectDialog::ApplyPreset);
    connect(m_host, &QLineEdit::textEdited, this, &ConnectDialog::MatchPreset);
    connect(m_port, &QSpinBox::valueChanged, this, &ConnectDialog::MatchPreset);
    for (QLineEdit* field :
         {m_host, m_device, m_recording, m_sidsUrl, m_noradId, m_station, m_locator})
        connect(field, &QLineEdit::textChanged, this, &ConnectDialog::UpdateEnabled);
    connect(m_tcp, &QRadioButton::toggled, this, &ConnectDialog::UpdateEnabled);
    connect(m_browse, &QPushButton::clicked, this, &ConnectDialog::BrowseRecording);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ConnectionChoices ConnectDialog::Choices() const {
    ConnectionChoices choices;
    choices.Serial = m_serial->isChecked();
    choices.Host = m_host->text().trimmed();
    choices.Port = m_port->value();
    choices.Device = m_device->text().trimmed();
    choices.Baud = m_baud->currentData().toInt();
    choices.RecordingFolder = QFileInfo(RecordingPath()).absolutePath();
    choices.Sids = {m_sidsUrl->text().trimmed(), m_noradId->text().trimmed(),
                    m_station->text().trimmed(), m_locator->text().trimmed()};
    choices.StaleSeconds = m_staleSeconds->value();
    return choices;
}

ConnectRequest ConnectDialog::Request() const {
    const ConnectionChoices choices = Choices();
    return {choices.SourceText(), RecordingPath(), choices.Sids, m_staleSeconds->value()};
}

ConnectRequest ConnectDialog::Request(const QDateTime& connectingAt) const {
    ConnectRequest request = Request();
    // A dialog may stay open for minutes: the name the dialog made tells when the recording
    // began, not when the dialog was opened. A name the user typed stays.
    if (m_recording->text() == m_madeRecordingName)
        request.RecordingPath = DefaultRecordingPath(m_madeRecordingFolder, connectingAt);
    return request;
}

QString ConnectDialog::RecordingPath() const {
    return QDir::fromNativeSeparators(m_recording->text().trimmed());
}

void ConnectDialog::ApplyPreset(int index) {
    if (index < 0 || index >= static_cast<int>(TncPresets.size()))
        return;
    const TncPreset& preset = TncPresets[static_cast<std::size_t>(index)];
    m_host->setText(QString::fromUtf8(preset.Host));
    m_port->setValue(preset.Port);
    m_tcp->setChecked(true);
}

void ConnectDialog::MatchPreset() {
    int match = static_cast<int>(TncPresets.size());
    for (std::size_t index = 0; index < TncPresets.size(); ++index) {
        if (m_host->text().trimmed() == QString::fromUtf8(TncPresets[index].Host) &&
            m_port->value() == TncPresets[index].Port)
            match = static_cast<int>(index);
    }
    m_preset->setCurrentIndex(match);
}

void ConnectDialog::UpdateEnabled() {
    const bool tcp = m_tcp->isChecked();
    for (QWidget* field : {static_cast<QWidget*>(m_preset), static_cast<QWidget*>(m_host),
                           static_cast<QWidget*>(m_port)})
        field->setEnabled(tcp);
    m_device->setEnabled(!tcp);
    m_baud->setEnabled(!tcp);
    const QString& source = tcp ? m_host->text() : m_device->text();
    const QString sidsProblem = Choices().Sids.Problem();
    m_sidsProblem->setText(sidsProblem);
    m_sidsProblem->setVisible(!sidsProblem.isEmpty());
    m_connect->setEnabled(!source.trimmed().isEmpty() && !m_recording->text().trimmed().isEmpty() &&
                          sidsProblem.isEmpty());
}

void ConnectDialog::BrowseRecording() {
    const QString chosen =
        QFileDialog::getSaveFileName(this, QStringLiteral("Record to"), m_recording->text(),
                                     QStringLiteral("Log Files (*.kss);;All Files (*)"));
    if (!chosen.isEmpty())
        m_recording->setText(QDir::toNativeSeparators(chosen));
}

std::optional<ConnectRequest> DialogConnectionChooser::ChooseConnection() {
    const std::unique_ptr<QSettings> settings = ConnectionSettings();
    ConnectDialog dialog(ConnectionChoices::Load(*settings), QDateTime::currentDateTimeUtc(),
                         m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    dialog.Choices().Save(*settings);
    return dialog.Request(QDateTime::currentDateTimeUtc());
}

}  // namespace orvella::ui
