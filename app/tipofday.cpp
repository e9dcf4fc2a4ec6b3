#include "app/tipofday.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadialGradient>
#include <QVBoxLayout>

#include "app/centreddialog.h"
#include "app/preferences.h"
#include "app/prompter.h"
#include "app/startup.h"
#include "core/cp1252.h"

namespace pv {
namespace {

constexpr char TipsFileName[] = "Tips.txt";
const QString TipsNotFoundText = QStringLiteral("Tips file 'Tips.txt' not found!");
const QString TipsEmptyText = QStringLiteral("Tips file 'Tips.txt' is empty!");

// The longest tip line kept, in bytes. A tip is a sentence or two; the rest
// of a longer line is skipped, so a damaged file of one huge line costs a
// read and no more.
constexpr qsizetype MaxTipLineBytes = 4096;

// What one reading of the tips file gives: its number of lines, its first
// line and line `wanted` (empty when the file is shorter).
struct TipFileLines {
    int count = 0;
    QString first;
    QString wanted;
};

// Reads the tips file at `path` as a line-by-line reader sees it: a final
// line without its line break still counts, a break at the very end adds no
// empty line, a CR before the break is dropped. Nothing when the file cannot
// be read.
std::optional<TipFileLines> ReadTipFile(const QString& path, int wanted)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    TipFileLines lines;
    QByteArray line;       // the kept start of the line being read
    bool pending = false;  // bytes read since the last line break
    auto endLine = [&] {
        if (line.endsWith('\r')) line.chop(1);
        line.truncate(MaxTipLineBytes);
        ++lines.count;
        if (lines.count == 1 || lines.count == wanted) {
            const std::string bytes(line.constData(), std::size_t(line.size()));
            const QString text = QString::fromStdString(Utf8FromCp1252(bytes));
            if (lines.count == 1) lines.first = text;
            if (lines.count == wanted) lines.wanted = text;
        }
        line.clear();
        pending = false;
    };
    // One byte beyond the limit is kept so that a CR ending a line of exactly
    // the limit is still recognised as such.
    auto keep = [&](const char* bytes, qsizetype length) {
        const qsizetype room = MaxTipLineBytes + 1 - line.size();
        if (room > 0) line.append(bytes, std::min(room, length));
    };
    char buffer[1 << 16];
    qint64 got = 0;
    while ((got = file.read(buffer, sizeof buffer)) > 0) {
        const char* at = buffer;
        const char* end = buffer + got;
        while (at < end) {
            const auto* newline = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
            const char* stop = newline != nullptr ? newline : end;
            keep(at, stop - at);
            pending = pending || stop > at;
            if (newline == nullptr) break;
            endLine();
            at = newline + 1;
        }
    }
    if (pending) endLine();
    return lines;
}

// A light bulb, the sign of a bright idea.
QPixmap LightBulbPicture()
{
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(QSize(48, 64) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);

    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // Rays.
    p.setPen(QPen(QColor(240, 180, 0), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 2), QPointF(24, 7));
    p.drawLine(QPointF(6, 9), QPointF(10, 13));
    p.drawLine(QPointF(42, 9), QPointF(38, 13));
    p.drawLine(QPointF(1, 26), QPointF(6, 26));
    p.drawLine(QPointF(47, 26), QPointF(42, 26));

    // Glass: a round top narrowing into the neck.
    QPainterPath glass;
    glass.moveTo(18, 44);
    glass.cubicTo(18, 37, 9, 34, 9, 25);
    glass.arcTo(QRectF(9, 10, 30, 30), 180, -180);
    glass.cubicTo(39, 34, 30, 37, 30, 44);
    glass.closeSubpath();
    QRadialGradient glow(QPointF(21, 21), 20);
    glow.setColorAt(0, QColor(255, 255, 220));
    glow.setColorAt(0.6, QColor(255, 230, 90));
    glow.setColorAt(1, QColor(240, 190, 30));
    p.setPen(QPen(QColor(150, 110, 0), 1.2));
    p.setBrush(glow);
    p.drawPath(glass);

    // Filament.
    p.setPen(QPen(QColor(200, 90, 0), 1.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath filament;
    filament.moveTo(20, 44);
    filament.lineTo(20, 32);
    filament.cubicTo(22, 28, 26, 28, 28, 32);
    filament.lineTo(28, 44);
    p.drawPath(filament);

    // Screw base.
    p.setPen(QPen(QColor(90, 90, 90), 1));
    for (int i = 0; i < 3; ++i) {
        p.setBrush(i % 2 == 0 ? QColor(190, 190, 190) : QColor(150, 150, 150));
        p.drawRoundedRect(QRectF(17, 44 + i * 4.5, 14, 4.5), 1.5, 1.5);
    }
    p.setBrush(QColor(70, 70, 70));
    p.drawEllipse(QRectF(20.5, 57, 7, 4));
    return pixmap;
}

class frmTipOfDay : public CentredDialog {
public:
    explicit frmTipOfDay(QWidget* parent)
        : CentredDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("frmTipOfDay"));
        setWindowTitle(QStringLiteral("Tip of the Day"));

        auto* picture = new QLabel;
        picture->setObjectName(QStringLiteral("picTip"));
        picture->setPixmap(LightBulbPicture());
        picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

        auto* didYouKnow = new QLabel(QStringLiteral("Did you know..."));
        didYouKnow->setObjectName(QStringLiteral("lblDidYouKnow"));
        QFont heading = didYouKnow->font();
        heading.setBold(true);
        heading.setPointSizeF(heading.pointSizeF() * 1.4);
        didYouKnow->setFont(heading);

        m_tip = new QPlainTextEdit;
        m_tip->setObjectName(QStringLiteral("txtTip"));
        m_tip->setReadOnly(true);
        m_tip->setFrameShape(QFrame::NoFrame);
        m_tip->setFixedSize(300, 110);
        m_tip->viewport()->setAutoFillBackground(false);

        // The picture, caption and tip sit on one white panel.
        auto* panel = new QFrame;
        panel->setObjectName(QStringLiteral("fraTip"));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setAutoFillBackground(true);
        QPalette white = panel->palette();
        white.setColor(QPalette::Window, Qt::white);
        white.setColor(QPalette::Base, Qt::white);
        panel->setPalette(white);
        auto* text = new QVBoxLayout;
        text->addWidget(didYouKnow);
        text->addWidget(m_tip);
        auto* panelLayout = new QHBoxLayout(panel);
        panelLayout->addWidget(picture, 0, Qt::AlignTop);
        panelLayout->addSpacing(6);
        panelLayout->addLayout(text);

        m_showTips = new QCheckBox(QStringLiteral("Show Tips at Startup"));
        m_showTips->setObjectName(QStringLiteral("chkShowTips"));
        m_showTips->setChecked(Preferences.ShowTips != 0);

        auto* left = new QVBoxLayout;
        left->addWidget(panel);
        left->addWidget(m_showTips);

        auto* ok = new QPushButton(QStringLiteral("&OK"));
        ok->setObjectName(QStringLiteral("btnOK"));
        ok->setDefault(true);
        auto* next = new QPushButton(QStringLiteral("&Next Tip"));
        next->setObjectName(QStringLiteral("btnNextTip"));
        auto* right = new QVBoxLayout;
        right->addWidget(ok);
        right->addWidget(next);
        right->addStretch();

        auto* layout = new QHBoxLayout(this);
        layout->addLayout(left);
        layout->addSpacing(4);
        layout->addLayout(right);
        layout->setSizeConstraint(QLayout::SetFixedSize);

        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(next, &QPushButton::clicked, this, [this] { NextTip(); });

        m_tipNum = ReadTipNum();
    }

    // What the window shows as it opens: the tip at the stored TipNum, or
    // why there is none.
    void ShowFirstTip()
    {
        if (StartupFilePath(TipsFileName).isEmpty()) {
            m_tip->setPlainText(TipsNotFoundText);
            return;
        }
        m_tipNum = ReadTipNum();
        ShowTip();
    }

    // The box's value when it differs from ShowTips, which then takes it.
    std::optional<std::int16_t> ChangedShowTips() const
    {
        const std::int16_t box = m_showTips->isChecked() ? 1 : 0;
        if (box == Preferences.ShowTips) return std::nullopt;
        return box;
    }

private:
    void NextTip()
    {
        if (StartupFilePath(TipsFileName).isEmpty()) {
            m_tip->setPlainText(TipsNotFoundText);
            return;
        }
        ShowTip();
    }

    // Shows line TipNum, going back to line 1 past the end of the file, and
    // stores the number of the line after it.
    void ShowTip()
    {
        const std::optional<TipFileLines> lines = ReadTipFile(StartupFilePath(TipsFileName), m_tipNum);
        if (!lines) {
            m_tip->setPlainText(TipsNotFoundText);
            return;
        }
        if (lines->count == 0) {
            m_tip->setPlainText(TipsEmptyText);
            return;
        }
        // A stored number below 1 cannot name a line; it starts over too.
        const bool startOver = m_tipNum < 1 || lines->count < m_tipNum;
        if (startOver) m_tipNum = 1;
        m_tip->setPlainText(startOver ? lines->first : lines->wanted);
        ++m_tipNum;
        WriteTipNum(m_tipNum);
    }

    QPlainTextEdit* m_tip = nullptr;
    QCheckBox* m_showTips = nullptr;
    int m_tipNum = 1;
};

}  // namespace

void ShowTipOfTheDay()
{
    frmTipOfDay dialog(QApplication::activeWindow());
    dialog.ShowFirstTip();
    CurrentPrompter().showModal(dialog);
    // However the window was closed, the box is written only when it changed.
    if (const std::optional<std::int16_t> showTips = dialog.ChangedShowTips()) WriteShowTips(*showTips);
}

}  // namespace pv
