#include "scores/weeklists.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QValidator>

#include "app/prompter.h"
#include "core/formatting.h"
#include "core/leaguerules.h"
#include "core/numbers.h"

namespace pv {

QString ShownBallName(const QString& name) { return name.trimmed().isEmpty() ? QStringLiteral("(no name)") : name; }

void FillLanePairs(QComboBox* box)
{
    box->clear();
    for (int odd = 1; odd < 100; odd += 2) box->addItem(QStringLiteral("%1-%2").arg(odd).arg(odd + 1));
}

void FillPointsList(QComboBox* box)
{
    box->clear();
    // Counting half points as whole numbers keeps the values exact: 5 gives 2.5 and 200 gives
    // 100.0.
    for (int halves = 0; halves <= 200; ++halves)
        box->addItem(QString::fromStdString(FormatNumber(halves / 2.0, "#0.0")));
    box->setCurrentText(QStringLiteral("0.0"));
}

namespace {

// The number a points text holds, blank being 0; nothing when it is no number.
std::optional<double> NumberOf(const QString& text)
{
    if (text.trimmed().isEmpty()) return 0.0;
    return ParseNumber(text.toStdString());
}

// Refuses a typed text that counts more than three score characters, unless
// it is no longer than `allowance`: the length of the text the program put
// in, or of the box's text after the last keystroke.
class ScoreTyping final : public QValidator {
public:
    explicit ScoreTyping(QLineEdit* box) : QValidator(box)
    {
        connect(box, &QLineEdit::textEdited, this, [this](const QString& text) { allowance = int(text.size()); });
    }

    State validate(QString& input, int&) const override
    {
        return ScoreCharacters(input) <= MaxScoreCharacters || input.size() <= allowance ? Acceptable : Invalid;
    }

    mutable int allowance = 0;  // typing state, kept beside the rule it loosens

private:
    static constexpr int MaxScoreCharacters = 3;
};

}  // namespace

int ScoreCharacters(const QString& text)
{
    QString kept = text;
    kept.remove(QLatin1Char(' '));
    qsizetype first = kept.startsWith(QLatin1Char('-')) || kept.startsWith(QLatin1Char('+')) ? 1 : 0;
    qsizetype end = first;
    while (end + 1 < kept.size() && kept[end] == QLatin1Char('0') && kept[end + 1].isDigit()) ++end;
    return int(kept.size() - (end - first));
}

void TakeTypedScores(QLineEdit* box)
{
    // The length limit is the validator's: a plain maximum length would cut
    // " 150" to " 15" before the blank could be discounted.
    box->setMaxLength(32767);
    box->setValidator(new ScoreTyping(box));
}

void SetScoreBoxText(QLineEdit* box, const QString& text)
{
    // The allowance comes first: the box checks the text as it takes it.
    if (const auto* typing = dynamic_cast<const ScoreTyping*>(box->validator())) typing->allowance = int(text.size());
    box->setText(text);
}

QToolButton* ScoreArrow(const QString& name, Qt::ArrowType type)
{
    auto* arrow = new QToolButton;
    arrow->setObjectName(name);
    arrow->setArrowType(type);
    arrow->setFocusPolicy(Qt::NoFocus);
    return arrow;
}

std::optional<float> PointsFromText(const QString& text)
{
    const std::optional<double> value = NumberOf(text);
    if (!value || !(*value >= 0.0 && *value <= MaxWeekPoints)) return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<float> PointsFromBox(QComboBox* box, const QString& what)
{
    const std::optional<float> points = PointsFromText(box->currentText());
    if (!points) {
        const QString message =
            NumberOf(box->currentText())
                ? QStringLiteral("%1 must be from 0 to %2.   ").arg(what, QString::number(MaxWeekPoints))
                : QStringLiteral("%1 must be a number, such as 2.5.   ").arg(what);
        Tell(message, what, Icon::Exclamation);
        box->setFocus();
        if (box->lineEdit()) box->lineEdit()->selectAll();
    }
    return points;
}

}  // namespace pv
