/*
 * Builds a fixed-size about box afresh for each call and hands it to the current prompter to show
 * modally. The Close button ends it through accept, and the result is not used.
 */
#include "app/about.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/centreddialog.h"
#include "app/icons.h"
#include "app/prompter.h"

namespace pv {
namespace {

const QString VersionLine = QStringLiteral("The League Bowler's Record Keeper v5.0");

class frmAbout : public CentredDialog {
public:
    // Customising the hints and asking only for a title leaves out the system menu and close
    // button, so Close or Escape ends the dialog.
    explicit frmAbout(QWidget* parent)
        : CentredDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("frmAbout"));
        setWindowTitle(QStringLiteral("About Pinvale 95"));

        auto* picture = new QLabel;
        picture->setObjectName(QStringLiteral("picProduct"));
        picture->setPixmap(ProductPicture(340, 170));
        picture->setFrameShape(QFrame::Panel);
        picture->setFrameShadow(QFrame::Sunken);

        auto* version = new QLabel(VersionLine);
        version->setObjectName(QStringLiteral("lblVersion"));
        version->setAlignment(Qt::AlignCenter);
        QFont bold = version->font();
        bold.setBold(true);
        version->setFont(bold);

        auto* close = new QPushButton(QStringLiteral("&Close"));
        close->setObjectName(QStringLiteral("btnClose"));
        close->setDefault(true);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(close);
        buttons->addStretch();

        // The widgets made above have no parent yet; adding them to this layout makes the dialog
        // own and delete them.
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(picture, 0, Qt::AlignHCenter);
        layout->addSpacing(4);
        layout->addWidget(version);
        layout->addSpacing(4);
        layout->addLayout(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);

        connect(close, &QPushButton::clicked, this, &QDialog::accept);
    }
};

}  // namespace

void ShowAboutBox()
{
    // The parent is null when no window of the program is active.
    frmAbout dialog(QApplication::activeWindow());
    CurrentPrompter().showModal(dialog);
}

}  // namespace pv
