#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace orvelo {

// The controller's main window: menus, branding and a clock. Closing it is the exit.
class MDIPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIPrincipal(QWidget *parent = nullptr);

    QWidget *Picture1;
    QLabel *Picture2;
    QLabel *lblHora;
    QLabel *lblWeb;
    QLabel *Label1;
    QTimer *Timer1;

    QMenu *mnuFormularios;
    QAction *mnuFormularios_Primero;
    QAction *mnuFormularios_Segundo;
    QAction *mnuFormularios_Guion;
    QAction *mnuFormularios_Salir;
    QMenu *mnuBitacora;
    QAction *mnuBitacora_Bitacora;
    QMenu *mnuHelp;
    QAction *mnuHelp_About;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void MDIForm_Load();
    void Timer1_Timer();
};

} // namespace orvelo
