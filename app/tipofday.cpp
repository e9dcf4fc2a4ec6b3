#include "app/tipofday.h"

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
#include <QStringList>
#include <QVBoxLayout>

#include "app/preferences.h"
#include "app/prompter.h"
#include "app/twips.h"
#include "core/cp1252.h"
#include "core/datafile.h"

namespace pv {
namespace {

constexpr char TipsFileName[] = "Tips.txt";
const QString TipsNotFoundText = QStringLiteral("Tips file 'Tips.txt' not found!");
const QString TipsEmptyText = QStringLiteral("Tips file 'Tips.txt' is empty!");

// The lines of the tips file as a line-by-line reader sees them: a final
// line without its line break still counts, a break at the very end adds no
// empty line. Nothing when the file cannot be read.
std::optional<QStringList> ReadTipLines()
{
    QFile file(QString::fromLatin1(TipsFileName));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    file.close();

    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        QByteArray line = bytes.mid(start, end - start);
        if (line.endsWith('\r')) line.chop(1);
        lines << QString::fromStdString(Utf8FromCp1252(std::string(line.constData(), line.size())));
        start = end + 1;
    }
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

class frmTipOfDay : public QDialog {
public:
    explicit frmTipOfDay(QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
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

    // The opening steps: the tip at the stored TipNum, or why there is none.
    void ShowFirstTip()
    {
        if (!FileExists(TipsFileName)) {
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

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        CentreOnScreen(this);
    }

private:
    void NextTip()
    {
        if (!FileExists(TipsFileName)) {
            m_tip->setPlainText(TipsNotFoundText);
            return;
        }
        ShowTip();
    }

    // Shows line TipNum, going back to line 1 past the end of the file, and
    // stores the number of the line after it.
    void ShowTip()
    {
        const std::optional<QStringList> lines = ReadTipLines();
        if (!lines) {
            m_tip->setPlainText(TipsNotFoundText);
            return;
        }
        if (lines->isEmpty()) {
            m_tip->setPlainText(TipsEmptyText);
            return;
        }
        // A stored number below 1 cannot name a line; it starts over too.
        if (m_tipNum < 1 || lines->size() < m_tipNum) m_tipNum = 1;
        m_tip->setPlainText(lines->at(m_tipNum - 1));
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
