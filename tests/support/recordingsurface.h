#pragma once

// A DrawingSurface for tests: it draws nothing and records every call with
// its arguments in twips, in order, so a test compares what a routine drew
// with the expected coordinates.
//
// Text is measured by one of two metrics:
//  - Metrics::Fixed (default): every character is charWidth twips wide
//    (100) and every text is lineHeight twips high (200), whatever the font.
//    TextWidth("Pinvale") is 700, TextHeight of anything 200. Widths are
//    exact, so tests can state positions as plain sums.
//  - Metrics::ScreenFonts: the width and height of the text in
//    pv::ScreenFonts[Font()], converted to twips through app/twips.h, as a
//    window surface measures.
// The surface is scaleWidth x scaleHeight twips (11520 x 15120: a letter
// page with quarter-inch margins) and Width x Height as set (the same by
// default).
//
// It can stand in for the printer: failOutputs(n, k) makes outputs n to
// n + k - 1 (counted from 1 over Print, Line, Circle, Arc, Wedge, NewPage and
// EndDoc, retries included) fail as a printer does. A failing output is
// recorded with failed = true, sets the error, and while the error stands
// every output is recorded as failed and does nothing, until ClearError.
//
//     pvtest::RecordingSurface s;
//     pv::PrintCentred(s, 3, 280, "Title");
//     QCOMPARE(s.prints().at(0).x, (11520 - 500) / 2);

#include <optional>
#include <vector>

#include <QColor>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include "app/fonts.h"
#include "app/twips.h"
#include "charts/drawingsurface.h"
#include "core/numbers.h"

namespace pvtest {

struct SurfaceCall {
    // "SetFont", "SetCurrentX", "SetCurrentY", "Print", "NewLine" (Print()),
    // "Line", "Box", "FilledBox", "Circle", "Arc", "Wedge", "SetFillStyle",
    // "SetFillColor", "SetForeColor", "SetDrawWidth", "SetDrawStyle", "Cls",
    // "NewPage", "EndDoc", "KillDoc", "ClearError".
    QString op;
    // Print: the top-left corner. Line/box: (x, y) to (x2, y2). Circle, arc,
    // wedge: the centre and the radius in x2. Setters: the value in x.
    int x = 0;
    int y = 0;
    int x2 = 0;
    int y2 = 0;
    double start = 0;  // arc and wedge angles, radians
    double end = 0;
    QString text;   // Print
    QColor colour;  // the colour drawn with; the value of a colour setter
    // The state in effect when the call was made.
    int font = 0;
    int fillStyle = 0;
    QColor fillColor;
    int drawWidth = 0;
    int drawStyle = 0;
    bool failed = false;  // an output that failed or was skipped after a failure

    // A compact line for failure messages: `Print 120,280 f3 "Title"`.
    QString toString() const
    {
        QString s = op;
        if (op == QLatin1String("Print"))
            s += QStringLiteral(" %1,%2 f%3 %4 \"%5\"").arg(x).arg(y).arg(font).arg(colour.name(), text);
        else if (op == QLatin1String("Line") || op == QLatin1String("Box") || op == QLatin1String("FilledBox"))
            s += QStringLiteral(" %1,%2-%3,%4 %5").arg(x).arg(y).arg(x2).arg(y2).arg(colour.name());
        else if (op == QLatin1String("Circle") || op == QLatin1String("Arc") || op == QLatin1String("Wedge"))
            s += QStringLiteral(" %1,%2 r%3 %4..%5 %6").arg(x).arg(y).arg(x2).arg(start).arg(end).arg(colour.name());
        else if (op.endsWith(QLatin1String("Color")))
            s += QLatin1Char(' ') + colour.name();
        else if (op.startsWith(QLatin1String("Set")))
            s += QStringLiteral(" %1").arg(x);
        else if (op == QLatin1String("NewLine"))
            s += QStringLiteral(" %1,%2").arg(x).arg(y);
        if (failed) s += QStringLiteral(" FAILED");
        return s;
    }
};

class RecordingSurface final : public pv::StatefulSurface {
public:
    enum class Metrics { Fixed, ScreenFonts };

    explicit RecordingSurface(Metrics metrics = Metrics::Fixed) : m_metrics(metrics) {}

    // Fixed metrics and the surface's size, twips.
    int charWidth = 100;
    int lineHeight = 200;
    int scaleWidth = 11520;
    int scaleHeight = 15120;
    std::optional<int> width;   // Width(); scaleWidth when not set
    std::optional<int> height;  // Height(); scaleHeight when not set

    // Outputs n .. n + count - 1 fail (see the top of the file).
    void failOutputs(int n, int count = 1)
    {
        m_failFrom = n;
        m_failCount = count;
    }

    const std::vector<SurfaceCall>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // The calls whose op is `op`, in order.
    std::vector<SurfaceCall> callsOf(const QString& op) const
    {
        std::vector<SurfaceCall> out;
        for (const SurfaceCall& c : m_calls)
            if (c.op == op) out.push_back(c);
        return out;
    }
    std::vector<SurfaceCall> prints() const { return callsOf(QStringLiteral("Print")); }
    // The texts printed, in order.
    QStringList texts() const
    {
        QStringList out;
        for (const SurfaceCall& c : m_calls)
            if (c.op == QLatin1String("Print")) out << c.text;
        return out;
    }
    // Every call as toString(), for comparing sequences and for messages.
    QStringList log() const
    {
        QStringList out;
        for (const SurfaceCall& c : m_calls) out << c.toString();
        return out;
    }
    int outputs() const { return m_outputs; }

    // --- DrawingSurface ---
    // The state is the surfaces' own (StatefulSurface); each setter is
    // recorded with the value asked for.
    void SetFont(int n) override
    {
        StatefulSurface::SetFont(n);
        record(setter(QStringLiteral("SetFont"), n));
    }

    int TextWidth(const QString& text) override
    {
        if (m_metrics == Metrics::Fixed) return charWidth * int(text.size());
        const QFontMetricsF fm(pv::ScreenFonts[Font()]);
        return Twips(fm.horizontalAdvance(text) * pv::TwipsPerPixelX());
    }
    int TextHeight(const QString&) override
    {
        if (m_metrics == Metrics::Fixed) return lineHeight;
        const QFontMetricsF fm(pv::ScreenFonts[Font()]);
        return Twips(fm.height() * pv::TwipsPerPixelY());
    }

    void SetCurrentX(int x) override
    {
        StatefulSurface::SetCurrentX(x);
        record(setter(QStringLiteral("SetCurrentX"), x));
    }
    void SetCurrentY(int y) override
    {
        StatefulSurface::SetCurrentY(y);
        record(setter(QStringLiteral("SetCurrentY"), y));
    }

    void Print(const QString& text) override
    {
        SurfaceCall c = base(QStringLiteral("Print"));
        c.x = CurrentX();
        c.y = CurrentY();
        c.text = text;
        c.colour = ForeColor();
        output(c);
        NewLine(TextHeight(QString()));
    }
    void Print() override
    {
        SurfaceCall c = base(QStringLiteral("NewLine"));
        c.x = CurrentX();
        c.y = CurrentY();
        output(c);
        NewLine(TextHeight(QString()));
    }

    int ScaleWidth() const override { return scaleWidth; }
    int ScaleHeight() const override { return scaleHeight; }

    void Line(int x1, int y1, int x2, int y2, std::optional<QColor> colour = {},
              pv::LineMode mode = pv::LineMode::Line) override
    {
        static const char* const names[] = {"Line", "Box", "FilledBox"};
        SurfaceCall c = base(QString::fromLatin1(names[int(mode)]));
        c.x = x1;
        c.y = y1;
        c.x2 = x2;
        c.y2 = y2;
        c.colour = colour.value_or(ForeColor());
        output(c);
    }
    void Circle(int x, int y, int radius, std::optional<QColor> colour = {}) override
    {
        round(QStringLiteral("Circle"), x, y, radius, 0, 0, colour);
    }
    void Arc(int x, int y, int radius, double start, double end, std::optional<QColor> colour = {}) override
    {
        round(QStringLiteral("Arc"), x, y, radius, start, end, colour);
    }
    void Wedge(int x, int y, int radius, double start, double end, std::optional<QColor> colour = {}) override
    {
        round(QStringLiteral("Wedge"), x, y, radius, start, end, colour);
    }

    void SetFillStyle(int style) override
    {
        StatefulSurface::SetFillStyle(style);
        record(setter(QStringLiteral("SetFillStyle"), style));
    }
    void SetFillColor(QColor colour) override
    {
        StatefulSurface::SetFillColor(colour);
        SurfaceCall c = base(QStringLiteral("SetFillColor"));
        c.colour = colour;
        record(c);
    }
    void SetForeColor(QColor colour) override
    {
        StatefulSurface::SetForeColor(colour);
        SurfaceCall c = base(QStringLiteral("SetForeColor"));
        c.colour = colour;
        record(c);
    }
    void SetDrawWidth(int pixels) override
    {
        StatefulSurface::SetDrawWidth(pixels);
        record(setter(QStringLiteral("SetDrawWidth"), pixels));
    }
    void SetDrawStyle(int style) override
    {
        StatefulSurface::SetDrawStyle(style);
        record(setter(QStringLiteral("SetDrawStyle"), style));
    }

    void Cls() override
    {
        Home();
        record(base(QStringLiteral("Cls")));
    }
    int Width() const override { return width.value_or(scaleWidth); }
    int Height() const override { return height.value_or(scaleHeight); }

    void NewPage() override { output(base(QStringLiteral("NewPage"))); }
    void EndDoc() override { output(base(QStringLiteral("EndDoc"))); }
    void KillDoc() override { record(base(QStringLiteral("KillDoc"))); }

    bool Failed() const override { return !m_error.isEmpty(); }
    QString ErrorText() const override { return m_error; }
    void ClearError() override
    {
        m_error.clear();
        record(base(QStringLiteral("ClearError")));
    }

private:
    static int Twips(double v) { return static_cast<int>(pv::RoundHalfEven(v)); }

    SurfaceCall base(const QString& op) const
    {
        SurfaceCall c;
        c.op = op;
        c.font = Font();
        c.fillStyle = FillStyle();
        c.fillColor = FillColor();
        c.drawWidth = DrawWidth();
        c.drawStyle = DrawStyle();
        return c;
    }
    SurfaceCall setter(const QString& op, int value) const
    {
        SurfaceCall c = base(op);
        c.x = value;
        return c;
    }
    void record(const SurfaceCall& c) { m_calls.push_back(c); }
    void output(SurfaceCall c)
    {
        ++m_outputs;
        if (m_error.isEmpty() && m_outputs >= m_failFrom && m_outputs < m_failFrom + m_failCount)
            m_error = QStringLiteral("Output %1 failed.").arg(m_outputs);
        c.failed = !m_error.isEmpty();
        record(c);
    }
    void round(const QString& op, int x, int y, int radius, double start, double end, std::optional<QColor> colour)
    {
        SurfaceCall c = base(op);
        c.x = x;
        c.y = y;
        c.x2 = radius;
        c.start = start;
        c.end = end;
        c.colour = colour.value_or(ForeColor());
        output(c);
    }

    Metrics m_metrics;
    std::vector<SurfaceCall> m_calls;
    int m_outputs = 0;
    int m_failFrom = 0;
    int m_failCount = 0;
    QString m_error;
};

}  // namespace pvtest
