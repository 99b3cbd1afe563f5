#pragma once

#include <QString>
#include <QTranslator>

// Puts braces round every text it is asked for: a text worded before it was installed, or not
// through it at all, shows without them.
class BracingTranslator : public QTranslator {
public:
    QString translate(const char *, const char *source, const char *, int) const override {
        return u'{' + QString::fromUtf8(source) + u'}';
    }
    bool isEmpty() const override { return false; }
};
