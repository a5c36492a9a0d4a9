#include <QStringList>

#include "live/live_receiver.h"
#include "live/mqtt_client.h"

namespace orvella::live {

namespace {

std::optional<SourceSpec> Problem(QString* problem, const QString& text) {
    if (problem)
        *problem = text;
    return std::nullopt;
}

std::optional<SourceSpec> ParseTcp(const QString& rest, QString* problem) {
    // The port follows the last colon, so that an IPv6 address in brackets keeps its colons.
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    // colon <= 0 covers no colon and an empty host before it; "[::1]:8001" splits at its last
    // colon into "[::1]", unbracketed to "::1", and 8001.
    if (colon <= 0)
        return Problem(problem, QStringLiteral("a TCP source is tcp:HOST:PORT"));
    QString host = rest.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = rest.mid(colon + 1).toUInt(&ok);
    // toUInt fails on an empty or non-numeric port; 0 is no port.
    if (!ok || port == 0 || port > 65535)
        return Problem(problem, QStringLiteral("the port of a TCP source is a number 1..65535"));
    if (host.isEmpty())
        return Problem(problem, QStringLiteral("a TCP source needs a host name or address"));
    SourceSpec spec;
    spec.kind = SourceSpec::Kind::Tcp;
    spec.host = host;
    spec.port = static_cast<quint16>(port);
    return spec;
}

std::optional<SourceSpec> ParseSerial(const QString& rest, QString* problem) {
    SourceSpec spec;
    spec.kind = SourceSpec::Kind::Serial;
    spec.device = rest;
    // A trailing ":DIGITS" is the baud rate; device paths themselves rarely end so.
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    // "/dev/ttyUSB0:9600" gives the device and 9600; a suffix that is no number stays part of the
    // device, and baud keeps SourceSpec's own value.
    if (colon >= 0) {
        bool ok = false;
        const int baud = rest.mid(colon + 1).toInt(&ok);
        if (ok) {
            if (baud <= 0)
                return Problem(problem, QStringLiteral("the baud rate is a positive number"));
            spec.device = rest.left(colon);
            spec.baud = baud;
        }
    }
    if (spec.device.isEmpty())
        return Problem(problem, QStringLiteral("a serial source is serial:DEVICE[:BAUD]"));
    return spec;
}

}  // namespace

QString SourceSpec::Describe() const {
    if (kind == Kind::Mqtt)
        return url;
    if (kind == Kind::Serial)
        return QStringLiteral("%1 at %2 baud").arg(device).arg(baud);
    // A host holding ':' is IPv6 and is bracketed, as ParseTcp reads it back.
    if (host.contains(QLatin1Char(':')))
        return QStringLiteral("[%1]:%2").arg(host).arg(port);
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

std::optional<SourceSpec> ParseSourceSpec(const QString& text, QString* problem) {
    if (text.startsWith(QLatin1String("tcp:")))
        return ParseTcp(text.mid(4), problem);
    if (text.startsWith(QLatin1String("serial:")))
        return ParseSerial(text.mid(7), problem);
    if (text.startsWith(QLatin1String("mqtt://")) || text.startsWith(QLatin1String("mqtts://"))) {
        std::string mqttProblem;
        // The address is only checked here; the spec keeps the text as given.
        if (!ParseMqttUrl(text.toStdString(), mqttProblem))
            return Problem(problem, QString::fromStdString(mqttProblem));
        SourceSpec spec;
        spec.kind = SourceSpec::Kind::Mqtt;
        spec.url = text;
        return spec;
    }
    return Problem(problem, QStringLiteral("a source is tcp:HOST:PORT, serial:DEVICE[:BAUD] or "
                                           "mqtt://HOST[:PORT]/PREFIX, not '%1'")
                                .arg(text));
}

}  // namespace orvella::live
