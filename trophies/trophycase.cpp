/*
 * Builds the fixed-size trophy window from one tested set of awards and writes the award lines
 * beside the badges. RunTrophyCase checks for an open league, then constructs the dialog, whose
 * constructor tests the awards once into m_awards. AddBadge and WriteAwardLines both read that
 * array and place things through BadgeLeft and BadgeTop, so a badge and its lines stay together.
 * The lines are drawn on the surface, while the badges and the Close button are child widgets on
 * top of it.
 */
#include "trophies/trophycase.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "app/centreddialog.h"
#include "app/mainwindow.h"
#include "app/prompter.h"
#include "app/recordtext.h"
#include "app/twips.h"
#include "app/views.h"
#include "charts/drawingsurface.h"
#include "charts/textplacement.h"
#include "core/store.h"
#include "trophies/badgepictures.h"

namespace pv {
namespace {

// The window's inside, twips: the third column's lines need room to the
// right of its badges, and the last row of badges ends at 5730.
constexpr int ClientWidth = 9000;
// The last row starts at 90 + 630 * 8 = 5130 and is 600 high, so it ends at 5730 and leaves 90
// twips free below, as above the first row.
constexpr int ClientHeight = 5820;

constexpr int PictureInset = 30;
constexpr int PictureWidth = 1050;
constexpr int PictureHeight = 525;
constexpr int LinesGap = 60;  // from a badge's right edge to its lines
constexpr int LinesFont = 15;

// "&Close" sits in the third column's free rows, level with the last row.
constexpr int CloseLeft = 5640;
constexpr int CloseWidth = 1215;
constexpr int CloseHeight = 375;

const QColor LightGrey(0xC0, 0xC0, 0xC0);

QRect PixelRect(int left, int top, int width, int height)
{
    return {TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height)};
}

// "Pnl150Game" -> "pic150Game".
QString PictureName(const AwardRule& rule) { return QStringLiteral("pic") + QString::fromLatin1(rule.panel).mid(3); }

class frmTrophyCase final : public CentredDialog {
public:
    explicit frmTrophyCase(frmMain& window);

private:
    void AddBadge(WindowSurface& surface, const Award& award);

    // Const because the badges and every later redraw must show the same results.
    const std::array<Award, AwardCount> m_awards;
};

frmTrophyCase::frmTrophyCase(frmMain& window)
    : CentredDialog(&window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_awards(TrophyCase(CurrentLeague.league))
{
    setObjectName(QStringLiteral("frmTrophyCase"));
    setWindowTitle(QStringLiteral("Trophy Case"));
    const QRect inside = PixelRect(0, 0, ClientWidth, ClientHeight);
    setFixedSize(inside.size());

    auto* surface = new WindowSurface(this);
    surface->setObjectName(QStringLiteral("picTrophyCase"));
    surface->setGeometry(inside);
    surface->SetBackColor(LightGrey);
    for (const Award& award : m_awards) AddBadge(*surface, award);

    auto* close = new QPushButton(QStringLiteral("&Close"), surface);
    close->setObjectName(QStringLiteral("buttClose"));
    // (600 - 375) / 2 is 112 in integer division, so the button starts at 5130 + 112 = 5242,
    // centred on the last row.
    close->setGeometry(PixelRect(CloseLeft, BadgeTop(9) + (BadgeHeight - CloseHeight) / 2, CloseWidth, CloseHeight));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // The surface keeps its picture; writing it again after a resize keeps
    // the lines whole whatever size the window system gives it.
    surface->SetRedraw([this](WindowSurface& s) { WriteAwardLines(s, m_awards); });
    surface->Redraw();
}

void frmTrophyCase::AddBadge(WindowSurface& surface, const Award& award)
{
    const AwardRule& rule = *award.rule;
    auto* panel = new QFrame(&surface);
    panel->setObjectName(QString::fromLatin1(rule.panel));
    panel->setFrameStyle(QFrame::Panel | (award.received ? QFrame::Raised : QFrame::Sunken));
    panel->setLineWidth(2);
    panel->setGeometry(PixelRect(BadgeLeft(rule.column), BadgeTop(rule.row), BadgeWidth, BadgeHeight));

    auto* picture = new QLabel(panel);
    picture->setObjectName(PictureName(rule));
    picture->setGeometry(PixelRect(PictureInset, PictureInset, PictureWidth, PictureHeight));
    // The size comes from the geometry just set, so the label must be placed before its picture is
    // drawn.
    picture->setPixmap(BadgePicture(rule, picture->size(), picture->devicePixelRatioF()));
}

}  // namespace

// A column outside 1..3 falls back to the first column's 60 rather than reading past the table.
int BadgeLeft(int column)
{
    constexpr int Lefts[] = {60, 2850, 5640};
    return column >= 1 && column <= 3 ? Lefts[column - 1] : Lefts[0];
}

int BadgeTop(int row) { return 90 + 630 * (row - 1); }

void WriteAwardLines(DrawingSurface& surface, const std::array<Award, AwardCount>& awards)
{
    for (const Award& award : awards) {
        // For column 1 this is 60 + 1125 + 60 = 1245 twips, which leaves 1605 up to the second
        // column's badges at 2850.
        const int x = BadgeLeft(award.rule->column) + BadgeWidth + LinesGap;
        const int top = BadgeTop(award.rule->row);
        for (const BadgeLine& line : award.lines) PrintAt(surface, LinesFont, x, top + line.offset, Text(line.text));
    }
}

void RunTrophyCase(frmMain& window)
{
    if (CurrentLeague.recordNumber <= 0) return;
    frmTrophyCase trophies(window);
    CurrentPrompter().showModal(trophies);
}

void InstallTrophyCase(frmMain& window)
{
    const QPointer<frmMain> w(&window);
    InstallView(View::TrophyCase, [w] {
        if (w) RunTrophyCase(*w);
    });
}

}  // namespace pv
