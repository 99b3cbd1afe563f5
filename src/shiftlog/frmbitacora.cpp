#include "frmbitacora.h"

namespace orvelo {

frmBitacora::frmBitacora(QWidget *parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Bitácora"));
    setWindowIcon(QIcon(QStringLiteral(":/orvelo/icon.svg")));
}

} // namespace orvelo
