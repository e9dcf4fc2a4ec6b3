#include "app/about.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QScreen>
#include <QVBoxLayout>

#include "app/prompter.h"

namespace pv {
namespace {

const QString ProductName = QStringLiteral("Pinvale 95");
const QString VersionLine = QStringLiteral("The League Bowler's Record Keeper v5.0");

// One bowling pin standing on the lane, its foot at `base`, `height` tall.
void DrawPin(QPainter& p, QPointF base, qreal height)
{
    const qreal h = height;
    const qreal x = base.x();
    const qreal y = base.y() - h;  // top of the head
    QPainterPath pin;
    pin.moveTo(x - 0.12 * h, y + h);
    pin.cubicTo(x - 0.24 * h, y + 0.62 * h, x - 0.20 * h, y + 0.45 * h, x - 0.07 * h, y + 0.30 * h);
    pin.cubicTo(x - 0.04 * h, y + 0.25 * h, x - 0.13 * h, y + 0.17 * h, x - 0.10 * h, y + 0.08 * h);
    pin.cubicTo(x - 0.07 * h, y - 0.01 * h, x + 0.07 * h, y - 0.01 * h, x + 0.10 * h, y + 0.08 * h);
    pin.cubicTo(x + 0.13 * h, y + 0.17 * h, x + 0.04 * h, y + 0.25 * h, x + 0.07 * h, y + 0.30 * h);
    pin.cubicTo(x + 0.20 * h, y + 0.45 * h, x + 0.24 * h, y + 0.62 * h, x + 0.12 * h, y + h);
    pin.closeSubpath();

    QLinearGradient body(QPointF(x - 0.2 * h, 0), QPointF(x + 0.2 * h, 0));
    body.setColorAt(0, QColor(205, 205, 205));
    body.setColorAt(0.35, Qt::white);
    body.setColorAt(1, QColor(175, 175, 175));
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.setBrush(body);
    p.drawPath(pin);

    // The two red neck stripes.
    p.save();
    p.setClipPath(pin);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawRect(QRectF(x - 0.3 * h, y + 0.19 * h, 0.6 * h, 0.035 * h));
    p.drawRect(QRectF(x - 0.3 * h, y + 0.25 * h, 0.6 * h, 0.035 * h));
    p.restore();
}

// The product picture: pins on a wooden lane, a ball rolling in, the name.
QPixmap ProductPicture()
{
    const QSize size(340, 170);
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);

    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(QPointF(0, 0), QPointF(0, 110));
    sky.setColorAt(0, QColor(20, 40, 110));
    sky.setColorAt(1, QColor(60, 100, 180));
    p.fillRect(QRectF(0, 0, size.width(), 110), sky);

    QLinearGradient lane(QPointF(0, 110), QPointF(0, size.height()));
    lane.setColorAt(0, QColor(225, 180, 115));
    lane.setColorAt(1, QColor(185, 130, 70));
    p.fillRect(QRectF(0, 110, size.width(), size.height() - 110), lane);
    p.setPen(QPen(QColor(160, 110, 60, 120), 1));
    for (int x = -200; x < size.width() + 200; x += 28)
        p.drawLine(QPointF(size.width() / 2.0 + (x - size.width() / 2.0) * 0.35, 110),
                   QPointF(x, size.height()));

    // Back row first so that the front pins stand before it.
    DrawPin(p, QPointF(236, 118), 52);
    DrawPin(p, QPointF(262, 118), 52);
    DrawPin(p, QPointF(288, 118), 52);
    DrawPin(p, QPointF(249, 126), 56);
    DrawPin(p, QPointF(275, 126), 56);
    DrawPin(p, QPointF(262, 134), 60);

    QRadialGradient shine(QPointF(180, 132), 26, QPointF(172, 124));
    shine.setColorAt(0, QColor(120, 160, 255));
    shine.setColorAt(0.5, QColor(30, 60, 170));
    shine.setColorAt(1, QColor(10, 20, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawEllipse(QRectF(160, 152, 44, 8));
    p.setBrush(shine);
    p.drawEllipse(QPointF(182, 135), 21, 21);
    p.setBrush(QColor(5, 10, 40));
    p.drawEllipse(QPointF(177, 127), 2.6, 2.6);
    p.drawEllipse(QPointF(186, 127), 2.6, 2.6);
    p.drawEllipse(QPointF(181, 135), 3, 3);

    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(38);
    title.setBold(true);
    title.setItalic(true);
    p.setFont(title);
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(QPointF(20, 64), ProductName);
    p.setPen(QColor(255, 215, 60));
    p.drawText(QPointF(18, 62), ProductName);
    return pixmap;
}

class frmAbout : public QDialog {
public:
    explicit frmAbout(QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("frmAbout"));
        setWindowTitle(QStringLiteral("About Pinvale 95"));

        auto* picture = new QLabel;
        picture->setObjectName(QStringLiteral("picProduct"));
        picture->setPixmap(ProductPicture());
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

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(picture, 0, Qt::AlignHCenter);
        layout->addSpacing(4);
        layout->addWidget(version);
        layout->addSpacing(4);
        layout->addLayout(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);

        connect(close, &QPushButton::clicked, this, &QDialog::accept);
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        if (const QScreen* s = screen()) move(s->geometry().center() - rect().center());
    }
};

}  // namespace

void ShowAboutBox()
{
    frmAbout dialog(QApplication::activeWindow());
    CurrentPrompter().showModal(dialog);
}

}  // namespace pv
