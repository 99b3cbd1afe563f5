#pragma once

#include <QLabel>

namespace orvelo {

// One line of status text that never widens its window: where the line is too short for
// the text, the text is cut in the middle, as both ends carry the meaning (which port;
// what happens next), and the whole text is in the tooltip. The text can be selected with
// the mouse (to copy a path or a reason).
class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget *parent = nullptr);

    // The whole text; text() is the part shown.
    QString status() const { return m_status; }
    void setStatus(const QString &status);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void fit();

    QString m_status;
};

} // namespace orvelo
