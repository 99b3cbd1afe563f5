#include "controllerstyle.h"

#include "artwork.h"

#include <QApplication>
#include <QProxyStyle>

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
};

} // namespace

void useControllerStyle() {
    QApplication::setStyle(new ControllerStyle); // the application takes it
}

} // namespace orvelo
