#pragma once

#include <QWidget>

namespace orvelo {

// The about screen.
class frmAbout : public QWidget {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);
};

} // namespace orvelo
