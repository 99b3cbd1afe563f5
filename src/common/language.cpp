#include "common/language.h"

#include "common/settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orvelo {

namespace {

QString inUse = QString(settings::ui::kSpanish);

// Installs the catalogue at folder/name_language.qm; false when there is none.
bool install(const QString &name, const QString &language, const QString &folder) {
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(language), name, QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace

QString resolveLanguage(const QString &setting, const QStringList &desktopLanguages) {
    if (setting != settings::ui::kSystem)
        return setting == settings::ui::kEnglish ? QString(settings::ui::kEnglish)
                                                 : QString(settings::ui::kSpanish);
    for (const QString &wanted : desktopLanguages) {
        const QString language = wanted.section(QLatin1Char('-'), 0, 0).toLower();
        if (language == settings::ui::kSpanish || language == settings::ui::kEnglish)
            return language;
    }
    return QString(settings::ui::kSpanish);
}

void useLanguage() {
    inUse = resolveLanguage(settings::ui::language(), QLocale::system().uiLanguages());
    // Both catalogues come from fixed places: ours is built into the program, Qt's is in the
    // folder fixed when Qt was built. Nothing the user chose is loaded.
    if (inUse == settings::ui::kEnglish) {
        // Spanish is the source language: only English needs a catalogue, and Qt's own texts
        // are English already.
        install(QStringLiteral("orvelo"), inUse, QStringLiteral(":/i18n"));
        return;
    }
    // Qt's own texts are those of windows; they stay English where the Qt translations package
    // is not installed.
    if (QCoreApplication::instance()->inherits("QApplication"))
        install(QStringLiteral("qtbase"), inUse,
                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QString languageInUse() {
    return inUse;
}

} // namespace orvelo
