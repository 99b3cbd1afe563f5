/*
 * Builds a one-button message box that deletes itself and shows it at once, or from the event loop
 * when the parent is null or hidden.
 */
#include "common/notice.h"

#include <QTimer>

namespace orvelo {

QMessageBox *showNotice(QWidget *parent, QMessageBox::Icon icon, const QString &name,
                        const QString &text, Qt::WindowModality modality) {
    auto *box = new QMessageBox(icon, QStringLiteral("Orvelo"), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(name);
    box->setWindowModality(modality);
    const auto bringUp = [box] {
        box->show();
        box->raise();
        box->activateWindow();
    };
    // The single shot is bound to the box, so it is dropped if the box is deleted first.
    if (parent && parent->isVisible())
        bringUp();
    else
        QTimer::singleShot(0, box, bringUp);
    return box;
}

} // namespace orvelo
