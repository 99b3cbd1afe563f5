#include "frmsegundo.h"

namespace orvelo {

frmSegundo::frmSegundo(QWidget *parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Orvelo Info..."));
    setWindowIcon(QIcon(QStringLiteral(":/orvelo/icon.svg")));
}

} // namespace orvelo
