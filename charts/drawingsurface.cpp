#include "charts/drawingsurface.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cups/cups.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageRanges>
#include <QPaintEvent>
#include <QPainterPath>
#include <QPrinter>
#include <QResizeEvent>
#include <QTemporaryFile>

#include "app/fonts.h"
#include "app/twips.h"
#include "core/atomicfile.h"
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

// --------------------------------------------------------------- spooling

PrintDestination DestinationOf(const QPrinter& printer)
{
    PrintDestination d;
    d.printer = printer.printerName();
    d.copies = std::max(1, printer.copyCount());
    d.collate = printer.collateCopies();
    d.layout = printer.pageLayout();
    const bool portrait = d.layout.orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        d.sides = PrintDestination::Sides::OneSided;
        break;
    case QPrinter::DuplexLongSide:
        d.sides = PrintDestination::Sides::LongEdge;
        break;
    case QPrinter::DuplexShortSide:
        d.sides = PrintDestination::Sides::ShortEdge;
        break;
    case QPrinter::DuplexAuto:
        d.sides = portrait ? PrintDestination::Sides::LongEdge : PrintDestination::Sides::ShortEdge;
        break;
    }
    d.colour = printer.colorMode() == QPrinter::Color;
    if (printer.printRange() == QPrinter::PageRange) d.pages = printer.pageRanges().toString();
    return d;
}

std::vector<std::pair<QString, QString>> SpoolOptions(const PrintDestination& d)
{
    std::vector<std::pair<QString, QString>> options;
    if (d.copies > 1) {
        options.emplace_back(QStringLiteral("copies"), QString::number(d.copies));
        options.emplace_back(QStringLiteral("multiple-document-handling"),
                             d.collate ? QStringLiteral("separate-documents-collated-copies")
                                       : QStringLiteral("separate-documents-uncollated-copies"));
    }
    const char* sides = d.sides == PrintDestination::Sides::LongEdge    ? "two-sided-long-edge"
                        : d.sides == PrintDestination::Sides::ShortEdge ? "two-sided-short-edge"
                                                                        : "one-sided";
    options.emplace_back(QStringLiteral("sides"), QString::fromLatin1(sides));
    options.emplace_back(QStringLiteral("print-color-mode"),
                         d.colour ? QStringLiteral("color") : QStringLiteral("monochrome"));
    // A paper of its own is given by its size in points, as the printing
    // system reads a custom size.
    const QPageSize& paper = d.layout.pageSize();
    if (paper.isValid()) {
        const QSize points = paper.sizePoints();
        options.emplace_back(QStringLiteral("media"),
                             paper.id() == QPageSize::Custom
                                 ? QStringLiteral("Custom.%1x%2").arg(points.width()).arg(points.height())
                                 : paper.key());
    }
    if (!d.pages.isEmpty()) options.emplace_back(QStringLiteral("page-ranges"), d.pages);
    return options;
}

namespace {

QString Cups(const char* text) { return QString::fromUtf8(text ? text : ""); }

// Submits to CUPS. A job the server takes can still wait in a stopped queue
// for ever, so the queue's state is asked first.
class CupsSpooler final : public PrintSpooler {
public:
    QString submit(const SpoolJob& job) override
    {
        const QString name = job.destination.printer.section(QLatin1Char('/'), 0, 0);
        const QString instance = job.destination.printer.section(QLatin1Char('/'), 1);
        const QByteArray queue = name.toUtf8();
        const QByteArray instanceBytes = instance.toUtf8();
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                             instance.isEmpty() ? nullptr : instanceBytes.constData());
        if (!dest) return QStringLiteral("The printer %1 is not available: %2").arg(name, Cups(cupsLastErrorString()));
        const QString state = Cups(cupsGetOption("printer-state", dest->num_options, dest->options));
        const QString accepting = Cups(cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options));
        const QString message = Cups(cupsGetOption("printer-state-message", dest->num_options, dest->options));
        cupsFreeDests(1, dest);
        const QString why = message.isEmpty() ? QString() : QStringLiteral(": ") + message;
        // IPP printer-state 5 is "stopped".
        if (state == QLatin1String("5")) return QStringLiteral("The printer %1 is stopped%2").arg(name, why);
        if (accepting.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("The printer %1 is not accepting jobs%2").arg(name, why);

        cups_option_t* options = nullptr;
        int count = 0;
        for (const auto& [key, value] : SpoolOptions(job.destination))
            count = cupsAddOption(key.toUtf8().constData(), value.toUtf8().constData(), count, &options);
        const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(job.file).constData(),
                                      job.title.toUtf8().constData(), count, options);
        cupsFreeOptions(count, options);
        if (id == 0)
            return QStringLiteral("The printer %1 refused the document: %2").arg(name, Cups(cupsLastErrorString()));
        return {};
    }
};

std::unique_ptr<PrintSpooler>& InstalledSpooler()
{
    static std::unique_ptr<PrintSpooler> spooler;
    return spooler;
}

}  // namespace

PrintSpooler& CurrentSpooler()
{
    static CupsSpooler system;
    if (InstalledSpooler()) return *InstalledSpooler();
    return system;
}

void InstallSpooler(std::unique_ptr<PrintSpooler> spooler) { InstalledSpooler() = std::move(spooler); }

// --------------------------------------------------------------- printer

namespace {

Scale PrinterScale(const QPrinter& printer)
{
    const double perTwip = printer.resolution() / TwipsPerInch;
    return {perTwip, perTwip, printer.resolution() / ScreenDpi, printer.resolution() / PrinterDotsPerInch, false};
}

// The PDF printer that composes a document for `d`: its paper, margins and
// colour mode.
std::unique_ptr<QPrinter> ComposingPrinter(const PrintDestination& d)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageLayout(d.layout);
    printer->setColorMode(d.colour ? QPrinter::Color : QPrinter::GrayScale);
    return printer;
}

// Why a PDF was not written whole. The PDF writer does not report its
// write errors, so the file system is asked what stopped it: the
// process's file-size limit or a full disk.
QString TornReason(const QString& file, std::uintmax_t size)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size >= limit.rlim_cur)
        return QString::fromLocal8Bit(std::strerror(EFBIG));
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(file).constData(), &disk) == 0 &&
        (::geteuid() == 0 ? disk.f_bfree : disk.f_bavail) == 0)
        return QString::fromLocal8Bit(std::strerror(ENOSPC));
    return QStringLiteral("the document was not written whole");
}

// "" when `file` holds a whole PDF: it ends with "%%EOF", and the offset
// given after "startxref" (counted by the writer, written or not) finds
// the cross-reference table there. A write lost anywhere before the end
// moves it or cuts it off.
QString PdfWholeness(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return in.errorString();
    const qint64 size = in.size();
    const qint64 tailSize = std::min<qint64>(size, 1024);
    in.seek(size - tailSize);
    const QByteArray tail = in.read(tailSize).trimmed();
    const qsizetype at = tail.lastIndexOf("startxref");
    bool whole = tail.endsWith("%%EOF") && at >= 0;
    if (whole) {
        const QByteArray number = tail.mid(at + 9, tail.size() - 5 - at - 9).trimmed();
        bool ok = false;
        const qint64 xref = number.toLongLong(&ok);
        whole = ok && xref >= 0 && xref < size && in.seek(xref) && in.read(4) == "xref";
    }
    return whole ? QString() : TornReason(file, std::uintmax_t(size));
}

QString Reason(const Status& status) { return QString::fromStdString(status.reason); }

}  // namespace

PrinterSurface::PrinterSurface(QPrinter& printer) : m_printer(&printer) {}

PrinterSurface::PrinterSurface(std::unique_ptr<QPrinter> printer)
    : m_owned(std::move(printer)), m_printer(m_owned.get())
{
    if (m_printer->outputFormat() == QPrinter::NativeFormat) {
        m_destination = DestinationOf(*m_printer);
        const QString name = m_printer->docName();
        m_owned = ComposingPrinter(m_destination);
        m_printer = m_owned.get();
        m_printer->setDocName(name);
        m_output = Output::Spool;
    } else if (!m_printer->outputFileName().isEmpty()) {
        m_file = m_printer->outputFileName();
        m_output = Output::File;
    }
}

PrinterSurface::PrinterSurface(const PrintDestination& destination)
    : m_owned(ComposingPrinter(destination)),
      m_printer(m_owned.get()),
      m_output(Output::Spool),
      m_destination(destination)
{
}

PrinterSurface::~PrinterSurface()
{
    if (m_open || m_composed) KillDoc();
}

void PrinterSurface::fail(const QString& why)
{
    if (m_error.isEmpty()) m_error = why;
}

void PrinterSurface::SetDocName(const QString& name) { m_printer->setDocName(name); }

// A new document starts over: whatever an earlier one left undelivered is
// dropped.
bool PrinterSurface::openDocument()
{
    discard();
    if (m_output == Output::File) {
        m_replacement = std::make_unique<FileReplacement>();
        if (const Status begun = m_replacement->begin(QFile::encodeName(m_file).toStdString()); !begun) {
            fail(Reason(begun));
            m_replacement.reset();
            return false;
        }
        m_printer->setOutputFileName(QFile::decodeName(m_replacement->temporary().c_str()));
    } else if (m_output == Output::Spool) {
        m_spoolFile = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("pinvale-XXXXXX.pdf")));
        if (!m_spoolFile->open()) {
            fail(QStringLiteral("The document for the printer %1 could not be made: %2")
                     .arg(m_destination.printer, m_spoolFile->errorString()));
            m_spoolFile.reset();
            return false;
        }
        m_spoolFile->close();
        m_printer->setOutputFileName(m_spoolFile->fileName());
    }
    if (!m_painter.begin(m_printer)) {
        discard();
        fail(QStringLiteral("The printer could not start the document."));
        return false;
    }
    return true;
}

bool PrinterSurface::ready()
{
    if (Failed()) return false;
    if (!m_open) {
        if (!openDocument()) return false;
        m_open = true;
        m_pageEnded = false;
    } else if (m_pageEnded) {
        if (!m_printer->newPage()) {
            fail(QStringLiteral("The printer could not start a new page."));
            return false;
        }
        m_pageEnded = false;
    }
    return true;
}

int PrinterSurface::TextWidth(const QString& text)
{
    const QFontMetricsF metrics(PrinterFonts[State().font], m_printer);
    return ToTwips(metrics.horizontalAdvance(text) * TwipsPerInch / m_printer->resolution());
}

int PrinterSurface::TextHeight(const QString&)
{
    const QFontMetricsF metrics(PrinterFonts[State().font], m_printer);
    return ToTwips(metrics.height() * TwipsPerInch / m_printer->resolution());
}

void PrinterSurface::Print(const QString& text)
{
    if (ready()) PaintText(m_painter, PrinterScale(*m_printer), State(), PrinterFonts[State().font], text);
    NewLine(TextHeight(text));
}

void PrinterSurface::Print()
{
    ready();
    NewLine(TextHeight(QString()));
}

int PrinterSurface::ScaleWidth() const
{
    const int res = m_printer->resolution();
    return ToTwips(m_printer->pageLayout().paintRectPixels(res).width() * TwipsPerInch / res);
}

int PrinterSurface::ScaleHeight() const
{
    const int res = m_printer->resolution();
    return ToTwips(m_printer->pageLayout().paintRectPixels(res).height() * TwipsPerInch / res);
}

void PrinterSurface::Line(int x1, int y1, int x2, int y2, std::optional<QColor> colour, LineMode mode)
{
    if (ready())
        PaintLine(m_painter, PrinterScale(*m_printer), State(), x1, y1, x2, y2, colour.value_or(State().foreColor),
                  mode);
}

void PrinterSurface::Circle(int x, int y, int radius, std::optional<QColor> colour)
{
    if (ready())
        PaintRound(m_painter, PrinterScale(*m_printer), State(), x, y, radius, 0, 0, colour.value_or(State().foreColor),
                   Round::Circle);
}

void PrinterSurface::Arc(int x, int y, int radius, double start, double end, std::optional<QColor> colour)
{
    if (ready())
        PaintRound(m_painter, PrinterScale(*m_printer), State(), x, y, radius, start, end,
                   colour.value_or(State().foreColor), Round::Arc);
}

void PrinterSurface::Wedge(int x, int y, int radius, double start, double end, std::optional<QColor> colour)
{
    if (ready())
        PaintRound(m_painter, PrinterScale(*m_printer), State(), x, y, radius, start, end,
                   colour.value_or(State().foreColor), Round::Wedge);
}

int PrinterSurface::Width() const
{
    const int res = m_printer->resolution();
    return ToTwips(m_printer->pageLayout().fullRectPixels(res).width() * TwipsPerInch / res);
}

int PrinterSurface::Height() const
{
    const int res = m_printer->resolution();
    return ToTwips(m_printer->pageLayout().fullRectPixels(res).height() * TwipsPerInch / res);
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
        if (!m_painter.end()) {
            discard();
            fail(QStringLiteral("The printer could not finish the document."));
            Home();
            return;
        }
        m_composed = m_output != Output::Direct;
    }
    if (m_composed) deliver();
    Home();
}

void PrinterSurface::deliver()
{
    if (!m_lost.isEmpty()) {
        fail(m_lost);
        return;
    }
    if (m_output == Output::Spool) {
        const QString title = m_printer->docName().isEmpty() ? QStringLiteral("Pinvale 95") : m_printer->docName();
        const QString refused = CurrentSpooler().submit({m_destination, title, m_spoolFile->fileName()});
        if (!refused.isEmpty()) {
            fail(refused);
            return;
        }
        discard();
        return;
    }
    // A PDF file: whole, or the file it replaces stays as it was.
    const QString temporary = QFile::decodeName(m_replacement->temporary().c_str());
    const QString torn = PdfWholeness(temporary);
    Status written =
        torn.isEmpty()
            ? m_replacement->commit()
            : Status::failure("Could not write " + QFile::encodeName(m_file).toStdString() + ": " + torn.toStdString());
    if (!written) {
        m_replacement->abandon();
        m_lost = Reason(written);
        fail(m_lost);
        return;
    }
    m_replacement.reset();
    m_composed = false;
    m_printer->setOutputFileName(m_file);
}

// Drops the document's temporary file, and a composed document with it.
void PrinterSurface::discard()
{
    m_composed = false;
    m_lost.clear();
    if (m_replacement) {
        m_replacement->abandon();
        m_replacement.reset();
    }
    m_spoolFile.reset();
    if (m_output == Output::File) m_printer->setOutputFileName(m_file);
}

void PrinterSurface::KillDoc()
{
    if (m_open) {
        m_open = false;
        m_pageEnded = false;
        // Not every print engine can abort (a PDF file cannot); then the
        // document is closed and its file removed, so nothing of it is left.
        if (!m_printer->abort()) {
            if (m_painter.isActive()) m_painter.end();
            if (m_output == Output::Direct && !m_printer->outputFileName().isEmpty())
                QFile::remove(m_printer->outputFileName());
        } else if (m_painter.isActive()) {
            m_painter.end();
        }
    }
    discard();
    Home();
}

}  // namespace pv
