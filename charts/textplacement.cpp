/*
 * Places one text on a drawing surface by setting the font, measuring the text with TextWidth and
 * moving CurrentX/Y before Print. The font has to come first, because the widths that decide start
 * positions and line breaks depend on it. Breaking into lines works on whole words, taken from a
 * UTF-8 copy of the text.
 */
#include "charts/textplacement.h"

#include <string>

#include "charts/drawingsurface.h"
#include "core/numbers.h"
#include "core/words.h"

namespace pv {

namespace {

// Extra space between the lines of a broken PrintAt text, twips.
constexpr int BrokenLineGap = 30;

std::string Utf8(const QString& text) { return text.toStdString(); }

// Takes `m` words starting at word `k`, counted from 1.
QString Words(const std::string& text, int k, int m) { return QString::fromStdString(GetWords(text, k, m)); }

int Half(int v) { return static_cast<int>(RoundHalfEven(v / 2.0)); }

void PrintAtPosition(DrawingSurface& surface, int x, int y, const QString& text)
{
    surface.SetCurrentX(x);
    surface.SetCurrentY(y);
    surface.Print(text);
}

}  // namespace

void PrintAt(DrawingSurface& surface, int font, int x, int y, const QString& text)
{
    surface.SetFont(font);
    surface.SetCurrentX(x);
    surface.SetCurrentY(y);
    QString rest = text;
    int line = 0;
    while (surface.TextWidth(rest) > surface.ScaleWidth()) {
        const std::string words = Utf8(rest);
        const int count = WordCount(words);
        bool broken = false;
        // Tries the longest head first and drops one word at a time. A printed head takes at least
        // one word off `rest`, so the outer loop ends.
        for (int k = count; k >= 1; --k) {
            const QString head = Words(words, 1, k);
            if (surface.TextWidth(head) < surface.ScaleWidth()) {
                ++line;
                surface.Print(head);
                // Replaces the position Print left, which lacks the gap. Counting from `y`, with y
                // 100 and a text height of 240, the next lines start at 370 and 640.
                surface.SetCurrentY(y + line * (surface.TextHeight(rest) + BrokenLineGap));
                rest = Words(words, k + 1, count - k);
                broken = true;
                break;
            }
        }
        // Not even the first word fits: the rest goes out unbroken.
        if (!broken) break;
    }
    surface.Print(rest);
}

void PrintRightAligned(DrawingSurface& surface, int font, int x, int y, const QString& text)
{
    surface.SetFont(font);
    PrintAtPosition(surface, x - surface.TextWidth(text), y, text);
}

void PrintCentred(DrawingSurface& surface, int font, int y, const QString& text)
{
    surface.SetFont(font);
    PrintAtPosition(surface, Half(surface.ScaleWidth() - surface.TextWidth(text)), y, text);
}

void PrintCentredBetween(DrawingSurface& surface, int font, int x1, int x2, int y, const QString& text)
{
    surface.SetFont(font);
    const int w = surface.TextWidth(text);
    // Between 1000 and 3000, a width of 600 starts at 1000 + 700 = 1700.
    PrintAtPosition(surface, w < x2 - x1 ? x1 + Half(x2 - x1 - w) : x1, y, text);
}

void PrintFlowed(DrawingSurface& surface, int font, int x, int xmax, int y, const QString& text)
{
    surface.SetFont(font);
    surface.SetCurrentX(x);
    surface.SetCurrentY(y);
    const std::string words = Utf8(text);
    const int count = WordCount(words);
    if (count <= 1 || surface.TextWidth(text) <= xmax - x) {
        surface.Print(text);
        return;
    }
    const int pitch = surface.TextHeight(text);
    // The position is kept here because each Print puts CurrentX back to 0 and moves CurrentY
    // down.
    int cx = x;
    int cy = y;
    for (int i = 1; i <= count; ++i) {
        const QString word = Words(words, i, 1);
        PrintAtPosition(surface, cx, cy, word);
        cx += surface.TextWidth(word + QLatin1Char(' '));
        // Looks ahead to the next word, so the first word stays at `x` even when it is too wide.
        // With xmax 1000 and cx 800, a word 200 wide still fits, while one of 250 wraps.
        if (i < count && cx + surface.TextWidth(Words(words, i + 1, 1)) > xmax) {
            cx = x;
            cy += pitch;
        }
    }
}

}  // namespace pv
