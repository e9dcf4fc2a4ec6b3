/*
 * Fits a text to the label by trying smaller sizes and then eliding. The full text and the base
 * font are kept apart from what is shown, so each fit starts afresh and the text can grow back.
 */
#include "app/fittedlabel.h"

#include <algorithm>

#include <QFontMetrics>
#include <QResizeEvent>

namespace pv {

namespace {

constexpr double PointStep = 0.5;

}  // namespace

FittedLabel::FittedLabel(const QFont& font, QWidget* parent) : QLabel(parent), m_base(font) { setFont(m_base); }

void FittedLabel::SetFullText(const QString& text)
{
    m_full = text;
    fit();
}

void FittedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void FittedLabel::fit()
{
    const int room = contentsRect().width() - 2 * margin() - (indent() > 0 ? indent() : 0);
    QFont font = m_base;
    // A base of 8 points is tried at 8, 7.5, 7, 6.5 and 6.
    const double base = m_base.pointSizeF();
    // Fonts set in pixels (pointSizeF -1) are not shrunk, only elided.
    for (double points = base; points >= MinimumFittedPoints; points -= PointStep) {
        font.setPointSizeF(points);
        if (QFontMetrics(font).horizontalAdvance(m_full) <= room) {
            setFont(font);
            setText(m_full);
            setToolTip(QString());
            return;
        }
    }
    // The smaller of the two is taken so that a base under the minimum is not enlarged.
    if (base > 0) font.setPointSizeF(std::min(base, MinimumFittedPoints));
    setFont(font);
    setText(QFontMetrics(font).elidedText(m_full, Qt::ElideRight, std::max(room, 0)));
    setToolTip(text() == m_full ? QString() : m_full);
}

}  // namespace pv
