#pragma once

#include <QTimer>
#include <QWidget>

namespace orvelo {

// A screen that is either short or tall. Its heights are outer heights in twips, frame
// included; everything else on it is laid out in twips too, so the controls and the fonts
// keep their proportions at any logical DPI.
//
// Controls that only the tall state shows go into expandedArea(), which sits right below
// the client area of the short state; the keyboard passes over them while they are out of
// sight. Esc closes the screen.
class CollapsibleScreen : public QWidget {
    Q_OBJECT
public:
    CollapsibleScreen(int widthTwips, int collapsedTwips, int expandedTwips,
                      QWidget *parent = nullptr);

    // Sets the outer height, frame included.
    void setOuterHeightTwips(int twips);
    int outerHeightTwips() const { return m_heightTwips; }

    int pixels(int twips) const;
    QRect twipsRect(int left, int top, int width, int height) const;

protected:
    QWidget *expandedArea() const { return m_expanded; }

    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int frameHeight() const;
    void applyOuterHeight();

    int m_widthTwips;
    int m_collapsedTwips;
    int m_expandedTwips;
    int m_heightTwips;
    int m_appliedFrame = -1;
    bool m_centred = false;
    QTimer m_frameWatch;
    int m_frameChecks = 0;
    QWidget *m_expanded;
};

} // namespace orvelo
