#pragma once

// The programs' settings: the only code that touches QSettings. Library modules read none;
// the shell and the main()s read them here and hand devices, paths and options in.
//
// Every key is declared once, in the table at the top of settings.cpp (see KeySpec). One section
// per settings group, in the same order in settings.cpp. Tests set values with write() and
// remove().

#include "common/latertext.h"

#include <QAnyStringView>
#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <span>

namespace orvelo::settings {

// --- program identity -------------------------------------------------------------------

inline constexpr QLatin1StringView kOrganisation{"Orvelo"};
inline constexpr QLatin1StringView kController{"talvor"};
inline constexpr QLatin1StringView kMonitor{"miravel"};

// Organisation "Orvelo", the application name (kController, kMonitor, or a test's own): the
// settings are the one INI file ~/.config/Orvelo/<application>.ini (under $XDG_CONFIG_HOME when
// set), the system file <system folder>/Orvelo/<application>.ini, and the data folder
// ~/.local/share/Orvelo/<application>. Call once, before or after the application object
// exists (talvor reads its card before it creates one).
void useProgram(QLatin1StringView application);

// talvord: as useProgram, but the settings are the INI file at path, whatever its name, and
// nothing else is read or written; it is also the program's system file (see
// io::useSystemFileOnly). Call once, before any reader.
void useFile(QLatin1StringView application, const QString &path);
inline constexpr QLatin1StringView kService{"talvord"};
inline constexpr QLatin1StringView kServiceConfig{"/etc/orvelo/talvord.ini"};

// The program's settings file (absolute): the user's, or the one useFile named.
QString fileName();

// Picks up what another process (talvor-passwd) wrote to the file.
void reload();

// Empty when the program's file is a file that can be read, or does not exist; else why it
// cannot be read (its settings, accounts included, are then unknown: the program must say so,
// not use defaults).
QString unreadable();

// Sets or removes one key in the user's file and writes it out (tests, set-up tools).
void write(QAnyStringView key, const QVariant &value);
void remove(QAnyStringView key);

// --- the table of keys ------------------------------------------------------------------------

// Every key the programs read is declared once, in keyTable() (settings.cpp): name, type,
// default, allowed values and what a value that is not allowed does. The readers below take
// their defaults and checks from it; test_settings checks it against the key constants in this
// header and against the README's settings table. A new key is a constant here, a row there and
// a reader; a new group is also a new namespace.
enum class KeyType {
    Text,   // as written (a path, a host, a name ...)
    Flag,   // true or false (also 1 or 0)
    Number, // a decimal number within [min, max]
    Whole,  // a whole number within [min, max]
    Choice, // one of choices
    Group,  // a group of keys ("group/*") or one key per name ("group/<name>"), read as a whole
};
// What a stored value that is not allowed does.
enum class IfBad {
    Fault,   // the reader gives no value: the caller reports a fault that names the key
    Default, // the reader gives the default; badValues() names the key for a status line
};
struct KeySpec {
    QLatin1StringView name;
    KeyType type;
    QLatin1StringView programs; // the programs that read it, ", " between them
    QLatin1StringView fallback; // the default as it would be written; empty: none, or one made
                                // at run time (the reader's comment says which)
    IfBad ifBad = IfBad::Default;
    double min = 0; // Number, Whole
    double max = 0;
    QLatin1StringView choices = {}; // Choice: the allowed values, '|' between them
};
std::span<const KeySpec> keyTable();
// The key's row; a key that has none is a programming error (qFatal).
const KeySpec &keySpec(QLatin1StringView name);
// What is wrong with the key's stored value: empty when it is absent or allowed.
QString badValue(const KeySpec &key);
// One line for each key of this program (one of a row's programs, not part of a name) whose
// stored value is not allowed and gives way to the default, naming the key, the value and the
// default used.
QStringList badValues(QLatin1StringView program);

// --- serial ---------------------------------------------------------------------------------

namespace serial {
inline constexpr QLatin1StringView kDevice{"serial/device"};
// Serial port 1's device; default /dev/ttyS0.
QString device();
} // namespace serial

// --- io: the I/O card ------------------------------------------------------------------------

namespace io {
inline constexpr QLatin1StringView kDevice{"io/device"};
// The port-space file the card is written through; default the simulated card file.
QString device();
// The simulated card: a plain file in the program's data folder.
QString simulatedDevice();
inline constexpr QLatin1StringView kBase{"io/base"};
// The card's base I/O address as written in the file (port A; B, C and control follow);
// default 0x104. The shell parses it and refuses what is not an I/O address.
QString base();
inline constexpr QLatin1StringView kHeartbeat{"io/heartbeat"};
// Toggle bit 7 of port B at every cycle for a watchdog relay; default off.
bool heartbeat();
// From now on device() and base() come from the system-wide file alone (a program that holds
// a capability must not be pointed at other ports by its user's file); false: as before.
void useSystemFileOnly(bool only = true);
// The file device() and base() come from, as the status line names it.
QString sourceFile();
// The same, found now and put into words when read: the card is opened before the translator
// is installed.
LaterText sourceFileLater();
} // namespace io

// --- report: the shift report ---------------------------------------------------------------

namespace report {
inline constexpr QLatin1StringView kPath{"report/path"};
// Default ~/VORN/ESCUELA/Progra2/Avbp/cap23/Reporte.txt.
QString path();
} // namespace report

// --- accounts: user name -> Argon2id hash ------------------------------------------------------

// The user's file holds them with mode 0600. A system-wide file (/etc/xdg/Orvelo/talvor.ini, its
// folder fixed when the program is built, never taken from the environment), written by root
// with mode 0640 and group kSystemGroup, is the only source of accounts once it has an accounts
// group: the user's file then cannot add or override one. A system file that cannot be checked
// (its folder not searchable), is not root's, or that others than root can change, locks every
// account, as does a user's file that cannot be read.
namespace accounts {
inline constexpr QLatin1StringView kGroup{"accounts"};
inline constexpr QLatin1StringView kUserKeys{"accounts/<user>"}; // one key per user
inline constexpr QLatin1StringView kSystemGroup{"orvelo"};

struct Stored {
    QHash<QString, QString> hashes; // empty: no account stored anywhere
    QString file;                   // where they come from
    bool system = false;            // from the system-wide file
    QString error;                  // a file that might hold accounts cannot be used: no account
};
// The accounts in force.
Stored load();
// The user's file's accounts alone.
QHash<QString, QString> hashes();
QString systemFileName();

// Replace the accounts of the user's file (mode 0600, folders made 0700), or of the system
// file (root only; mode 0640, owner root, group kSystemGroup). A file that is a symbolic link
// or not a regular file is refused. Return an error text, empty on success.
QString store(const QHash<QString, QString> &hashes);
QString storeSystem(const QHash<QString, QString> &hashes);

// Tests: the folder that stands for the system folder in this process (nothing outside the
// program's own code can change it).
void useSystemFolder(const QString &folder);
} // namespace accounts

// --- sensor: the temperature source -----------------------------------------------------------

namespace sensor {
inline constexpr QLatin1StringView kSource{"sensor/source"};
inline constexpr QLatin1StringView kStaleSeconds{"sensor/stale_s"};
inline constexpr QLatin1StringView kSysfsRoot{"sensor/sysfs_root"};
inline constexpr QLatin1StringView kAdcMin{"sensor/adc_min"};
inline constexpr QLatin1StringView kAdcMax{"sensor/adc_max"};
inline constexpr QLatin1StringView kModbusGroup{"sensor/modbus"};
inline constexpr QLatin1StringView kModbusKeys{"sensor/modbus/*"};
// Where the temperature comes from; default empty, the simulated draw.
QString source();
// How old a reading may be before the outputs go to 0; default 5 s. Empty when the stored
// value is not a number of seconds from kStaleMin to kStaleMax: a limit too long would let an
// old reading drive the outputs, so the sensor is in fault until it is mended.
inline constexpr double kStaleMin = 1, kStaleMax = 3600;
std::optional<double> staleSeconds();
// The folder holding sys/; default "/".
QString sysfsRoot();
// °C at the card converter's 0 and 255; defaults 0 and 100. Empty when the stored value is
// not a number: a guessed scale would put a wrong temperature on the outputs.
std::optional<double> adcMin();
std::optional<double> adcMax();
// Every key under sensor/modbus/ as written (unit, register, type ...); the sensor module
// reads them with its defaults and refuses what it does not know.
QHash<QString, QString> modbus();
// The simulated enclosure (sensor/source=enclosure): ambient, time constant, how far the heater
// alone would hold it above ambient and the cooler alone below (0: none), dead time, noise,
// the temperature it starts at.
inline constexpr QLatin1StringView kEnclosureAmbient{"sensor/enclosure/ambient_c"};
inline constexpr QLatin1StringView kEnclosureTimeConstant{"sensor/enclosure/time_constant_s"};
inline constexpr QLatin1StringView kEnclosureHeating{"sensor/enclosure/heating_c"};
inline constexpr QLatin1StringView kEnclosureCooling{"sensor/enclosure/cooling_c"};
inline constexpr QLatin1StringView kEnclosureDeadTime{"sensor/enclosure/dead_time_s"};
inline constexpr QLatin1StringView kEnclosureNoise{"sensor/enclosure/noise_c"};
inline constexpr QLatin1StringView kEnclosureStart{"sensor/enclosure/start_c"};
// One of those keys: the default when absent (start_c: ambient_c's value); empty when the
// stored value is not a number within the key's range, so the sensor is in fault naming it.
std::optional<double> enclosure(QLatin1StringView key);
} // namespace sensor

// --- control: the control cycle ----------------------------------------------------------------

namespace control {
inline constexpr QLatin1StringView kHysteresis{"control/hysteresis"};
// °C that an output code holds past its edge; default 0, also for a negative value or one
// that is not a number.
double hysteresis();
inline constexpr QLatin1StringView kService{"control/service"};
// talvor's control window shows talvord's loop instead of running its own; default false.
bool service();
inline constexpr QLatin1StringView kMode{"control/mode"};
inline constexpr QLatin1StringView kBandMode{"band"};
inline constexpr QLatin1StringView kPidMode{"pid"};
// The control law: "band" (the default) or "pid". Empty when the stored value is neither: a
// guessed law would drive the outputs, so they stay 0 until it is mended.
std::optional<QString> mode();
} // namespace control

// --- pid: the PID law's terms (control/mode=pid) ------------------------------------------------

namespace pid {
inline constexpr QLatin1StringView kKp{"pid/kp"};
inline constexpr QLatin1StringView kTiSeconds{"pid/ti_s"};
inline constexpr QLatin1StringView kTdSeconds{"pid/td_s"};
inline constexpr QLatin1StringView kCycleSeconds{"pid/cycle_s"};
// % of output per °C (default 20), integral and derivative times in seconds (defaults 240 and
// 0; 0: none), the time-proportioning window in whole seconds (default 20). Each empty when the
// stored value is not allowed: the outputs stay 0 until it is mended.
std::optional<double> kp();
std::optional<double> tiSeconds();
std::optional<double> tdSeconds();
std::optional<int> cycleSeconds();
} // namespace pid

// --- service: talvord's socket and stored set points -------------------------------------------

namespace service {
inline constexpr QLatin1StringView kSocket{"service/socket"};
inline constexpr QLatin1StringView kStateFile{"service/state_file"};
// Default /run/orvelo/talvord.sock.
QString socket();
// Default /var/lib/orvelo/setpoints.
QString stateFile();
} // namespace service

// --- log: the daily data log ------------------------------------------------------------------

namespace datalog {
inline constexpr QLatin1StringView kEnabled{"log/enabled"};
inline constexpr QLatin1StringView kFolder{"log/folder"};
inline constexpr QLatin1StringView kKeepDays{"log/keep_days"};
// Default true for the controller, false for the monitor (miravel).
bool enabled();
// The program's data folder (~/.local/share/Orvelo/<program>), the default folder.
QString defaultFolder();
QString folder();
// The controller's log folder as talvor.ini sets it, for programs that read its logs
// (orvelo-historia); default the controller's data folder.
QString controllerFolder();
// Days of files kept before today; 0 keeps all. Default 90, also for a value that is no
// whole number of 0 or more, so that a typing error never removes more than the default.
int keepDays();
} // namespace datalog

// --- mqtt: the broker (talvor publishes, miravel follows) --------------------------------------

namespace mqtt {
inline constexpr QLatin1StringView kHost{"mqtt/host"};
inline constexpr QLatin1StringView kPort{"mqtt/port"};
inline constexpr QLatin1StringView kTopic{"mqtt/topic"};
inline constexpr QLatin1StringView kClientId{"mqtt/client_id"};
inline constexpr QLatin1StringView kUsername{"mqtt/username"};
inline constexpr QLatin1StringView kPasswordFile{"mqtt/password_file"};
inline constexpr QLatin1StringView kTls{"mqtt/tls"};
inline constexpr QLatin1StringView kCaFile{"mqtt/cafile"};
inline constexpr QLatin1StringView kDiscovery{"mqtt/discovery"};
inline constexpr QLatin1StringView kDiscoveryPrefix{"mqtt/discovery_prefix"};
inline constexpr QLatin1StringView kAcceptSetPoints{"mqtt/accept_set_points"};
// Empty (the default): no broker.
QString host();
// As written, default "1883"; the caller checks it and names a bad value.
QString port();
// The topic prefix; default "orvelo/<host name>".
QString topic();
// miravel's plant view: the root above every controller's prefix, the same key; default
// "orvelo".
QString plantRoot();
QString clientId();
QString username();
// A file whose first line is the password: no secret in the settings file.
QString passwordFile();
bool tls(); // default false
QString caFile();
// Home Assistant discovery configs from the controller; default false.
bool discovery();
// Default "homeassistant".
QString discoveryPrefix();
// The controller takes set points from <prefix>/set_points/set; default false.
bool acceptSetPoints();
} // namespace mqtt

// --- plant: what miravel's plant view keeps of what peers publish ------------------------------

namespace plant {
inline constexpr QLatin1StringView kMaxNameBytes{"plant/max_name_bytes"};
inline constexpr QLatin1StringView kMaxControllers{"plant/max_controllers"};
inline constexpr QLatin1StringView kForgetMinutes{"plant/forget_minutes"};
// A controller whose name (UTF-8) is longer is not shown; default 256.
int maxNameBytes();
// Controllers shown at most; default 5000.
int maxControllers();
// Minutes without a message after which a controller leaves the table; default 1440 (a day).
int forgetMinutes();
} // namespace plant

// --- source: where miravel's values come from -------------------------------------------------

namespace source {
inline constexpr QLatin1StringView kKind{"source/kind"};
inline constexpr QLatin1StringView kSerial{"serial"};
inline constexpr QLatin1StringView kMqtt{"mqtt"};
inline constexpr QLatin1StringView kPlant{"plant"};
// "serial" (the default), "mqtt" or "plant", as written.
QString kind();
} // namespace source

// --- ui: how the programs speak --------------------------------------------------------------

namespace ui {
inline constexpr QLatin1StringView kLanguage{"ui/language"};
inline constexpr QLatin1StringView kSpanish{"es"};
inline constexpr QLatin1StringView kEnglish{"en"};
inline constexpr QLatin1StringView kSystem{"system"};
// "es" (the default), "en" or "system" (the desktop's language where it is one of those).
QString language();
} // namespace ui

} // namespace orvelo::settings
