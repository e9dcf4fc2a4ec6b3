#pragma once

// Small builders shared by the range, What If, game, week and game-number
// windows, whose controls stand at fixed places in twips over a drawing
// surface that fills the window (the charts are drawn on the window itself).

#include <algorithm>
#include <string>
#include <vector>

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QString>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QWidget>

#include "app/recordtext.h"
#include "app/twips.h"
#include "charts/drawingsurface.h"

namespace pv::parts {

using ::pv::Text;  // the one conversion of texts core makes for display

// Puts `w` at (left, top) with the given size, all in twips.
inline void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

// A window of `width` x `height` twips whose whole area is a WindowSurface
// in the window's own background colour, under every control.
inline WindowSurface* SurfaceUnder(QWidget& window, const QString& name, int width, int height)
{
    window.setFixedSize(TwipsToPixelsX(width), TwipsToPixelsY(height));
    auto* surface = new WindowSurface(&window);
    surface->setObjectName(name);
    surface->SetBackColor(window.palette().color(QPalette::Window));
    Place(surface, 0, 0, width, height);
    surface->lower();
    return surface;
}

inline QFont Bold(QFont font)
{
    font.setBold(true);
    return font;
}

inline QLabel* Label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                     int height = 240, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(align);
    label->setTextFormat(Qt::PlainText);
    Place(label, left, top, width, height);
    return label;
}

// A column of facts in a frame: a caption at its left edge and a value label
// beside it, each row `step` twips below the last (twips throughout). The
// value is named `name`, its caption `name` + "Caption".
struct FactColumn {
    QWidget* frame;
    int top;
    int captionWidth;
    int valueWidth;
    int step;

    QLabel* add(const QString& name, const QString& caption)
    {
        Label(frame, name + QStringLiteral("Caption"), caption, 120, top, captionWidth);
        QLabel* value = Label(frame, name, QString(), 120 + captionWidth, top, valueWidth);
        top += step;
        return value;
    }
};

inline QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                           int width = 1215, int height = 375)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    Place(button, left, top, width, height);
    return button;
}

inline QGroupBox* Frame(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                        int height)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    Place(frame, left, top, width, height);
    return frame;
}

// Shows a list's tab-separated entries in columns: field i of an entry
// starts `stops[i]` twips from the item's left edge (the last stop serves any
// further field). The entries' texts stay as they are.
class TabColumns final : public QStyledItemDelegate {
public:
    TabColumns(std::vector<int> stops, QObject* parent) : QStyledItemDelegate(parent), m_stops(std::move(stops)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QStringList fields = plain.text.split(QLatin1Char('\t'));
        plain.text.clear();
        QStyle* style = plain.widget ? plain.widget->style() : nullptr;
        if (style) style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        painter->save();
        painter->setPen(
            plain.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        for (int i = 0; i < fields.size(); ++i) {
            const int stop = m_stops[std::size_t(std::min<qsizetype>(i, qsizetype(m_stops.size()) - 1))];
            QRect r = option.rect;
            r.setLeft(option.rect.left() + TwipsToPixelsX(stop));
            painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fields[i]);
        }
        painter->restore();
    }

private:
    std::vector<int> m_stops;
};

}  // namespace pv::parts
