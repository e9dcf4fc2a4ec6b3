#pragma once

// The one target of all chart and report drawing: a window's client area
// (WindowSurface) or the printer's current page (PrinterSurface). Every
// coordinate and size is in twips (1/1440 inch) from the top-left corner,
// y downwards; each surface converts to its device units once, inside.
//
// Colours are RGB values; PaletteColor(n) gives palette numbers 0..15.
// Surfaces start with ForeColor black, FillColor black, FillStyle 1
// (transparent), DrawWidth 1, DrawStyle 0, font 16 and CurrentX/Y at 0.
//
// Errors. Only the printer fails. The first failing operation records a
// reason and every later operation does nothing until ClearError, so a
// print routine may compose a whole page and look at Failed() once, or
// check after each step and run that step again.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QString>
#include <QWidget>

class QPrinter;
class QTemporaryFile;

namespace pv {

class FileReplacement;

inline constexpr int PaletteSize = 16;

// Palette number n: 0 black; 1 to 6 blue, green, cyan, red, magenta, dark
// yellow with each lit channel at 128; 7 light grey (192); 8 grey (128);
// 9 to 14 blue, green, cyan, red, magenta, yellow at 255; 15 white.
// A number outside 0..15 gives black.
QColor PaletteColor(int n);

enum class LineMode { Line, Box, FilledBox };

// FillStyle numbers.
enum : int {
    FillSolid = 0,
    FillTransparent = 1,
    FillHorizontal = 2,
    FillVertical = 3,
    FillUpwardDiagonal = 4,
    FillDownwardDiagonal = 5,
    FillCross = 6,
    FillDiagonalCross = 7,
};

// DrawStyle numbers.
enum : int { DrawSolid = 0, DrawDash = 1, DrawDot = 2 };

class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // Font n (1..17) of ScreenFonts on a window, of PrinterFonts on the
    // printer. A number outside 1..17 is ignored.
    virtual void SetFont(int n) = 0;
    virtual int Font() const = 0;

    // Size of `text` under the current font, twips. TextHeight is the
    // font's height and is the same for every text, also "".
    virtual int TextWidth(const QString& text) = 0;
    virtual int TextHeight(const QString& text) = 0;

    virtual int CurrentX() const = 0;
    virtual int CurrentY() const = 0;
    virtual void SetCurrentX(int x) = 0;
    virtual void SetCurrentY(int y) = 0;

    // Draws `text` in ForeColor with its top-left corner at (CurrentX,
    // CurrentY), without a background; then CurrentX = 0 and CurrentY moves
    // down by TextHeight. Print() only moves down (and, on the printer,
    // opens the document or the new page).
    virtual void Print(const QString& text) = 0;
    virtual void Print() = 0;

    // Usable width and height, twips; on the printer the printable area.
    virtual int ScaleWidth() const = 0;
    virtual int ScaleHeight() const = 0;

    // A line from (x1, y1) to (x2, y2), or a box with those corners. A Box's
    // interior is painted by FillStyle and FillColor; a FilledBox is solid in
    // the colour. Without a colour ForeColor is used. The outline uses
    // DrawWidth and DrawStyle.
    virtual void Line(int x1, int y1, int x2, int y2, std::optional<QColor> colour = {},
                      LineMode mode = LineMode::Line) = 0;

    // A whole circle centred at (x, y), its interior painted by FillStyle and
    // FillColor. Without a colour ForeColor is used.
    virtual void Circle(int x, int y, int radius, std::optional<QColor> colour = {}) = 0;
    // The arc alone from `start` to `end`, radians counter-clockwise from
    // 3 o'clock (0..2π; an end below the start goes on past 2π).
    virtual void Arc(int x, int y, int radius, double start, double end, std::optional<QColor> colour = {}) = 0;
    // The arc plus both radii, its interior painted by FillStyle/FillColor.
    virtual void Wedge(int x, int y, int radius, double start, double end, std::optional<QColor> colour = {}) = 0;

    // 0 solid, 1 transparent, 2 horizontal, 3 vertical, 4 upward diagonal,
    // 5 downward diagonal, 6 cross, 7 diagonal cross; others are ignored.
    virtual void SetFillStyle(int style) = 0;
    virtual int FillStyle() const = 0;
    virtual void SetFillColor(QColor colour) = 0;
    virtual QColor FillColor() const = 0;
    virtual void SetForeColor(QColor colour) = 0;
    virtual QColor ForeColor() const = 0;
    // Pen width (at least 1): pixels on a window; on the printer the dots of
    // a 300-dpi page (n/300 inch), whatever the printer's resolution.
    virtual void SetDrawWidth(int pixels) = 0;
    virtual int DrawWidth() const = 0;
    // 0 solid, 1 dash, 2 dot; others are ignored.
    virtual void SetDrawStyle(int style) = 0;
    virtual int DrawStyle() const = 0;

    // Window only (the printer does nothing): erase to the background colour
    // and put CurrentX/Y at 0; the window's outer size in twips (the
    // printer gives its page size).
    virtual void Cls() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Printer only (a window does nothing): NewPage ends the page, so the
    // next output goes on a new one; EndDoc ends the document and hands it
    // to the printing system; KillDoc abandons it, so nothing of it comes
    // out.
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    virtual void KillDoc() = 0;

    // Printer only: the name of the next document, shown in the print
    // queue and kept as the PDF's title. Set before the document opens.
    virtual void SetDocName(const QString&) {}

    // The error state (see the top of this file). ErrorText is "" while
    // nothing failed.
    virtual bool Failed() const = 0;
    virtual QString ErrorText() const = 0;
    virtual void ClearError() = 0;
};

// The drawing state a surface keeps.
struct SurfaceState {
    int font = 16;
    int currentX = 0;
    int currentY = 0;
    QColor foreColor = Qt::black;
    QColor fillColor = Qt::black;
    int fillStyle = FillTransparent;
    int drawWidth = 1;
    int drawStyle = DrawSolid;
};

// The drawing state and its setters, once for every surface (the window,
// the printer and the tests' recording surface): a font, fill style or draw
// style outside its numbers is ignored, a draw width below 1 is 1.
class StatefulSurface : public DrawingSurface {
public:
    void SetFont(int n) override;
    int Font() const override { return m_state.font; }
    int CurrentX() const override { return m_state.currentX; }
    int CurrentY() const override { return m_state.currentY; }
    void SetCurrentX(int x) override { m_state.currentX = x; }
    void SetCurrentY(int y) override { m_state.currentY = y; }
    void SetFillStyle(int style) override;
    int FillStyle() const override { return m_state.fillStyle; }
    void SetFillColor(QColor colour) override { m_state.fillColor = colour; }
    QColor FillColor() const override { return m_state.fillColor; }
    void SetForeColor(QColor colour) override { m_state.foreColor = colour; }
    QColor ForeColor() const override { return m_state.foreColor; }
    void SetDrawWidth(int pixels) override;
    int DrawWidth() const override { return m_state.drawWidth; }
    void SetDrawStyle(int style) override;
    int DrawStyle() const override { return m_state.drawStyle; }

protected:
    const SurfaceState& State() const { return m_state; }
    // CurrentX to 0 and CurrentY `lineHeight` twips down, as after a Print.
    void NewLine(int lineHeight);
    // CurrentX and CurrentY to 0, as on a cleared window or a new page.
    void Home();

private:
    SurfaceState m_state;
};

// A window's drawing area. It paints into a kept image and repaints from it
// by itself. When it is resized the image grows with it and keeps what was
// drawn; with a redraw routine set, the surface is cleared and the routine
// draws it afresh instead.
class WindowSurface final : public QWidget, public StatefulSurface {
public:
    explicit WindowSurface(QWidget* parent = nullptr);
    ~WindowSurface() override;

    void SetBackColor(QColor colour);
    QColor BackColor() const { return m_back; }

    // Called after every resize with the surface cleared; nullptr keeps the
    // picture instead. Redraw() clears and calls it now.
    void SetRedraw(std::function<void(WindowSurface&)> redraw);
    void Redraw();

    // The kept picture, in device pixels.
    const QImage& Picture() const { return m_image; }

    int TextWidth(const QString& text) override;
    int TextHeight(const QString& text) override;
    void Print(const QString& text) override;
    void Print() override;
    int ScaleWidth() const override;
    int ScaleHeight() const override;
    void Line(int x1, int y1, int x2, int y2, std::optional<QColor> colour = {},
              LineMode mode = LineMode::Line) override;
    void Circle(int x, int y, int radius, std::optional<QColor> colour = {}) override;
    void Arc(int x, int y, int radius, double start, double end, std::optional<QColor> colour = {}) override;
    void Wedge(int x, int y, int radius, double start, double end, std::optional<QColor> colour = {}) override;
    void Cls() override;
    int Width() const override;
    int Height() const override;
    void NewPage() override {}
    void EndDoc() override {}
    void KillDoc() override {}
    bool Failed() const override { return false; }
    QString ErrorText() const override { return {}; }
    void ClearError() override {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitImage(bool exact);
    QImage& picture();

    QImage m_image;
    QColor m_back = Qt::white;
    std::function<void(WindowSurface&)> m_redraw;
};

// A printer of the printing system as the print dialog set it up: where
// and how a composed document is printed.
struct PrintDestination {
    enum class Sides { OneSided, LongEdge, ShortEdge };

    QString printer;  // the queue's name, "name" or "name/instance"
    int copies = 1;
    bool collate = true;
    Sides sides = Sides::OneSided;
    bool colour = true;
    QPageLayout layout;  // paper, orientation and margins of the pages composed
    QString pages;       // "" for every page, else ranges such as "1-2,4"
};

// The destination the print dialog chose on `printer` (a printer of the
// printing system, not a file). Duplex "auto" binds on the long edge of a
// portrait page and on the short edge of a landscape one.
PrintDestination DestinationOf(const QPrinter& printer);

// The options a job for `destination` is given in the printing system:
// copies, collation, sides, colour mode, paper and page ranges. The
// orientation is not among them: the pages composed already have it.
std::vector<std::pair<QString, QString>> SpoolOptions(const PrintDestination& destination);

// One composed document handed to the printing system.
struct SpoolJob {
    PrintDestination destination;
    QString title;  // the job's name in the queue
    QString file;   // the document, a PDF file that lives until submit returns
};

// The one way documents reach the printing system. The program's spooler
// submits to CUPS after checking that the printer exists, is not stopped
// and accepts jobs; tests install one that refuses on cue.
class PrintSpooler {
public:
    virtual ~PrintSpooler() = default;
    // "" when the printing system took the job, else why it did not (a
    // sentence naming the printer).
    virtual QString submit(const SpoolJob& job) = 0;
};

PrintSpooler& CurrentSpooler();
// Replaces the spooler; nullptr puts the program's own back.
void InstallSpooler(std::unique_ptr<PrintSpooler> spooler);

// The printer's current page; the first output opens the document. Twips
// map to device units by the printer's resolution, with (0, 0) at the
// top-left of the printable area.
//
// A surface made from a QPrinter the print dialog set up (handed over)
// delivers the document at EndDoc: a PDF file is written through a
// temporary file beside it and replaces the file only when it is whole
// (the target must be missing or an ordinary file; a link is followed), and
// for a printer of the printing system the pages are composed into a
// temporary PDF that EndDoc hands to CurrentSpooler(). A delivery that fails
// is the printer's failure: for a printer the document is kept, so EndDoc
// after ClearError submits it again; a PDF file that was not written whole
// cannot be, and EndDoc fails again until KillDoc. A surface over a
// borrowed QPrinter (the print preview's) paints on it as it is set up.
class PrinterSurface final : public StatefulSurface {
public:
    explicit PrinterSurface(QPrinter& printer);
    explicit PrinterSurface(std::unique_ptr<QPrinter> printer);
    explicit PrinterSurface(const PrintDestination& destination);
    // Abandons a document that was neither delivered nor killed.
    ~PrinterSurface() override;
    PrinterSurface(const PrinterSurface&) = delete;
    PrinterSurface& operator=(const PrinterSurface&) = delete;

    int TextWidth(const QString& text) override;
    int TextHeight(const QString& text) override;
    void Print(const QString& text) override;
    void Print() override;
    int ScaleWidth() const override;
    int ScaleHeight() const override;
    void Line(int x1, int y1, int x2, int y2, std::optional<QColor> colour = {},
              LineMode mode = LineMode::Line) override;
    void Circle(int x, int y, int radius, std::optional<QColor> colour = {}) override;
    void Arc(int x, int y, int radius, double start, double end, std::optional<QColor> colour = {}) override;
    void Wedge(int x, int y, int radius, double start, double end, std::optional<QColor> colour = {}) override;
    void Cls() override {}
    int Width() const override;
    int Height() const override;
    void NewPage() override;
    void EndDoc() override;
    void KillDoc() override;
    void SetDocName(const QString& name) override;
    bool Failed() const override { return !m_error.isEmpty(); }
    QString ErrorText() const override { return m_error; }
    void ClearError() override { m_error.clear(); }

    // True while a document is open (between the first output and EndDoc or
    // KillDoc).
    bool DocumentOpen() const { return m_open; }

private:
    enum class Output { Direct, File, Spool };

    // Opens the document or the pending new page; false (with the error
    // set) when the printer fails or an earlier failure is not cleared.
    bool ready();
    bool openDocument();
    void deliver();
    void discard();
    void fail(const QString& why);

    std::unique_ptr<QPrinter> m_owned;
    QPrinter* m_printer;
    Output m_output = Output::Direct;
    QString m_file;  // Output::File: the PDF file written
    std::unique_ptr<FileReplacement> m_replacement;
    PrintDestination m_destination;               // Output::Spool
    std::unique_ptr<QTemporaryFile> m_spoolFile;  // Output::Spool: the document composed
    QPainter m_painter;
    bool m_open = false;
    bool m_pageEnded = false;
    bool m_composed = false;  // ended, not yet delivered
    QString m_lost;           // why a composed PDF file cannot be delivered
    QString m_error;
};

}  // namespace pv
