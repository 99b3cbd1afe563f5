#include "history/historyexport.h"
#include "history/historyoptions.h"
#include "history/historywindow.h"
#include "history/pathbytes.h"

#include "common/filekind.h"
#include "common/language.h"
#include "common/settings.h"
#include "resources/fonts.h"
#include "resources/icon.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

void say(const QString &text) {
    std::fputs(qPrintable(text), stderr);
}

// Prints on standard output; 0, or 1 with the reason on standard error when it could not be
// written (a full disk, a closed pipe): the exit says whether the text arrived.
int print(const QByteArray &text) {
    if (std::fputs(text.constData(), stdout) >= 0 && std::fflush(stdout) == 0 &&
        !std::ferror(stdout))
        return 0;
    const int error = errno;
    say(QStringLiteral("orvelo-historia: no se puede escribir en la salida estándar: %1\n")
            .arg(orvelo::systemReason(error)));
    return 1;
}

// Whether `refusal` refuses an output; the first it refuses is said with its option.
bool saidRefusal(const orvelo::history::HistoryOptions &options,
                 const std::function<QString(const QByteArray &)> &refusal) {
    for (const auto &[option, path] :
         {std::pair{"--export-png", options.pngPath}, std::pair{"--export-csv", options.csvPath}}) {
        if (path.isEmpty())
            continue;
        if (const QString reason = refusal(path); !reason.isEmpty()) {
            say(QStringLiteral("orvelo-historia: %1 %2: %3\n")
                    .arg(QLatin1StringView(option), QFile::decodeName(path), reason));
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[]) {
    using namespace orvelo;
    using namespace orvelo::history;
    // As bytes: a folder's name that is not UTF-8 would not survive a QString.
    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i)
        arguments += QByteArray(argv[i]);
    // Read before the application exists (--help needs no display), so that what is said
    // until then has no translation to go through.
    const HistoryOptions options =
        parseHistoryOptions(arguments, QDateTime::currentSecsSinceEpoch());
    // A mistake is said even where help is asked for too, as the other programs do.
    if (!options.error.isEmpty()) {
        say(QStringLiteral("orvelo-historia: %1\n\n%2").arg(options.error, historyUsage()));
        return 2;
    }
    if (options.help)
        return print(historyUsage().toLocal8Bit());
    if (options.version)
        return print("orvelo-historia " ORVELO_VERSION "\n");
    // Before anything is read: only a regular file or nothing is replaced, and never one file
    // by both outputs.
    if (saidRefusal(options, outputRefusal))
        return 2;
    if (!options.pngPath.isEmpty() && !options.csvPath.isEmpty() &&
        sameFile(options.pngPath, options.csvPath)) {
        say(QStringLiteral("orvelo-historia: --export-png y --export-csv no pueden ir al mismo "
                           "archivo (%1 y %2).\n")
                .arg(QFile::decodeName(options.pngPath), QFile::decodeName(options.csvPath)));
        return 2;
    }
    // A scheduled export runs without a display.
    if (options.exporting() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    settings::useProgram(QLatin1StringView("orvelo-historia"));
    useLanguage();
    useDesignApplicationFont();
    QApplication::setApplicationDisplayName(QStringLiteral("Orvelo"));
    QApplication::setWindowIcon(orveloIcon());
    const QByteArray folder = options.folder.isEmpty()
                                  ? QFile::encodeName(settings::datalog::controllerFolder())
                                  : options.folder;

    if (!options.exporting()) {
        HistoryWindow window(folder, options.range, !options.rangeGiven);
        window.show();
        return QApplication::exec();
    }

    // The logs being read are never written over, however the output is spelt.
    if (saidRefusal(options,
                    [&folder](const QByteArray &path) { return readFolderRefusal(path, folder); }))
        return 2;
    if (!isFolder(folder)) {
        say(QCoreApplication::translate(
                "orvelo::history::Main",
                "orvelo-historia: la carpeta %1 no existe o no es una carpeta.\n")
                .arg(QFile::decodeName(folder)));
        return 1;
    }
    HistoryStore store;
    store.setFolder(folder);
    store.cover(options.range.from, options.range.to, QDateTime::currentSecsSinceEpoch());
    for (const QString &e : store.errors())
        say(QCoreApplication::translate("orvelo::history::Main",
                                        "orvelo-historia: no se puede leer %1\n")
                .arg(e));
    const HistoryStore::Counts counts = store.counts(options.range.from, options.range.to);
    if (counts.files == 0)
        say(QCoreApplication::translate(
                "orvelo::history::Main",
                "orvelo-historia: aviso: ningún registro diario de %1 cae en el "
                "intervalo; se exporta vacío.\n")
                .arg(QFile::decodeName(folder)));
    const auto damaged = store.unreadableFiles(options.range.from, options.range.to);
    for (const auto &[path, lines] : damaged)
        say(lines == 1
                ? QCoreApplication::translate(
                      "orvelo::history::Main",
                      "orvelo-historia: aviso: %1: 1 línea ilegible omitida.\n")
                      .arg(path)
                : QCoreApplication::translate("orvelo::history::Main",
                                              "orvelo-historia: aviso: %1: %2 líneas ilegibles "
                                              "omitidas.\n")
                      .arg(path)
                      .arg(lines));
    if (damaged.size() > 1)
        say(QCoreApplication::translate("orvelo::history::Main",
                                        "orvelo-historia: aviso: %1 líneas ilegibles omitidas.\n")
                .arg(counts.unreadable));
    // What could be read is still exported, but a scheduled job must not take a report with a
    // day missing for a whole one.
    int status = store.errors().isEmpty() ? 0 : 1;
    const auto report = [&status](const QString &error, const QByteArray &path) {
        if (error.isEmpty()) {
            say(QCoreApplication::translate("orvelo::history::Main",
                                            "orvelo-historia: escrito %1\n")
                    .arg(QFile::decodeName(path)));
        } else {
            say(QStringLiteral("orvelo-historia: %1\n").arg(error));
            status = 1;
        }
    };
    if (!options.pngPath.isEmpty())
        report(exportPng(store, options.range, options.size, options.pngPath), options.pngPath);
    if (!options.csvPath.isEmpty())
        report(exportCsv(store, options.range, options.csvPath), options.csvPath);
    return status;
}
