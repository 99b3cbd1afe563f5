/*
 * Turns the sensor/source setting into a SourceSpec and back again. parseSourceSpec trims the
 * value, picks the kind from a fixed word or a prefix, checks the rest of the value for that kind,
 * and returns either a spec or a translated reason. Every accepted spec passes through good(),
 * which fills its text from sourceSpecText. So text holds the value in one written form, whatever
 * spacing or default port the user left out.
 */
#include "sensor/sourcespec.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

namespace orvelo {

namespace {

// One path component: the name of a chip or a device, never a way into another folder.
bool plainName(const QString &s) {
    // Rejects the empty name, the two dot entries, any slash and NUL, so "coretemp" passes while
    // "..", "a/b" and "" do not.
    return !s.isEmpty() && s != u"." && s != u".." && !s.contains(u'/') && !s.contains(u'\0');
}

SourceSpecParse bad(const QString &error) {
    return {std::nullopt, error};
}

SourceSpecParse good(SourceSpec spec) {
    // The text is rebuilt from the fields rather than copied from the input, so "  simulated " and
    // "" both come back as "simulated".
    spec.text = sourceSpecText(spec);
    return {spec, {}};
}

} // namespace

SourceSpecParse parseSourceSpec(const QString &value) {
    const QString v = value.trimmed();
    SourceSpec spec;
    if (v.isEmpty() || v == u"simulated")
        return good(spec);
    if (v == u"card:adc") {
        spec.kind = SourceKind::CardAdc;
        return good(spec);
    }
    if (v == u"enclosure") {
        spec.kind = SourceKind::Enclosure;
        return good(spec);
    }
    if (v.startsWith(u"hwmon:")) {
        const QString rest = v.mid(6);
        // The last slash splits the chip from the input, so "a/b/temp1" gives the chip "a/b",
        // which plainName then refuses. A value with no slash leaves slash at -1 and is refused by
        // the check below.
        const qsizetype slash = rest.lastIndexOf(u'/');
        spec.kind = SourceKind::Hwmon;
        spec.name = rest.left(slash);
        spec.input = rest.mid(slash + 1);
        // Accepts temp1 or temp12, but not temp0, temp01 or TEMP1.
        static const QRegularExpression input(QStringLiteral("^temp[1-9][0-9]*$"));
        if (slash < 0 || !plainName(spec.name) || !input.match(spec.input).hasMatch())
            return bad(
                QCoreApplication::translate("orvelo::SourceSpec", "«%1» no es hwmon:CHIP/tempN")
                    .arg(v));
        return good(spec);
    }
    if (v.startsWith(u"w1:")) {
        spec.kind = SourceKind::W1;
        spec.name = v.mid(3);
        // Lower-case hex only: an id with any upper-case hex digit does not match.
        static const QRegularExpression id(QStringLiteral("^[0-9a-f]{2}-[0-9a-f]{12}$"));
        if (!id.match(spec.name).hasMatch())
            return bad(QCoreApplication::translate(
                           "orvelo::SourceSpec",
                           "«%1» no es w1:28-XXXXXXXXXXXX (12 cifras hexadecimales "
                           "en minúsculas)")
                           .arg(v));
        return good(spec);
    }
    if (v.startsWith(u"iio:")) {
        spec.kind = SourceKind::Iio;
        spec.name = v.mid(4);
        if (!plainName(spec.name))
            return bad(
                QCoreApplication::translate("orvelo::SourceSpec", "«%1» no es iio:NOMBRE").arg(v));
        return good(spec);
    }
    if (v.startsWith(u"file:")) {
        spec.kind = SourceKind::File;
        spec.path = v.mid(5);
        // Only the leading slash is checked here; the file itself is not looked at until a read.
        if (!spec.path.startsWith(u'/'))
            return bad(QCoreApplication::translate("orvelo::SourceSpec",
                                                   "«%1»: el archivo necesita una ruta absoluta")
                           .arg(v));
        return good(spec);
    }
    if (v.startsWith(u"modbus-rtu:")) {
        spec.kind = SourceKind::ModbusRtu;
        spec.path = v.mid(11);
        if (spec.path.isEmpty())
            return bad(
                QCoreApplication::translate("orvelo::SourceSpec", "«%1» no nombra un puerto serie")
                    .arg(v));
        return good(spec);
    }
    if (v.startsWith(u"modbus-tcp://")) {
        const QUrl url(v, QUrl::StrictMode);
        spec.kind = SourceKind::ModbusTcp;
        spec.host = url.host();
        // A missing port means 502. An explicit :0 gives 0 and is refused below, and a port above
        // 65535 makes the URL invalid under StrictMode.
        const int port = url.port(kModbusTcpDefaultPort);
        // A path (even a lone trailing slash), a query, a fragment or user info each get the value
        // refused, so only the scheme, host and port can remain.
        if (!url.isValid() || spec.host.isEmpty() || port < 1 || !url.path().isEmpty() ||
            url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
            return bad(QCoreApplication::translate("orvelo::SourceSpec",
                                                   "«%1» no es modbus-tcp://HOST:PUERTO")
                           .arg(v));
        spec.port = static_cast<quint16>(port);
        return good(spec);
    }
    return bad(
        QCoreApplication::translate("orvelo::SourceSpec", "fuente de temperatura desconocida: «%1»")
            .arg(v));
}

QString sourceSpecText(const SourceSpec &spec) {
    switch (spec.kind) {
    case SourceKind::Simulated:
        return QStringLiteral("simulated");
    case SourceKind::Hwmon:
        return QStringLiteral("hwmon:%1/%2").arg(spec.name, spec.input);
    case SourceKind::W1:
        return QStringLiteral("w1:") + spec.name;
    case SourceKind::Iio:
        return QStringLiteral("iio:") + spec.name;
    case SourceKind::CardAdc:
        return QStringLiteral("card:adc");
    case SourceKind::ModbusTcp: {
        QUrl url;
        url.setScheme(QStringLiteral("modbus-tcp"));
        url.setHost(spec.host);
        url.setPort(spec.port);
        return url.toString();
    }
    case SourceKind::ModbusRtu:
        return QStringLiteral("modbus-rtu:") + spec.path;
    case SourceKind::File:
        return QStringLiteral("file:") + spec.path;
    case SourceKind::Enclosure:
        return QStringLiteral("enclosure");
    }
    // Reached only by a kind value outside the enumerators.
    return {};
}

} // namespace orvelo
