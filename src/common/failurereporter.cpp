/*
 * Keeps a status text and a failing flag; statusChanged fires only for a new text, and failed only
 * on the first fail() since construction or the last recover().
 */
#include "common/failurereporter.h"

namespace orvelo {

void FailureReporter::fail(const QString &status, const QString &message) {
    setStatus(status);
    if (m_failing)
        return;
    m_failing = true;
    emit failed(message);
}

void FailureReporter::recover(const QString &status) {
    m_failing = false;
    setStatus(status);
}

void FailureReporter::setStatus(const QString &text) {
    if (text == m_status)
        return;
    m_status = text;
    emit statusChanged(m_status);
}

} // namespace orvelo
