#pragma once

#include <QMessageBox>

namespace orvelo {

// A message box that blocks nothing: the event loop, the control cycle and the other windows
// keep running. Qt::WindowModal holds only the parent window's input until it is answered.
// The box has the title "Orvelo" and one OK button, is found by its object name (tests) and
// deletes itself when closed. A parent not on screen yet (still being built) gets the box
// from the event loop, so that it comes up over the windows opened in the same turn.
QMessageBox *showNotice(QWidget *parent, QMessageBox::Icon icon, const QString &name,
                        const QString &text, Qt::WindowModality modality = Qt::NonModal);

} // namespace orvelo
