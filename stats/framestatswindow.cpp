/*
 * Puts the open league's frame figures in a modal dialog that shows one choice at a time.
 * RunFrameStatistics reads the stored frames, works the statistics out of them and moves them into
 * the dialog, which keeps them unchanged, together with the list of choices made from them, until
 * it closes. The drop-down's index is the only state that changes. Both the drawing and the print
 * button ask Chosen() for it at the moment they run, so the page shows what the window shows.
 */
#include "stats/framestatswindow.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/busynotice.h"
#include "app/centreddialog.h"
#include "app/errors.h"
#include "app/mainwindow.h"
#include "app/objectnames.h"
#include "app/prompter.h"
#include "app/recordtext.h"
#include "app/twips.h"
#include "charts/drawingsurface.h"
#include "core/extradb.h"
#include "core/frames.h"
#include "core/store.h"
#include "reports/framestatspage.h"

namespace pv {
namespace {

constexpr int SurfaceMargin = 120;  // twips around the figures

const QString ReadFailure = QStringLiteral("The frames of the league could not be read.");
const QString ReadFailureTitle = QString::fromLatin1(DatafileErrorTitle);

class frmStatsFrames final : public CentredDialog {
public:
    frmStatsFrames(QWidget& owner, FrameStatistics statistics);

private:
    const FrameChoice& Chosen() const;

    const FrameStatistics m_statistics;
    // Made from m_statistics in the initialiser list, so it must stay declared after it: members
    // are initialised in the order of their declaration.
    const std::vector<FrameChoice> m_choices;
    QComboBox* m_selection = nullptr;
    WindowSurface* m_surface = nullptr;
};

frmStatsFrames::frmStatsFrames(QWidget& owner, FrameStatistics statistics)
    : CentredDialog(&owner,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_statistics(std::move(statistics)),
      m_choices(FrameChoicesOf(m_statistics))
{
    setObjectName(QStringLiteral("frmStatsFrames"));
    setWindowTitle(QStringLiteral("Frame Statistics"));

    m_selection = new QComboBox;
    m_selection->setObjectName(QStringLiteral("CboFrameSelection"));
    for (const FrameChoice& c : m_choices) m_selection->addItem(Text(c.label));
    m_selection->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* caption = new QLabel(QStringLiteral("&Show figures for:"));
    caption->setBuddy(m_selection);
    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(m_selection);
    top->addStretch();

    // As tall as the tallest choice needs, so that the window keeps its size.
    int height = 0;
    // With the margins the surface is 240 twips higher than the tallest choice: figures 3000 twips
    // high give a surface of 3240.
    for (const FrameChoice& c : m_choices) height = std::max(height, FrameFiguresHeightOf(*c.figures));
    m_surface = new WindowSurface;
    m_surface->setObjectName(QStringLiteral("PicFrameStats"));
    m_surface->SetBackColor(palette().window().color());
    m_surface->setFixedSize(TwipsToPixelsX(FrameFiguresWidth + 2 * SurfaceMargin),
                            TwipsToPixelsY(height + 2 * SurfaceMargin));
    m_surface->SetRedraw([this](WindowSurface& s) {
        DrawFrameFigures(s, ChartDevice::Window, *Chosen().figures, SurfaceMargin, SurfaceMargin, false);
    });
    // Connected only after the list is filled and m_surface exists: the first addItem already
    // changes the index, from -1 to 0, and the slot would then use a null surface.
    connect(m_selection, &QComboBox::currentIndexChanged, this, [this] { m_surface->Redraw(); });

    auto* print = new QPushButton(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("buttPrint"));
    auto* close = new QPushButton(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("buttClose"));
    // Without this the print button would become the default one on taking the focus, and Enter
    // would print instead of closing.
    for (QPushButton* b : {print, close}) b->setAutoDefault(false);
    close->setDefault(true);
    connect(print, &QPushButton::clicked, this, [this] { PrintFrameStatistics(Chosen()); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_surface);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

const FrameChoice& frmStatsFrames::Chosen() const
{
    // An index of -1, which a combo box gives when nothing is selected, becomes 0, the first
    // choice. The list must hold at least one choice, or the bounds cross.
    const int i = m_selection->currentIndex();
    return m_choices[std::size_t(std::clamp(i, 0, int(m_choices.size()) - 1))];
}

}  // namespace

void RunFrameStatistics(frmMain& window)
{
    if (CurrentLeague.recordNumber <= 0) return;
    const League& lg = CurrentLeague.league;
    FrameStatistics statistics;
    {
        // The block ends the busy pointer before the modal window opens; the raw frames go with
        // it, since only the statistics are needed from there on.
        const BusyPointer busy;
        std::vector<GameFrames> frames;
        if (ReportFailure(StoredFramesOf(lg, frames), ReadFailureTitle, ReadFailure)) return;
        statistics = FrameStatisticsOf(lg, frames);
    }
    const std::unique_ptr<QDialog> dialog = MakeFrameStatisticsWindow(window, std::move(statistics));
    CurrentPrompter().showModal(*dialog);
}

std::unique_ptr<QDialog> MakeFrameStatisticsWindow(QWidget& owner, FrameStatistics statistics)
{
    return std::make_unique<frmStatsFrames>(owner, std::move(statistics));
}

void InstallFrameStatistics(frmMain& window)
{
    // The action may be triggered for as long as the window lives; the guarded pointer is null
    // once it is gone.
    const QPointer<frmMain> w(&window);
    QObject::connect(window.Action(QLatin1String(mnuStatsFrames)), &QAction::triggered, &window, [w] {
        if (w) RunFrameStatistics(*w);
    });
}

}  // namespace pv
