#pragma once

// CentredDialog: a modal window that places itself in the middle of the
// screen each time it is shown (CentreOnScreen), as every modal window of
// the program does when it opens. Derive from it instead of QDialog; the
// constructor takes QDialog's parent and window flags.

#include <QDialog>

class QShowEvent;

namespace pv {

class CentredDialog : public QDialog {
public:
    explicit CentredDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace pv
