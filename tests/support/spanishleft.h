#pragma once

// What a window still says in Spanish when the program runs in English: every text a person
// sees or a screen reader reads (captions, labels, buttons, tooltips, menus, table headers and
// cells, accessible names, descriptions and values), split into words and held against the
// words of the catalogue's Spanish texts that no English translation uses. A text that never
// went through the translation is caught as long as it shares a word with one that did.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTextEdit>
#include <QWidget>
#include <QXmlStreamReader>

namespace spanishleft {

inline QStringList wordsOf(const QString &text) {
    static const QRegularExpression notLetters(QStringLiteral("[^\\p{L}]+"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QStringList words;
    for (const QString &word :
         QString(text).remove(tags).remove(QLatin1Char('&')).split(notLetters, Qt::SkipEmptyParts))
        if (word.size() >= 3) // "de", "la", "en", "no": too short to tell the languages apart
            words << word.toLower();
    return words;
}

// Words of the sources' texts that no translation in the catalogue at path uses.
inline QSet<QString> spanishOnlyWords(const QString &catalogue) {
    QFile file(catalogue);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(catalogue));
    QXmlStreamReader xml(&file);
    QSet<QString> source;
    QSet<QString> translated;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source"))
            for (const QString &w : wordsOf(xml.readElementText()))
                source.insert(w);
        else if (xml.name() == QLatin1String("translation"))
            for (const QString &w : wordsOf(xml.readElementText()))
                translated.insert(w);
    }
    return source - translated;
}

inline void addAccessible(QAccessibleInterface *node, QStringList &texts, int depth = 0) {
    if (!node || !node->isValid() || depth > 64)
        return;
    for (QAccessible::Text kind :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help})
        texts << node->text(kind);
    if (QAccessibleTextInterface *text = node->textInterface())
        texts << text->text(0, text->characterCount());
    for (int i = 0; i < node->childCount(); ++i)
        addAccessible(node->child(i), texts, depth + 1);
}

inline void addActions(const QList<QAction *> &actions, QStringList &texts) {
    for (const QAction *action : actions) {
        texts << action->text() << action->toolTip() << action->statusTip();
        if (action->menu())
            addActions(action->menu()->actions(), texts);
    }
}

// Every text of the window and its children.
inline QStringList textsOf(QWidget *window) {
    QStringList texts{window->windowTitle()};
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        texts << w->toolTip() << w->statusTip() << w->whatsThis() << w->accessibleName()
              << w->accessibleDescription();
        addActions(w->actions(), texts);
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            texts << edit->text() << edit->placeholderText();
        else if (auto *box = qobject_cast<QTextEdit *>(w))
            texts << box->toPlainText() << box->placeholderText();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            texts << plain->toPlainText() << plain->placeholderText();
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            texts << group->title();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
            const QAbstractItemModel *model = view->model();
            for (int c = 0; c < model->columnCount(); ++c)
                texts << model->headerData(c, Qt::Horizontal).toString()
                      << model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
            for (int r = 0; r < std::min(model->rowCount(), 50); ++r)
                for (int c = 0; c < model->columnCount(); ++c)
                    texts << model->index(r, c).data().toString()
                          << model->index(r, c).data(Qt::ToolTipRole).toString();
        }
    }
    addAccessible(QAccessible::queryAccessibleInterface(window), texts);
    texts.removeAll(QString());
    return texts;
}

// The texts of window that hold a Spanish-only word of the catalogue, each with the word.
inline QStringList left(QWidget *window, const QSet<QString> &spanishOnly) {
    QStringList found;
    for (const QString &text : textsOf(window))
        for (const QString &word : wordsOf(text))
            if (spanishOnly.contains(word)) {
                found << QStringLiteral("%1: «%2» in «%3»")
                             .arg(window->metaObject()->className(), word, text.left(200));
                break;
            }
    found.removeDuplicates();
    return found;
}

} // namespace spanishleft
