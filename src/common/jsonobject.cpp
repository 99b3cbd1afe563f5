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

// How many members the top-level object of `text` has: its colons outside strings and nested
// values. `text` has been read as one JSON object already.
qsizetype memberCount(QByteArrayView text) {
    qsizetype colons = 0;
    int depth = -1; // 0 inside the top-level object
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case '"':
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
            break;
        case '{':
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            --depth;
            break;
        case ':':
            colons += depth == 0 ? 1 : 0;
            break;
        default:
            break;
        }
    }
    return colons;
}

} // namespace

JsonObjectRead readJsonObject(QByteArrayView bytes, qsizetype maxBytes) {
    JsonObjectRead read;
    if (bytes.size() > maxBytes) {
        read.fault = JsonObjectRead::Fault::TooLong;
        return read;
    }
    QJsonParseError error{};
    // Read where the bytes lie: the document keeps copies of what it needs.
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), bytes.size()), &error);
    if (error.error != QJsonParseError::NoError) {
        read.fault = JsonObjectRead::Fault::NotJson;
        read.detail = error.errorString();
    } else if (!doc.isObject()) {
        read.fault = JsonObjectRead::Fault::NotObject;
    } else if (QJsonObject object = doc.object(); object.size() != memberCount(bytes)) {
        // The parser keeps one of a repeated key, so fewer keys than members. Counting is
        // cheap; naming the key is done only for a refusal.
        read.fault = JsonObjectRead::Fault::RepeatedKey;
        read.detail = repeatedKey(bytes).value_or(QString());
    } else {
        read.object = std::move(object);
    }
    return read;
}

} // namespace orvelo
