#pragma once

// The small pictures inside the trophy case's badges, drawn with QPainter:
// a gold medal on a ribbon beside the award's label. The numbers of the
// label are green for game awards, dark red for series awards and purple for
// the margin awards; the triplicate shows three purple balls over its name.

#include <QColor>
#include <QPixmap>
#include <QSize>

#include "core/trophies.h"

namespace pv {

// The colour of the award's numbers (the triplicate's balls and name).
QColor BadgeColour(AwardTest test);

// The picture of `award` filling `pixels` (device-independent pixels),
// drawn at `devicePixelRatio` device pixels to each so that it stays sharp
// on a dense screen.
QPixmap BadgePicture(const AwardRule& award, QSize pixels, qreal devicePixelRatio = 1.0);

}  // namespace pv
