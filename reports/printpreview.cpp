#include "reports/printpreview.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/centreddialog.h"
#include "app/prompter.h"
#include "charts/drawingsurface.h"

namespace pv {

namespace {

// The window takes most of the screen's height, so that the page shown
// whole is as large as it can be, and is as wide as a portrait page needs.
constexpr double ScreenShare = 0.9;
constexpr double WidthPerHeight = 0.85;  // a Letter or A4 page and the window's margins

QSize PreviewSize(const QWidget* near)
{
    const QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    if (!screen) return {600, 740};
    const QRect room = screen->availableGeometry();
    const int height = int(room.height() * ScreenShare);
    const int width = std::min(int(height * WidthPerHeight), int(room.width() * ScreenShare));
    return {width, height};
}

class frmPrintPreview : public CentredDialog {
public:
    frmPrintPreview(const DocumentRoutine& document, QWidget* parent)
        : CentredDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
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
        // Lines of the page come out thinner than a screen pixel at this
        // size: smoothed, they show as grey lines and keep their dashes.
        if (auto* view = preview->findChild<QGraphicsView*>())
            view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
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
        resize(PreviewSize(parent));
    }

    // The preview goes before the printer it draws on.
    ~frmPrintPreview() override { delete m_preview; }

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
