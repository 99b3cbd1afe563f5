// talvor-sensors: lists the temperature inputs this machine has, one reading each, and the
// sensor/source value that selects each. It only reads the sysfs files of those inputs.
#include "common/commandline.h"
#include "common/filekind.h"
#include "common/language.h"
#include "common/output.h"
#include "common/settings.h"
#include "sensor/sensorreader.h"
#include "sensor/sysfssources.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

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
    // First, as it opens nothing: a translator can then give the command line's texts too.
    QCoreApplication app(argc, argv);
    settings::useProgram(settings::kController);
    useLanguage();
    CommandLine commandLine(
        QStringLiteral("talvor-sensors"),
        QCoreApplication::translate("orvelo::talvorsensors",
                                    "uso: talvor-sensors [--sysfs-root carpeta]"),
        QCoreApplication::translate(
            "orvelo::talvorsensors",
            "Muestra los sensores de temperatura de este equipo (hwmon, 1-Wire, IIO)\n"
            "con una lectura de cada uno y el valor de sensor/source que lo elige."));
    const QCommandLineOption rootOption(
        QStringLiteral("sysfs-root"),
        QCoreApplication::translate(
            "orvelo::talvorsensors",
            "Carpeta que contiene sys/ (por omisión /), como sensor/sysfs_root."),
        //: the value of --sysfs-root, as the usage line names it
        QCoreApplication::translate("orvelo::talvorsensors", "carpeta"), QStringLiteral("/"));
    commandLine.addOption(rootOption);
    if (const std::optional<int> status = commandLine.parse(argc, argv))
        return *status;
    const QString root = commandLine.value(rootOption);
    // A root that is not there would list no sensor, as if the machine had none.
    struct stat st {};
    if (::stat(QFile::encodeName(root).constData(), &st) != 0) {
        const int error = errno;
        return commandLine.refuse(
            QStringLiteral("--sysfs-root %1: %2").arg(root, systemReason(error)));
    }
    if (!S_ISDIR(st.st_mode))
        return commandLine.refuse(QCoreApplication::translate("orvelo::talvorsensors",
                                                              "--sysfs-root %1: no es una carpeta")
                                      .arg(root));

    const QList<FoundSensor> found = findSensors(root);
    if (found.isEmpty()) {
        printOut(QCoreApplication::translate("orvelo::talvorsensors",
                                             "No se encontró ningún sensor de temperatura bajo %1.")
                     .arg(root) +
                 u'\n');
    } else {
        printOut(
            QCoreApplication::translate("orvelo::talvorsensors", "Sensores de temperatura bajo %1:")
                .arg(root) +
            u'\n');
        QString group;
        for (const FoundSensor &s : found) {
            if (s.group != group) {
                group = s.group;
                printOut(u'\n' + group + u'\n');
            }
            QString line = QStringLiteral("  sensor/source=") + s.spec.text;
            if (!s.label.isEmpty())
                line += QStringLiteral("  ") +
                        QCoreApplication::translate("orvelo::talvorsensors", "«%1»").arg(s.label);
            if (!s.problem.isEmpty()) {
                line += QStringLiteral("  ") +
                        QCoreApplication::translate("orvelo::talvorsensors", "no utilizable: %1")
                            .arg(s.problem);
            } else {
                const ReadResult r = blockingReadFor(s.spec, root)();
                line +=
                    QStringLiteral("  ") +
                    (r.good() ? celsiusText(*r.celsius)
                              : QCoreApplication::translate("orvelo::talvorsensors", "falla: %1")
                                    .arg(r.reason));
            }
            printOut(printable(line) + u'\n');
        }
    }
    printOut(u'\n' +
             QCoreApplication::translate(
                 "orvelo::talvorsensors",
                 "Se escribe en ~/.config/Orvelo/talvor.ini, sección [sensor], clave source. Otras "
                 "fuentes:\n"
                 "  file:/RUTA (un número en °C), card:adc (puerto A de la tarjeta),\n"
                 "  modbus-tcp://EQUIPO:502, modbus-rtu:/dev/ttyUSB0 (con las claves "
                 "sensor/modbus/*),\n"
                 "  enclosure (un recinto simulado que sigue las salidas, con las claves "
                 "sensor/enclosure/*).") +
             u'\n');
    return outputExitStatus(QStringLiteral("talvor-sensors"), 0);
}
