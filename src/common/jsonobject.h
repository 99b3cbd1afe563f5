#pragma once

#include <QByteArrayView>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace orvelo {

// A JSON object from bytes anyone may have sent (a socket's peer, a broker): at most maxBytes,
// one object, each of its keys once. QJsonDocument alone keeps the last of a repeated key
// without a word, so {"min":20,"min":-100} would read as -100.
struct JsonObjectRead {
    enum class Fault { None, TooLong, NotJson, NotObject, RepeatedKey };
    std::optional<QJsonObject> object; // only with Fault::None
    Fault fault = Fault::None;
    QString detail; // NotJson: the parser's reason; RepeatedKey: the key
};
JsonObjectRead readJsonObject(QByteArrayView bytes, qsizetype maxBytes);

} // namespace orvelo
