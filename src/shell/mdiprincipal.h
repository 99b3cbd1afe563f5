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

    // Run by the shell once it has wired the signals below: shows the control window and the
    // login window again, and starts the clock.
    void MDIForm_Load();

signals:
    // The shell's registry opens these; this window cannot see them.
    void controlRequested();
    void infoRequested();
    void bitacoraRequested();
    void aboutRequested();
    void loginRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Timer1_Timer();
};

} // namespace orvelo
