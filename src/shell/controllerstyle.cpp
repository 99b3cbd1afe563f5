/*
 * Supplies a proxy style that overrides one icon and one hint and passes every other query to the
 * platform's style. makeControllerStyle() builds it, and useControllerStyle() installs it for the
 * whole application.
 */
#include "shell/controllerstyle.h"

#include "resources/artwork.h"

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
            // Both sizes are rendered at a device pixel ratio of 1, so the icon holds a 16 and a
            // 32 pixel pixmap, and Qt picks between them by the size asked for.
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
};

} // namespace

QStyle *makeControllerStyle() {
    return new ControllerStyle;
}

void useControllerStyle() {
    QApplication::setStyle(makeControllerStyle()); // the application takes it
}

} // namespace orvelo
