#include "shiftlog/shiftreport.h"

#include "common/foldersync.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

namespace orvelo {

namespace {

const QString crlf = QStringLiteral("\r\n");

QString shiftText(Shift shift) {
    switch (shift) {
    case Shift::Primer:
        return QStringLiteral("Primer Turno");
    case Shift::Segundo:
        return QStringLiteral("Segundo Turno");
    case Shift::Tercer:
        return QStringLiteral("Tercer Turno");
    case Shift::Extra:
        return QStringLiteral("Turno Extra");
    case Shift::None:
        break;
    }
    return {};
}

// The code page's byte for one character (a surrogate pair counts as one), or "?".
char windows1252Byte(QStringView character) {
    const char16_t c = character.front().unicode();
    // Latin-1 outside 0x80..0x9F is the same in Windows-1252.
    if (character.size() == 1 && (c < 0x80 || (c >= 0xA0 && c <= 0xFF)))
        return static_cast<char>(c);
    // A fresh encoder each time: a lone surrogate must not leave state for the next one.
    QStringEncoder encoder("windows-1252");
    const QByteArray bytes = encoder.encode(character);
    // The encoder writes 0x1A (SUB) for what the code page lacks.
    if (bytes.size() != 1 || bytes.front() == '\x1a')
        return '?';
    return bytes.front();
}

} // namespace

QString appendLine(const QString &text, const QString &line) {
    return text + crlf + line;
}

QString assembleReport(const QString &text, const QString &dateText, const QString &timeText,
                       Shift shift, Problems problems) {
    QString report = QStringLiteral("Reporte.txt   ") + text;
    report = appendLine(report, QString());
    report = appendLine(report, QString());
    report = appendLine(report, QStringLiteral("Reporte generado (fecha):      ") + dateText +
                                    QStringLiteral("     Hora:     ") + timeText);
    report = appendLine(report, crlf);
    report = appendLine(report, QString());
    report += shiftText(shift);
    if (problems.testFlag(Problem::Ventilador))
        report += QStringLiteral("\tProblema con Ventilador");
    if (problems.testFlag(Problem::Calentador))
        report += QStringLiteral("\tProblema con Calentador");
    if (problems.testFlag(Problem::Sistema))
        report += QStringLiteral("\tProblema con Sistema");
    if (problems.testFlag(Problem::Otro))
        report += QStringLiteral("\tOtro tipo de Problema");
    return appendLine(report, QStringLiteral("--------------------------------------------- FIN "
                                             "---------------------------------------------"));
}

QByteArray reportFileBytes(const QString &report) {
    const QString text = report + crlf;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        bytes.append(windows1252Byte(QStringView(text).mid(i, length)));
        i += length - 1;
    }
    return bytes;
}

QString writeReport(const QString &path, const QString &report) {
    // QSaveFile renames over the earlier report only once the new one is complete; the folder
    // is synced after it, which QSaveFile does not do.
    FolderSync folder(QFile::encodeName(path));
    if (!folder.problem().isEmpty())
        return folder.problem();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = reportFileBytes(report);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return folder.sync();
}

} // namespace orvelo
