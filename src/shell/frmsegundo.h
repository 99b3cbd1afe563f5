#pragma once

#include "shell/collapsiblescreen.h"

class QLabel;
class QTextEdit;

namespace orvelo {

class ClickableImage;
class PictureBox;

// The information screen: opens short; "Clic Aquí" makes it tall and fills txtInfo.
class frmSegundo : public CollapsibleScreen {
    Q_OBJECT
public:
    static constexpr int kCollapsedTwips = 6120;
    static constexpr int kExpandedTwips = 8136;

    explicit frmSegundo(QWidget *parent = nullptr);

    QLabel *Label1;
    PictureBox *Picture1;
    PictureBox *Picture2;
    PictureBox *Picture3;
    PictureBox *Picture4;
    QLabel *Label2;
    QLabel *Label3;
    ClickableImage *lblClic;
    QTextEdit *txtInfo;
    PictureBox *Image1;

private:
    void Form_Load();
    void lblClic_Click();
};

} // namespace orvelo
