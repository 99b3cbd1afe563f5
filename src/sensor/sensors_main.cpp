// talvor-sensors: lists the temperature inputs this machine has, one reading each, and the
// sensor/source value that selects each. It only reads the sysfs files of those inputs.
#include "common/commandline.h"
#include "sensor/sensorreader.h"
#include "sensor/sysfssources.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace orvelo;

namespace {

// What a chip or a file says goes to a terminal: control and format characters (escape
// sequences, a carriage return, a direction override) become "?" so that they cannot change
// what the rest of the screen shows.
QString printable(QString text) {
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u'?';
    return text;
}

} // namespace

int main(int argc, char *argv[]) {
    CommandLine commandLine(
        QStringLiteral("talvor-sensors"),
        QStringLiteral("uso: talvor-sensors [--sysfs-root carpeta]"),
        QStringLiteral("Muestra los sensores de temperatura de este equipo (hwmon, 1-Wire, IIO)\n"
                       "con una lectura de cada uno y el valor de sensor/source que lo elige."));
    const QCommandLineOption rootOption(
        QStringLiteral("sysfs-root"),
        QStringLiteral("Carpeta que contiene sys/ (por omisión /), como sensor/sysfs_root."),
        QStringLiteral("carpeta"), QStringLiteral("/"));
    commandLine.addOption(rootOption);
    if (const std::optional<int> status = commandLine.parse(argc, argv))
        return *status;
    if (!commandLine.positionalArguments().isEmpty())
        return commandLine.refuse(
            QStringLiteral("argumento de más: %1").arg(commandLine.positionalArguments().first()));
    QCoreApplication app(argc, argv);
    const QString root = commandLine.value(rootOption);

    QTextStream out(stdout);
    const QList<FoundSensor> found = findSensors(root);
    if (found.isEmpty()) {
        out << QStringLiteral("No se encontró ningún sensor de temperatura bajo %1.\n").arg(root);
    } else {
        out << QStringLiteral("Sensores de temperatura bajo %1:\n").arg(root);
        QString group;
        for (const FoundSensor &s : found) {
            if (s.group != group) {
                group = s.group;
                out << u'\n' << group << u'\n';
            }
            QString line = QStringLiteral("  sensor/source=") + s.spec.text;
            if (!s.label.isEmpty())
                line += QStringLiteral("  «%1»").arg(s.label);
            if (!s.problem.isEmpty()) {
                line += QStringLiteral("  no utilizable: ") + s.problem;
            } else {
                const ReadResult r = blockingReadFor(s.spec, root)();
                line += QStringLiteral("  ") +
                        (r.good() ? celsiusText(*r.celsius) : QStringLiteral("falla: ") + r.reason);
            }
            out << printable(line) << u'\n';
        }
    }
    out << QStringLiteral(
        "\nSe escribe en ~/.config/Orvelo/talvor.ini, sección [sensor], clave source. Otras "
        "fuentes:\n"
        "  file:/RUTA (un número en °C), card:adc (puerto A de la tarjeta),\n"
        "  modbus-tcp://EQUIPO:502, modbus-rtu:/dev/ttyUSB0 (con las claves sensor/modbus/*).\n");
    return 0;
}
