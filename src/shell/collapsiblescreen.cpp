#include "shell/collapsiblescreen.h"

#include "resources/fonts.h"
#include "shell/screentexts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace orvelo {

namespace {

// Space between the short state's bottom edge and the first control shown only when tall.
constexpr int kExpandedGapTwips = 120;

// How long after showing, and how often, the frame is looked for.
constexpr int kFrameWaitMs = 3000;
constexpr int kFrameWatchMs = 50;

} // namespace

CollapsibleScreen::CollapsibleScreen(int widthTwips, int collapsedTwips, int expandedTwips,
                                     QWidget *parent)
    : QWidget(parent), m_widthTwips(widthTwips), m_collapsedTwips(collapsedTwips),
      m_expandedTwips(expandedTwips), m_heightTwips(collapsedTwips), m_expanded(new QWidget(this)) {
    m_frameWatch.setInterval(kFrameWatchMs);
    connect(&m_frameWatch, &QTimer::timeout, this, [this] {
        if (frameHeight() != m_appliedFrame)
            applyOuterHeight();
        if (++m_frameChecks * kFrameWatchMs >= kFrameWaitMs)
            m_frameWatch.stop();
    });
    setFont(designFont(QStringLiteral("MS Sans Serif"), 9));
    resize(pixels(m_widthTwips), pixels(m_collapsedTwips));
}

int CollapsibleScreen::pixels(int twips) const {
    return twipsToPixels(twips, logicalDpiY());
}

QRect CollapsibleScreen::twipsRect(int left, int top, int width, int height) const {
    return QRect(pixels(left), pixels(top), pixels(width), pixels(height));
}

int CollapsibleScreen::frameHeight() const {
    // The window's own margins: QWidget::frameGeometry() may still give the frame it saw before
    // the window manager's arrived.
    if (const QWindow *window = windowHandle()) {
        const QMargins margins = window->frameMargins();
        return margins.top() + margins.bottom();
    }
    return frameGeometry().height() - height();
}

void CollapsibleScreen::setOuterHeightTwips(int twips) {
    m_heightTwips = twips;
    applyOuterHeight();
}

void CollapsibleScreen::applyOuterHeight() {
    const int frame = frameHeight();
    m_appliedFrame = frame;
    resize(width(), pixels(m_heightTwips) - frame);

    // Right below what the short state shows, down to the bottom of the tall state.
    int top = pixels(m_collapsedTwips) - frame + pixels(kExpandedGapTwips);
    // At a fractional scale a widget that starts inside a device pixel loses its last row
    // and column; move down to the next whole device pixel.
    const qreal ratio = devicePixelRatioF();
    for (int step = 0; step < 8 && !qFuzzyIsNull(std::remainder(top * ratio, 1.0)); ++step)
        ++top;
    m_expanded->setGeometry(0, top, pixels(m_widthTwips), pixels(m_expandedTwips) - frame - top);
}

void CollapsibleScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The window manager frames the window some time after it shows, and no event need say so
    // (a window put back where it was gets no move): look again for a while.
    m_frameChecks = 0;
    m_frameWatch.start();
    if (!m_centred) {
        m_centred = true;
        if (const QScreen *s = screen()) {
            QRect outer = frameGeometry();
            outer.moveCenter(s->availableGeometry().center());
            move(outer.topLeft());
        }
    }
}

bool CollapsibleScreen::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::WindowActivate:
        // The window manager adds its frame some time after the window shows, and no event
        // says so; the outer height must still come out right, so the client area gives
        // way to the frame as soon as the frame is seen.
        if (isVisible() && frameHeight() != m_appliedFrame)
            applyOuterHeight();
        break;
    case QEvent::Paint:
        // Not while painting: after it.
        if (frameHeight() != m_appliedFrame)
            QMetaObject::invokeMethod(this, &CollapsibleScreen::applyOuterHeight,
                                      Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void CollapsibleScreen::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CollapsibleScreen::focusNextPrevChild(bool next) {
    // The chain as Qt walks it, less the controls below the short state's bottom edge: the
    // focus must not go where the operator cannot see it.
    QWidget *from = focusWidget() ? focusWidget() : this;
    QWidget *w = from;
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        const bool candidate = w != this && w->window() == this && w->isVisibleTo(this) &&
                               w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                               !w->focusProxy();
        if (candidate && rect().intersects(QRect(w->mapTo(this, QPoint(0, 0)), w->size()))) {
            setAttribute(Qt::WA_KeyboardFocusChange);
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (w != from);
    return false;
}

} // namespace orvelo
