#include "reports/printpreview.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/prompter.h"
#include "app/twips.h"
#include "charts/drawingsurface.h"

namespace pv {

namespace {

// A letter page shown whole at a readable size, twips.
constexpr int PreviewWidth = 9000;
constexpr int PreviewHeight = 11000;

class frmPrintPreview : public QDialog {
public:
    frmPrintPreview(const DocumentRoutine& document, QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
          m_printer(QPrinter::HighResolution)
    {
        setObjectName(QStringLiteral("frmPrintPreview"));
        setWindowTitle(QStringLiteral("Print Preview"));

        auto* preview = m_preview = new QPrintPreviewWidget(&m_printer, this);
        preview->setObjectName(QStringLiteral("picPreview"));
        // The routine draws on the preview printer exactly as it will on the
        // chosen one; a failure cannot happen there, and the pages drawn
        // before it would still show.
        connect(preview, &QPrintPreviewWidget::paintRequested, this, [document](QPrinter* printer) {
            PrinterSurface surface(*printer);
            if (document) document(surface);
            surface.EndDoc();
        });
        preview->setZoomMode(QPrintPreviewWidget::FitInView);
        preview->updatePreview();

        auto* print = new QPushButton(QStringLiteral("&Print"));
        print->setObjectName(QStringLiteral("btnPrint"));
        print->setDefault(true);
        auto* close = new QPushButton(QStringLiteral("&Close"));
        close->setObjectName(QStringLiteral("btnClose"));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(print);
        buttons->addWidget(close);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(preview, 1);
        layout->addLayout(buttons);

        connect(print, &QPushButton::clicked, this, &QDialog::accept);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        resize(TwipsToPixelsX(PreviewWidth), TwipsToPixelsY(PreviewHeight));
    }

    // The preview goes before the printer it draws on.
    ~frmPrintPreview() override { delete m_preview; }

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        CentreOnScreen(this);
    }

private:
    QPrinter m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
};

}  // namespace

bool ShowPrintPreview(const DocumentRoutine& document)
{
    frmPrintPreview window(document, QApplication::activeWindow());
    return CurrentPrompter().showModal(window) == QDialog::Accepted;
}

}  // namespace pv
