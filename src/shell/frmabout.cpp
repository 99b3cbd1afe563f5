#include "frmabout.h"

namespace orvelo {

frmAbout::frmAbout(QWidget *parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("About Orvelo"));
    setWindowIcon(QIcon(QStringLiteral(":/orvelo/icon.svg")));
}

} // namespace orvelo
