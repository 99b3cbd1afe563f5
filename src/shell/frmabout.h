#pragma once

#include "shell/collapsiblescreen.h"
#include "shell/screentexts.h"

class QLabel;
class QPushButton;
class QTextEdit;

namespace orvelo {

class PictureBox;

// The about screen: opens short; a course button makes it tall and shows that course's
// team in txtAlumnos; "<<" makes it short again.
class frmAbout : public CollapsibleScreen {
    Q_OBJECT
public:
    static constexpr int kCollapsedTwips = 2856;
    static constexpr int kExpandedTwips = 5136;

    explicit frmAbout(QWidget *parent = nullptr);

    PictureBox *Picture1; // the large picture, top left
    PictureBox *Image1;
    PictureBox *Image2;
    QLabel *lblInstituto;
    QLabel *lblVersion;
    QLabel *lblInfo;
    QPushButton *cmdProgra;
    QPushButton *cmdMicros;
    QPushButton *cmdIndustrial;
    QLabel *lblAny;
    QPushButton *cmdVisible;
    QTextEdit *txtAlumnos;

private:
    void Form_Load();
    void cmdProgra_Click();
    void cmdMicros_Click();
    void cmdIndustrial_Click();
    void cmdVisible_Click();
    void showTeam(Course course);
};

} // namespace orvelo
