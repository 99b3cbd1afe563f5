#include "controllerstyle.h"

#include "artwork.h"
#include "framepixels.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <qdrawutil.h>

namespace orvelo {

namespace {

class ControllerStyle final : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option,
                       const QWidget *widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton) {
            QIcon made;
            for (int side : {16, 32})
                made.addPixmap(
                    svgPixmap(QStringLiteral(":/orvelo/extension.svg"), {side, side}, 1.0));
            return made;
        }
        return QProxyStyle::standardIcon(icon, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*'; // the login's password shows as asterisks
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override {
        if (element == PE_FrameGroupBox && baseStyle()->name() == QLatin1String("fusion")) {
            // Fusion's frame: its nine-patch bitmap below the title, decoded at build time
            // (reading the PNG here maps the PNG decoder, or every image plugin with it).
            static const QPixmap frame = QPixmap::fromImage(
                QImage(reinterpret_cast<const uchar *>(groupboxframe::kPixels),
                       groupboxframe::kWidth, groupboxframe::kHeight, groupboxframe::kWidth * 4,
                       QImage::Format_ARGB32_Premultiplied));
            if (!frame.isNull()) {
                const auto *box = qobject_cast<const QGroupBox *>(widget);
                const bool titled = !box || box->isCheckable() || !box->title().isEmpty();
                constexpr int kGap = 3;
                const int top =
                    kGap + (titled
                                ? std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                           option->fontMetrics.height())
                                : 0);
                qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0),
                                  QMargins(6, 6, 6, 6), frame);
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

QStyle *makeControllerStyle() {
    return new ControllerStyle;
}

void useControllerStyle() {
    QApplication::setStyle(makeControllerStyle()); // the application takes it
}

} // namespace orvelo
