#pragma once

#include "history/historychart.h"

#include <QWidget>

namespace orvelo::history {

// The chart on screen: the wheel zooms about the pointer, a drag pans, a drag with Shift (or
// with the right button) picks a span to zoom to, and the pointer's column is read out. From
// the keyboard (keysText): + and - zoom about the middle, the arrows pan, Home and End ask
// for the range chosen and for the present. Its accessible description is the range shown.
class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(const HistoryStore *store, QWidget *parent = nullptr);

    void setRange(const TimeRange &range);
    TimeRange range() const { return m_range; }
    QRect plot() const;
    // The keys, for the operator: a line for each (a tooltip) or one sentence (read out).
    enum class KeysLayout { Lines, Sentence };
    static QString keysText(KeysLayout layout);

    // A key's zoom step (the wheel's per notch) and an arrow's pan, as a share of the range.
    static constexpr double kZoomStep = 0.8;
    static constexpr int kPanDivisions = 10;

signals:
    // The operator zoomed or panned: the window reads what the new range needs.
    void rangeRequested(const orvelo::history::TimeRange &range);
    // Home: the range last chosen, before any zoom or pan. End: the present, followed.
    void chosenRangeRequested();
    void presentRequested();
    void readout(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    enum class Drag { None, Pan, Span };
    void moveCursor(int x);
    void describe();

    const HistoryStore *m_store;
    TimeRange m_range;
    int m_cursor = -1;
    Drag m_drag = Drag::None;
    int m_pressX = 0;
    int m_dragX = 0;
    TimeRange m_pressRange;
};

} // namespace orvelo::history
