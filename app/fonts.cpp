#include "app/fonts.h"

namespace pv {

FontSet ScreenFonts;
FontSet PrinterFonts;

namespace {

struct FontSpec {
    const char* face;
    int points;
    bool bold;
    bool italic;
};

// Font n is row n - 1. None is underlined.
constexpr std::array<FontSpec, FontCount> FontTable{{
    {"Arial", 20, true, false},
    {"Arial", 16, true, false},
    {"Arial", 14, true, false},
    {"Arial", 14, false, false},
    {"Arial", 12, true, false},
    {"Arial", 12, false, false},
    {"Arial", 10, true, false},
    {"Arial", 10, false, true},
    {"Arial", 10, false, false},
    {"Arial", 9, false, true},
    {"Arial", 8, true, false},
    {"Arial", 8, false, true},
    {"Arial", 8, true, true},
    {"Arial", 8, false, false},
    {"Arial", 7, false, false},
    {"MS Sans Serif", 8, false, false},
    {"MS Sans Serif", 8, true, false},
}};

// The faces the program names, each with an installed face of the same
// character widths, so that texts keep the widths the twips layouts were
// made for. Left to the font configuration, "MS Sans Serif" resolves to a
// much wider face.
struct FaceSubstitute {
    const char* face;
    const char* installed;
};

constexpr std::array<FaceSubstitute, 4> FaceSubstitutes{{
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
}};

QFont MakeFont(const FontSpec& entry)
{
    QFont font(QString::fromLatin1(entry.face), entry.points);
    // Where the face itself is missing the font configuration substitutes
    // one; the hint keeps any further fallback a sans-serif face.
    font.setStyleHint(QFont::SansSerif);
    font.setBold(entry.bold);
    font.setItalic(entry.italic);
    font.setUnderline(false);
    return font;
}

void Fill(FontSet& set)
{
    for (int n = 1; n <= FontCount; ++n) set[n] = MakeFont(FontTable[n - 1]);
}

}  // namespace

void InstallFontSubstitutes()
{
    for (const FaceSubstitute& entry : FaceSubstitutes)
        QFont::insertSubstitution(QString::fromLatin1(entry.face), QString::fromLatin1(entry.installed));
}

void BuildFontSets()
{
    InstallFontSubstitutes();
    Fill(ScreenFonts);
    Fill(PrinterFonts);
}

}  // namespace pv
