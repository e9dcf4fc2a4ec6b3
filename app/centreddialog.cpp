/*
 * Centres a dialog anew at each show event, after QDialog's own handling has run.
 */
#include "app/centreddialog.h"

#include <QShowEvent>

#include "app/twips.h"

namespace pv {

CentredDialog::CentredDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void CentredDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    CentreOnScreen(this);
}

}  // namespace pv
