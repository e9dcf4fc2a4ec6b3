#include "app/fittedlabel.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

namespace pv {

namespace {

constexpr double PointStep = 0.5;

}  // namespace

FittedLabel::FittedLabel(const QFont& font, QWidget* parent) : QLabel(parent), m_base(font) { setFont(m_base); }

void FittedLabel::SetFullText(const QString& text)
{
    if (text != m_full) {
        m_full = text;
        m_advances.clear();
        m_fittedRoom = NoFit;
    }
    fit();
}

int FittedLabel::advance(std::size_t step, const QFont& font)
{
    if (step >= m_advances.size()) m_advances.resize(step + 1, -1);
    int& width = m_advances[step];
    if (width < 0) width = QFontMetrics(font).horizontalAdvance(m_full);
    return width;
}

void FittedLabel::SetBorderColour(const QColor& colour)
{
    m_border = colour;
    setContentsMargins(1, 1, 1, 1);
    update();
}

void FittedLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!m_border.isValid()) return;
    QPainter painter(this);
    painter.setPen(m_border);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FittedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void FittedLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    fit();
}

void FittedLabel::fit()
{
    if (!isVisible()) {
        // Not measured until it is shown: a label that has not been laid out
        // yet would be fitted into a room it never has, and a hidden page's
        // labels may never be looked at.
        if (font() != m_base) setFont(m_base);
        if (text() != m_full) setText(m_full);
        if (!toolTip().isEmpty()) setToolTip(QString());
        m_fittedRoom = NoFit;
        return;
    }
    const int room = contentsRect().width() - 2 * margin() - (indent() > 0 ? indent() : 0);
    // The same text in the same room fits as it did.
    if (room == m_fittedRoom) return;
    m_fittedRoom = room;
    QFont font = m_base;
    const double base = m_base.pointSizeF();
    // Fonts set in pixels (pointSizeF -1) are not shrunk, only elided.
    std::size_t step = 0;
    for (double points = base; points >= MinimumFittedPoints; points -= PointStep, ++step) {
        font.setPointSizeF(points);
        if (advance(step, font) <= room) {
            setFont(font);
            setText(m_full);
            setToolTip(QString());
            return;
        }
    }
    if (base > 0) font.setPointSizeF(std::min(base, MinimumFittedPoints));
    setFont(font);
    setText(QFontMetrics(font).elidedText(m_full, Qt::ElideRight, std::max(room, 0)));
    setToolTip(text() == m_full ? QString() : m_full);
}

}  // namespace pv
