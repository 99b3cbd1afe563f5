#pragma once

#include <QWidget>

namespace orvelo {

// The information screen.
class frmSegundo : public QWidget {
    Q_OBJECT
public:
    explicit frmSegundo(QWidget *parent = nullptr);
};

} // namespace orvelo
