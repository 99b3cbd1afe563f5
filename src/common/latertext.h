#pragma once

#include <QString>

#include <functional>

namespace orvelo {

// A text made when it is read rather than when it is given: the card and its settings are
// read before the application object exists, and with it the translator that gives the words,
// so what they have to say is put into words only when it is shown.
class LaterText {
public:
    LaterText() = default;
    explicit LaterText(std::function<QString()> make) : m_make(std::move(make)) {}

    // No text at all (not one that would come out empty).
    bool isEmpty() const { return !m_make; }
    QString text() const { return m_make ? m_make() : QString(); }
    operator QString() const { return text(); }

private:
    std::function<QString()> m_make;
};

} // namespace orvelo
