/*
 * Gives Qt's accessibility layer interfaces for the shell's own widgets through a factory that Qt
 * consults with each object's class name. shellAccessible maps the namespace-qualified class names
 * to wrappers: the set-point bar as a slider valued in degrees, caption labels and status lines as
 * read-only text, clickable images as buttons with a press action, picture boxes as graphics, and
 * the trend chart as a chart. For any other name it returns nullptr, leaving the object to Qt's
 * other factories and defaults. installShellAccessibles registers the factory once per process.
 */
#include "shell/accessibles.h"

#include "common/statusline.h"
#include "shell/captionlabel.h"
#include "shell/clickableimage.h"
#include "shell/frmprimero.h"
#include "shell/picturebox.h"
#include "shell/setpointbar.h"
#include "shell/setpointscale.h"
#include "trend/trendchart.h"

#include <QAccessibleWidget>

namespace orvelo {

namespace {

// A set point in degrees, not in the bar's positions.
class SetPointBarAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SetPointBarAccessible(SetPointBar *bar)
        : QAccessibleWidget(bar, QAccessible::Slider) {}

    // Assistive clients reach the value interface only through interface_cast, so without this
    // case the slider would expose no value.
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return SetPointBar::tr("%1 °C").arg(bar()->celsius());
        return QAccessibleWidget::text(t);
    }

    // Values are read and set in °C through the bar itself, so its own conversion to positions
    // applies.
    QVariant currentValue() const override { return bar()->celsius(); }
    void setCurrentValue(const QVariant &value) override { bar()->setCelsius(value.toDouble()); }
    // The range comes from converting the bar's scroll ends, and the step from the gap between
    // positions 0 and 1, so all three follow setPointFromPosition.
    QVariant maximumValue() const override { return setPointFromPosition(kScrollMax); }
    QVariant minimumValue() const override { return setPointFromPosition(kScrollMin); }
    QVariant minimumStepSize() const override {
        return setPointFromPosition(1) - setPointFromPosition(0);
    }

private:
    SetPointBar *bar() const { return static_cast<SetPointBar *>(widget()); }
};

// A value box or a status line: read-only text, what it shows now (a status line's whole text,
// also where the line is too short for it). Its name, when it has one, says what the value is.
class LiveTextAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LiveTextAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // A label without an accessible name is named by its current text.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? current() : name;
        }
        if (t == QAccessible::Value)
            return current();
        return QAccessibleWidget::text(t);
    }

    // Offsets out of range are clamped: an end below 0 or past the text means the text's end, and
    // the start is held between 0 and the end; for "23.4", text(2, 99) gives ".4".
    QString text(int startOffset, int endOffset) const override {
        const QString all = current();
        if (endOffset < 0 || endOffset > all.size())
            endOffset = static_cast<int>(all.size());
        startOffset = std::clamp(startOffset, 0, endOffset);
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(current().size()); }

    // Nothing to select, no caret, no layout of its own to report.
    void selection(int, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // Reports an empty attribute run at the offset itself.
    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    // Anything that is not a StatusLine is taken to be a QLabel; that holds because the factory
    // builds this interface only for CaptionLabel and StatusLine.
    QString current() const {
        if (const auto *line = qobject_cast<const StatusLine *>(widget()))
            return line->status();
        // The reading's leading blanks only place it in its box.
        return static_cast<const QLabel *>(widget())->text().trimmed();
    }
};

// A picture or a caption that opens a screen when clicked.
class ClickableAccessible final : public QAccessibleWidget {
public:
    explicit ClickableAccessible(ClickableImage *image)
        : QAccessibleWidget(image, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        // Without an accessible name, the label's text names the button.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    // The press action is listed first, ahead of the inherited actions.
    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override {
        // The press action calls the image's own click(); other names go to the base class.
        if (name == pressAction())
            static_cast<ClickableImage *>(widget())->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

// The trend chart. On the control window its description is the window's: the last value
// charted and the band, which the chart alone does not know.
class ChartAccessible final : public QAccessibleWidget {
public:
    explicit ChartAccessible(TrendChart *chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

    // The window's description is used only when the chart sits in a frmPrimero; anywhere else the
    // widget's default description applies.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description)
            if (const auto *window = qobject_cast<const frmPrimero *>(widget()->window()))
                return window->chartDescription();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *shellAccessible(const QString &className, QObject *object) {
    // Null and non-widget objects are turned away before the static_casts below, which assume a
    // widget.
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("orvelo::SetPointBar"))
        return new SetPointBarAccessible(static_cast<SetPointBar *>(object));
    if (className == QLatin1String("orvelo::CaptionLabel") ||
        className == QLatin1String("orvelo::StatusLine"))
        return new LiveTextAccessible(static_cast<QLabel *>(object));
    if (className == QLatin1String("orvelo::ClickableImage"))
        return new ClickableAccessible(static_cast<ClickableImage *>(object));
    // A picture box needs no text or actions of its own, so the stock widget interface with the
    // Graphic role is enough.
    if (className == QLatin1String("orvelo::PictureBox"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    if (className == QLatin1String("orvelo::TrendChart"))
        return new ChartAccessible(static_cast<TrendChart *>(object));
    return nullptr;
}

} // namespace

void installShellAccessibles() {
    // A function-local static is initialised once, even with concurrent callers, so the factory is
    // installed only on the first call.
    static const bool installed = [] {
        QAccessible::installFactory(&shellAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace orvelo
