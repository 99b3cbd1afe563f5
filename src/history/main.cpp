#include "history/historyexport.h"
#include "history/historyoptions.h"
#include "history/historywindow.h"

#include "common/qttexts.h"
#include "common/settings.h"
#include "resources/fonts.h"
#include "resources/icon.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>

#include <cstdio>

namespace {

void say(const QString &text) {
    std::fputs(qPrintable(text), stderr);
}

} // namespace

int main(int argc, char *argv[]) {
    using namespace orvelo;
    using namespace orvelo::history;
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments += QString::fromLocal8Bit(argv[i]);
    const HistoryOptions options =
        parseHistoryOptions(arguments, QDateTime::currentSecsSinceEpoch());
    if (options.help) {
        std::fputs(qPrintable(historyUsage()), stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        say(QStringLiteral("orvelo-historia: %1\n\n%2").arg(options.error, historyUsage()));
        return 2;
    }
    // A scheduled export runs without a display.
    if (options.exporting() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    useSpanishQtTexts();
    useDesignApplicationFont();
    settings::useProgram(QLatin1StringView("orvelo-historia"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvelo"));
    QApplication::setWindowIcon(orveloIcon());
    const QString folder =
        options.folder.isEmpty() ? settings::datalog::controllerFolder() : options.folder;

    if (!options.exporting()) {
        HistoryWindow window(folder, options.range, !options.rangeGiven);
        window.show();
        return QApplication::exec();
    }

    if (!QFileInfo(folder).isDir()) {
        say(QStringLiteral("orvelo-historia: la carpeta %1 no existe o no es una carpeta.\n")
                .arg(folder));
        return 1;
    }
    HistoryStore store;
    store.setFolder(folder);
    store.cover(options.range.from, options.range.to, QDateTime::currentSecsSinceEpoch());
    for (const QString &e : store.errors())
        say(QStringLiteral("orvelo-historia: no se puede leer %1\n").arg(e));
    const HistoryStore::Counts counts = store.counts(options.range.from, options.range.to);
    if (counts.files == 0)
        say(QStringLiteral("orvelo-historia: aviso: ningún registro diario de %1 cae en el "
                           "intervalo; se exporta vacío.\n")
                .arg(folder));
    if (counts.unreadable > 0)
        say(QStringLiteral("orvelo-historia: aviso: %1 líneas ilegibles omitidas.\n")
                .arg(counts.unreadable));
    // What could be read is still exported, but a scheduled job must not take a report with a
    // day missing for a whole one.
    int status = store.errors().isEmpty() ? 0 : 1;
    const auto report = [&status](const QString &error, const QString &path) {
        if (error.isEmpty()) {
            say(QStringLiteral("orvelo-historia: escrito %1\n").arg(path));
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
