#include "charts/drawingsurface.h"

#include <array>
#include <cmath>
#include <numbers>

#include <QFile>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainterPath>
#include <QPrinter>
#include <QResizeEvent>

#include "app/fonts.h"
#include "app/twips.h"
#include "core/numbers.h"

namespace pv {

namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double MetresPerInch = 0.0254;

constexpr std::array<QRgb, PaletteSize> Palette{{
    qRgb(0, 0, 0),
    qRgb(0, 0, 128),
    qRgb(0, 128, 0),
    qRgb(0, 128, 128),
    qRgb(128, 0, 0),
    qRgb(128, 0, 128),
    qRgb(128, 128, 0),
    qRgb(192, 192, 192),
    qRgb(128, 128, 128),
    qRgb(0, 0, 255),
    qRgb(0, 255, 0),
    qRgb(0, 255, 255),
    qRgb(255, 0, 0),
    qRgb(255, 0, 255),
    qRgb(255, 255, 0),
    qRgb(255, 255, 255),
}};

int ToTwips(double v) { return static_cast<int>(RoundHalfEven(v)); }

// Device units per twip on each axis.
struct Scale {
    double x;
    double y;
    double style = 1.0;  // device pixels per screen pixel, for dashes and hatches
    double pen = 1.0;    // device pixels per DrawWidth unit
    // A window's pens are counted in its pixels. A page's pens are part of
    // the page: the print preview shows it scaled down, and a pen that kept
    // its device width there would cover the figures it marks.
    bool cosmetic = true;

    QPointF point(int tx, int ty) const { return {tx * x, ty * y}; }
    QRectF box(int x1, int y1, int x2, int y2) const
    {
        return QRectF(point(std::min(x1, x2), std::min(y1, y2)), point(std::max(x1, x2), std::max(y1, y2)));
    }
    QRectF square(int cx, int cy, int radius) const { return box(cx - radius, cy - radius, cx + radius, cy + radius); }
};

// Dash and dot lengths and the spacing of hatch fills are those of the
// screen on every device: `styleScale` is the device's pixels per screen
// pixel (1 on a window). Without it a printer's dashes and hatches come out
// so fine that they look solid or grey.
constexpr double ScreenDpi = 96.0;

// DrawWidth counts the dots of a 300-dpi laser page on the printer, so that
// frames and marks print as visible lines whatever the printer's own
// resolution; a window counts its pixels.
constexpr double PrinterDotsPerInch = 300.0;

QPen MakePen(const SurfaceState& state, const QColor& colour, const Scale& s)
{
    QPen pen(colour, state.drawWidth * s.pen, Qt::SolidLine);
    pen.setCosmetic(s.cosmetic);
    // Qt's own dash (4, 2) and dot (1, 2) patterns in screen pixels per
    // DrawWidth unit; Qt counts the pattern in pen widths.
    const double unit = s.style / s.pen;
    if (state.drawStyle == DrawDash)
        pen.setDashPattern({4 * unit, 2 * unit});
    else if (state.drawStyle == DrawDot)
        pen.setDashPattern({1 * unit, 2 * unit});
    // Square caps would lengthen every dash by the pen's width and close
    // the gaps of a printed line.
    if (state.drawStyle != DrawSolid) pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Paints the interior `shape` by FillStyle and FillColor. The hatches are
// drawn as lines rather than with Qt's pattern brushes, whose spacing is a
// few device pixels: on a printer they would come out as a grey tone. The
// lines lie on a grid fixed to the page, so neighbouring shapes' hatches
// meet.
void FillInterior(QPainter& p, const QPainterPath& shape, const SurfaceState& state, const Scale& s)
{
    const double styleScale = s.style;
    if (state.fillStyle == FillTransparent) return;
    if (state.fillStyle == FillSolid) {
        p.fillPath(shape, state.fillColor);
        return;
    }
    const double step = 8 * styleScale;  // Qt's 8-pixel hatch spacing, on the screen's scale
    const QRectF b = shape.boundingRect();
    const bool horizontal = state.fillStyle == FillHorizontal || state.fillStyle == FillCross;
    const bool vertical = state.fillStyle == FillVertical || state.fillStyle == FillCross;
    const bool upward = state.fillStyle == FillUpwardDiagonal || state.fillStyle == FillDiagonalCross;
    const bool downward = state.fillStyle == FillDownwardDiagonal || state.fillStyle == FillDiagonalCross;
    const auto first = [step](double v) { return std::floor(v / step) * step; };

    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    // Hatch lines are as fine as a line of DrawWidth 1, so that a hatched
    // bar's outline keeps its weight over them.
    QPen pen(state.fillColor, std::max(1.0, std::round(s.pen)));
    pen.setCosmetic(s.cosmetic);
    p.setPen(pen);
    if (horizontal)
        for (double y = first(b.top()); y <= b.bottom(); y += step)
            p.drawLine(QPointF(b.left(), y), QPointF(b.right(), y));
    if (vertical)
        for (double x = first(b.left()); x <= b.right(); x += step)
            p.drawLine(QPointF(x, b.top()), QPointF(x, b.bottom()));
    // "/" lines are x + y = c, "\" lines x - y = c.
    if (upward)
        for (double c = first(b.left() + b.top()); c <= b.right() + b.bottom(); c += step)
            p.drawLine(QPointF(c - b.top(), b.top()), QPointF(c - b.bottom(), b.bottom()));
    if (downward)
        for (double c = first(b.left() - b.bottom()); c <= b.right() - b.top(); c += step)
            p.drawLine(QPointF(c + b.top(), b.top()), QPointF(c + b.bottom(), b.bottom()));
    p.restore();
}

// Qt angles are sixteenths of a degree, counter-clockwise from 3 o'clock
// like ours; an end below the start runs on through 0, and an end equal to
// the start goes all the way round (a pie whose slices are all 0 is a whole
// disc of remainder).
std::pair<int, int> QtAngles(double start, double end)
{
    constexpr double twoPi = 2 * std::numbers::pi;
    double span = end - start;
    if (span < 0) span += twoPi;
    if (span == 0) span = twoPi;
    const auto sixteenths = [](double radians) {
        return static_cast<int>(RoundHalfEven(radians * 180.0 / std::numbers::pi * 16.0));
    };
    return {sixteenths(start), sixteenths(span)};
}

// The drawing itself, the same on both surfaces once the painter is ready.
void PaintText(QPainter& p, const Scale& s, const SurfaceState& state, const QFont& font, const QString& text)
{
    p.setFont(font);
    p.setPen(state.foreColor);
    const QFontMetricsF metrics(font, p.device());
    const QPointF topLeft = s.point(state.currentX, state.currentY);
    p.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

void PaintLine(QPainter& p, const Scale& s, const SurfaceState& state, int x1, int y1, int x2, int y2,
               const QColor& colour, LineMode mode)
{
    p.setPen(MakePen(state, colour, s));
    switch (mode) {
    case LineMode::Line:
        p.drawLine(s.point(x1, y1), s.point(x2, y2));
        break;
    case LineMode::Box: {
        QPainterPath interior;
        interior.addRect(s.box(x1, y1, x2, y2));
        FillInterior(p, interior, state, s);
        p.setBrush(Qt::NoBrush);
        p.drawRect(s.box(x1, y1, x2, y2));
        break;
    }
    case LineMode::FilledBox:
        p.fillRect(s.box(x1, y1, x2, y2), colour);
        p.setBrush(Qt::NoBrush);
        p.drawRect(s.box(x1, y1, x2, y2));
        break;
    }
}

enum class Round { Circle, Arc, Wedge };

void PaintRound(QPainter& p, const Scale& s, const SurfaceState& state, int x, int y, int radius, double start,
                double end, const QColor& colour, Round kind)
{
    const QRectF square = s.square(x, y, radius);
    const auto [from, span] = QtAngles(start, end);
    if (kind != Round::Arc) {
        QPainterPath interior;
        if (kind == Round::Circle) {
            interior.addEllipse(square);
        } else {
            interior.moveTo(square.center());
            interior.arcTo(square, from / 16.0, span / 16.0);
            interior.closeSubpath();
        }
        FillInterior(p, interior, state, s);
    }
    p.setPen(MakePen(state, colour, s));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Round::Circle:
        p.drawEllipse(square);
        break;
    case Round::Arc:
        p.drawArc(square, from, span);
        break;
    case Round::Wedge:
        p.drawPie(square, from, span);
        break;
    }
}

}  // namespace

QColor PaletteColor(int n)
{
    if (n < 0 || n >= PaletteSize) return QColor(Palette[0]);
    return QColor(Palette[n]);
}

// ----------------------------------------------------------------- state

void StatefulSurface::SetFont(int n)
{
    if (n >= 1 && n <= FontCount) m_state.font = n;
}

void StatefulSurface::SetFillStyle(int style)
{
    if (style >= FillSolid && style <= FillDiagonalCross) m_state.fillStyle = style;
}

void StatefulSurface::SetDrawWidth(int pixels) { m_state.drawWidth = std::max(1, pixels); }

void StatefulSurface::SetDrawStyle(int style)
{
    if (style >= DrawSolid && style <= DrawDot) m_state.drawStyle = style;
}

void StatefulSurface::NewLine(int lineHeight)
{
    m_state.currentX = 0;
    m_state.currentY += lineHeight;
}

void StatefulSurface::Home()
{
    m_state.currentX = 0;
    m_state.currentY = 0;
}

// ---------------------------------------------------------------- window

namespace {

Scale ScreenScale() { return {1.0 / TwipsPerPixelX(), 1.0 / TwipsPerPixelY()}; }

}  // namespace

WindowSurface::WindowSurface(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    fitImage(false);
}

WindowSurface::~WindowSurface() = default;

void WindowSurface::SetBackColor(QColor colour)
{
    m_back = colour;
    Cls();
}

void WindowSurface::SetRedraw(std::function<void(WindowSurface&)> redraw) { m_redraw = std::move(redraw); }

void WindowSurface::Redraw()
{
    Cls();
    if (m_redraw) m_redraw(*this);
}

void WindowSurface::fitImage(bool exact)
{
    const QSize wanted = size().expandedTo(QSize(1, 1));
    // Keeping what was drawn, the picture only ever grows, so shrinking and
    // growing back loses nothing; an owner that redraws gets the exact size.
    const QSize target = exact ? wanted : m_image.size().expandedTo(wanted);
    if (target == m_image.size()) return;
    QImage fitted(target, QImage::Format_RGB32);
    fitted.fill(m_back);
    if (!exact && !m_image.isNull()) {
        QPainter p(&fitted);
        p.drawImage(0, 0, m_image);
    }
    // Fonts given in points come out at the screen's size on the picture.
    fitted.setDotsPerMeterX(static_cast<int>(RoundHalfEven(TwipsPerInch / TwipsPerPixelX() / MetresPerInch)));
    fitted.setDotsPerMeterY(static_cast<int>(RoundHalfEven(TwipsPerInch / TwipsPerPixelY() / MetresPerInch)));
    m_image = fitted;
}

QImage& WindowSurface::picture()
{
    // A hidden widget gets its resize event only when shown; drawing before
    // then still covers its whole size.
    fitImage(false);
    return m_image;
}

void WindowSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitImage(m_redraw != nullptr);
    if (m_redraw) Redraw();
}

void WindowSurface::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), m_back);
    p.drawImage(event->rect().topLeft(), m_image, event->rect());
}

int WindowSurface::TextWidth(const QString& text)
{
    const QFontMetricsF metrics(ScreenFonts[State().font], &m_image);
    return ToTwips(metrics.horizontalAdvance(text) * TwipsPerPixelX());
}

int WindowSurface::TextHeight(const QString&)
{
    const QFontMetricsF metrics(ScreenFonts[State().font], &m_image);
    return ToTwips(metrics.height() * TwipsPerPixelY());
}

void WindowSurface::Print(const QString& text)
{
    {
        QPainter p(&picture());
        PaintText(p, ScreenScale(), State(), ScreenFonts[State().font], text);
    }
    update();
    NewLine(TextHeight(text));
}

void WindowSurface::Print() { NewLine(TextHeight(QString())); }

int WindowSurface::ScaleWidth() const { return PixelsToTwipsX(width()); }

int WindowSurface::ScaleHeight() const { return PixelsToTwipsY(height()); }

void WindowSurface::Line(int x1, int y1, int x2, int y2, std::optional<QColor> colour, LineMode mode)
{
    {
        QPainter p(&picture());
        PaintLine(p, ScreenScale(), State(), x1, y1, x2, y2, colour.value_or(State().foreColor), mode);
    }
    update();
}

void WindowSurface::Circle(int x, int y, int radius, std::optional<QColor> colour)
{
    {
        QPainter p(&picture());
        p.setRenderHint(QPainter::Antialiasing);
        PaintRound(p, ScreenScale(), State(), x, y, radius, 0, 0, colour.value_or(State().foreColor), Round::Circle);
    }
    update();
}

void WindowSurface::Arc(int x, int y, int radius, double start, double end, std::optional<QColor> colour)
{
    {
        QPainter p(&picture());
        p.setRenderHint(QPainter::Antialiasing);
        PaintRound(p, ScreenScale(), State(), x, y, radius, start, end, colour.value_or(State().foreColor), Round::Arc);
    }
    update();
}

void WindowSurface::Wedge(int x, int y, int radius, double start, double end, std::optional<QColor> colour)
{
    {
        QPainter p(&picture());
        p.setRenderHint(QPainter::Antialiasing);
        PaintRound(p, ScreenScale(), State(), x, y, radius, start, end, colour.value_or(State().foreColor),
                   Round::Wedge);
    }
    update();
}

void WindowSurface::Cls()
{
    picture().fill(m_back);
    Home();
    update();
}

int WindowSurface::Width() const { return PixelsToTwipsX(isWindow() ? frameGeometry().width() : width()); }

int WindowSurface::Height() const { return PixelsToTwipsY(isWindow() ? frameGeometry().height() : height()); }

// --------------------------------------------------------------- printer

PrinterSurface::PrinterSurface(QPrinter& printer) : m_printer(printer) {}

PrinterSurface::PrinterSurface(std::unique_ptr<QPrinter> printer) : m_owned(std::move(printer)), m_printer(*m_owned) {}

PrinterSurface::~PrinterSurface()
{
    if (m_open) KillDoc();
}

namespace {

Scale PrinterScale(const QPrinter& printer)
{
    const double perTwip = printer.resolution() / TwipsPerInch;
    return {perTwip, perTwip, printer.resolution() / ScreenDpi, printer.resolution() / PrinterDotsPerInch, false};
}

}  // namespace

void PrinterSurface::fail(const QString& why)
{
    if (m_error.isEmpty()) m_error = why;
}

bool PrinterSurface::ready()
{
    if (Failed()) return false;
    if (!m_open) {
        if (!m_painter.begin(&m_printer)) {
            fail(QStringLiteral("The printer could not start the document."));
            return false;
        }
        m_open = true;
        m_pageEnded = false;
    } else if (m_pageEnded) {
        if (!m_printer.newPage()) {
            fail(QStringLiteral("The printer could not start a new page."));
            return false;
        }
        m_pageEnded = false;
    }
    return true;
}

int PrinterSurface::TextWidth(const QString& text)
{
    const QFontMetricsF metrics(PrinterFonts[State().font], &m_printer);
    return ToTwips(metrics.horizontalAdvance(text) * TwipsPerInch / m_printer.resolution());
}

int PrinterSurface::TextHeight(const QString&)
{
    const QFontMetricsF metrics(PrinterFonts[State().font], &m_printer);
    return ToTwips(metrics.height() * TwipsPerInch / m_printer.resolution());
}

void PrinterSurface::Print(const QString& text)
{
    if (ready()) PaintText(m_painter, PrinterScale(m_printer), State(), PrinterFonts[State().font], text);
    NewLine(TextHeight(text));
}

void PrinterSurface::Print()
{
    ready();
    NewLine(TextHeight(QString()));
}

int PrinterSurface::ScaleWidth() const
{
    const int res = m_printer.resolution();
    return ToTwips(m_printer.pageLayout().paintRectPixels(res).width() * TwipsPerInch / res);
}

int PrinterSurface::ScaleHeight() const
{
    const int res = m_printer.resolution();
    return ToTwips(m_printer.pageLayout().paintRectPixels(res).height() * TwipsPerInch / res);
}

void PrinterSurface::Line(int x1, int y1, int x2, int y2, std::optional<QColor> colour, LineMode mode)
{
    if (ready())
        PaintLine(m_painter, PrinterScale(m_printer), State(), x1, y1, x2, y2, colour.value_or(State().foreColor),
                  mode);
}

void PrinterSurface::Circle(int x, int y, int radius, std::optional<QColor> colour)
{
    if (ready())
        PaintRound(m_painter, PrinterScale(m_printer), State(), x, y, radius, 0, 0, colour.value_or(State().foreColor),
                   Round::Circle);
}

void PrinterSurface::Arc(int x, int y, int radius, double start, double end, std::optional<QColor> colour)
{
    if (ready())
        PaintRound(m_painter, PrinterScale(m_printer), State(), x, y, radius, start, end,
                   colour.value_or(State().foreColor), Round::Arc);
}

void PrinterSurface::Wedge(int x, int y, int radius, double start, double end, std::optional<QColor> colour)
{
    if (ready())
        PaintRound(m_painter, PrinterScale(m_printer), State(), x, y, radius, start, end,
                   colour.value_or(State().foreColor), Round::Wedge);
}

int PrinterSurface::Width() const
{
    const int res = m_printer.resolution();
    return ToTwips(m_printer.pageLayout().fullRectPixels(res).width() * TwipsPerInch / res);
}

int PrinterSurface::Height() const
{
    const int res = m_printer.resolution();
    return ToTwips(m_printer.pageLayout().fullRectPixels(res).height() * TwipsPerInch / res);
}

void PrinterSurface::NewPage()
{
    // Opens the document, or the page a previous NewPage ended, so a page
    // ended with nothing on it still comes out blank, as it would on paper.
    if (!ready()) return;
    m_pageEnded = true;
    Home();
}

void PrinterSurface::EndDoc()
{
    if (Failed()) return;
    if (m_open) {
        m_open = false;
        m_pageEnded = false;
        if (!m_painter.end()) fail(QStringLiteral("The printer could not finish the document."));
    }
    Home();
}

void PrinterSurface::KillDoc()
{
    if (m_open) {
        m_open = false;
        m_pageEnded = false;
        // Not every print engine can abort (a PDF file cannot); then the
        // document is closed and its file removed, so nothing of it is left.
        if (!m_printer.abort()) {
            if (m_painter.isActive()) m_painter.end();
            if (!m_printer.outputFileName().isEmpty()) QFile::remove(m_printer.outputFileName());
        } else if (m_painter.isActive()) {
            m_painter.end();
        }
    }
    Home();
}

}  // namespace pv
