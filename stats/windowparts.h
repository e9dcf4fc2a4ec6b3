#pragma once

// Small builders shared by the range, What If, game, week and game-number
// windows, whose controls stand at fixed places in twips over a drawing
// surface that fills the window (the charts are drawn on the window itself).

#include <string>

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "app/twips.h"
#include "charts/drawingsurface.h"

namespace pv::parts {

inline QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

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

}  // namespace pv::parts
