#include "common/jsonobject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace orvelo {

namespace {

// A string token, quotes included, as the text it stands for.
QString decoded(QByteArrayView token) {
    if (!token.contains('\\'))
        return QString::fromUtf8(token.sliced(1, token.size() - 2));
    const QByteArray array = '[' + token.toByteArray() + ']';
    return QJsonDocument::fromJson(array).array().at(0).toString();
}

// The first key the top-level object gives twice, if any. `text` has been read as one JSON
// object already, so only strings and nesting need following here.
std::optional<QString> repeatedKey(QByteArrayView text) {
    QSet<QString> seen;
    int depth = -1; // 0 inside the top-level object
    bool keyNext = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            qsizetype end = i + 1;
            while (end < text.size() && text[end] != '"')
                end += text[end] == '\\' ? 2 : 1;
            if (depth == 0 && keyNext) {
                const QString key = decoded(text.sliced(i, end - i + 1));
                if (seen.contains(key))
                    return key;
                seen.insert(key);
                keyNext = false;
            }
            i = end;
        } else if (c == '{' || c == '[') {
            if (++depth == 0)
                keyNext = true;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 0) {
            keyNext = true;
        }
    }
    return std::nullopt;
}

} // namespace

JsonObjectRead readJsonObject(QByteArrayView bytes, qsizetype maxBytes) {
    JsonObjectRead read;
    if (bytes.size() > maxBytes) {
        read.fault = JsonObjectRead::Fault::TooLong;
        return read;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError) {
        read.fault = JsonObjectRead::Fault::NotJson;
        read.detail = error.errorString();
    } else if (!doc.isObject()) {
        read.fault = JsonObjectRead::Fault::NotObject;
    } else if (const std::optional<QString> key = repeatedKey(bytes)) {
        read.fault = JsonObjectRead::Fault::RepeatedKey;
        read.detail = *key;
    } else {
        read.object = doc.object();
    }
    return read;
}

} // namespace orvelo
