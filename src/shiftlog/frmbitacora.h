#pragma once

#include <QWidget>

namespace orvelo {

// The shift log window.
class frmBitacora : public QWidget {
    Q_OBJECT
public:
    explicit frmBitacora(QWidget *parent = nullptr);
};

} // namespace orvelo
