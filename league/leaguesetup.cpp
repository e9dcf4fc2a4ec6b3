#include "league/leaguesetup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "app/errors.h"
#include "app/leaguechange.h"
#include "app/mainwindow.h"
#include "app/prompter.h"
#include "app/recordtext.h"
#include "app/twips.h"
#include "app/views.h"
#include "core/extradb.h"
#include "core/formatting.h"
#include "core/frames.h"
#include "core/leaguerules.h"
#include "core/numbers.h"
#include "core/store.h"
#include "league/editleague.h"
#include "league/wizleague.h"

namespace pv {

std::int16_t GoalOf(double number)
{
    return static_cast<std::int16_t>(std::clamp<int>(ToInt16(number), 0, MaxSeasonGoal));
}

float ToFloat32(double number)
{
    // NaN is caught first because std::clamp cannot bring it into a range.
    if (std::isnan(number)) return 0.0f;
    constexpr double Largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(number, -Largest, Largest));
}

std::optional<double> NumberInBox(const QString& text, bool blankIsZero)
{
    if (text.trimmed().isEmpty()) return blankIsZero ? std::optional<double>(0.0) : std::nullopt;
    return ParseNumber(text.toStdString());
}

bool RefuseNumber(const QString& text, const QString& box, double lowest, double highest, bool whole, bool blankIsZero,
                  const QString& note)
{
    const std::optional<double> number = NumberInBox(text, blankIsZero);
    if (number) {
        // Judging the rounded value lets 300.4 pass a highest of 300, while 300.6 becomes 301 and
        // is refused.
        const double value = whole ? RoundHalfEven(*number) : *number;
        if (value >= lowest && value <= highest) return false;
    }
    Tell(QStringLiteral("%1 must be a number from %2 to %3%4.   ")
             .arg(box, QString::fromStdString(FormatGeneral(lowest)), QString::fromStdString(FormatGeneral(highest)),
                  note),
         box, Icon::Exclamation);
    return true;
}

namespace {

constexpr int HandicapBoxWidth = 600;  // twips
constexpr char HandicapTitle[] = "Handicap";
constexpr char HandicapSaveFailure[] = "The handicap settings could not be saved.";

QString Optional(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }

}  // namespace

HandicapFrame::HandicapFrame(const HandicapSettings& settings, QWidget* parent)
    : QGroupBox(QString::fromLatin1(HandicapTitle), parent)
{
    setObjectName(QStringLiteral("fraHandicap"));
    chkHandicap = new QCheckBox(QStringLiteral("&Handicap league"));
    chkHandicap->setObjectName(QStringLiteral("chkHandicap"));
    chkHandicap->setChecked(settings.on);

    auto* grid = new QGridLayout(this);
    grid->addWidget(chkHandicap, 0, 0, 1, 2);
    const struct {
        QLineEdit** box;
        const char* name;
        HandicapBox which;
        QString text;
    } boxes[] = {
        {&txtHandicapBasis, "txtHandicapBasis", HandicapBox::Basis, QString::number(settings.basis)},
        {&txtHandicapPercentage, "txtHandicapPercentage", HandicapBox::Percentage,
         QString::number(settings.percentage)},
        {&txtHandicapMaximum, "txtHandicapMaximum", HandicapBox::Maximum, Optional(settings.maximum)},
        {&txtEnteringAverage, "txtEnteringAverage", HandicapBox::EnteringAverage, Optional(settings.enteringAverage)},
    };
    int row = 1;
    for (const auto& b : boxes) {
        auto* box = *b.box = new QLineEdit(b.text);
        box->setObjectName(QLatin1String(b.name));
        box->setMaxLength(3);
        box->setFixedWidth(TwipsToPixelsX(HandicapBoxWidth));
        box->setEnabled(settings.on);
        auto* label = new QLabel(QLatin1String(HandicapBoxName(b.which)));
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        connect(chkHandicap, &QCheckBox::toggled, box, &QWidget::setEnabled);
        ++row;
    }
    grid->setColumnStretch(2, 1);
}

QLineEdit* HandicapFrame::Box(HandicapBox box) const
{
    switch (box) {
    case HandicapBox::Basis:
        return txtHandicapBasis;
    case HandicapBox::Percentage:
        return txtHandicapPercentage;
    case HandicapBox::Maximum:
        return txtHandicapMaximum;
    case HandicapBox::EnteringAverage:
        return txtEnteringAverage;
    case HandicapBox::None:
        break;
    }
    return nullptr;
}

bool HandicapFrame::Read(HandicapSettings& out)
{
    const HandicapRefusal refusal = ReadHandicapBoxes(
        chkHandicap->isChecked(), txtHandicapBasis->text().toStdString(), txtHandicapPercentage->text().toStdString(),
        txtHandicapMaximum->text().toStdString(), txtEnteringAverage->text().toStdString(), out);
    m_refused = Box(refusal.box);
    if (!refusal.refused()) return true;
    Tell(Text(refusal.reason), QString::fromLatin1(HandicapTitle), Icon::Exclamation);
    m_refused->setEnabled(true);
    m_refused->setFocus();
    m_refused->selectAll();
    return false;
}

bool StoreHandicapOfOpenLeague(const HandicapSettings& settings)
{
    League& lg = CurrentLeague.league;
    if (LeagueIdentityOf(lg).empty()) {
        if (!settings.on) return true;
        const League before = lg;
        GiveLeagueIdentity(lg);
        if (!SaveWorkingCopy(before)) return false;
    }
    const std::string id = LeagueIdentityOf(lg);
    return !ReportFailure(ChangeExtraDatabase(id, [&](ExtraDatabase& db) { return db.SaveHandicap(id, settings); }),
                          QString::fromLatin1(ExtraDatabaseErrorTitle), QString::fromLatin1(HandicapSaveFailure));
}

void InstallLeagueSetup(frmMain& window)
{
    // A QPointer turns null when the window is destroyed, which the stored routines test before
    // they use it.
    const QPointer<frmMain> w(&window);
    InstallView(View::NewSeasonWizard, [w] {
        if (w) RunNewSeasonWizard(*w);
    });
    InstallView(View::LeagueSetup, [w] {
        if (w) RunLeagueSetup(*w);
    });
}

}  // namespace pv
