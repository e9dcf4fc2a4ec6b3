/*
 * Converts lengths between twips and device pixels, asking the primary screen for its DPI at each
 * call, so results follow the current screen. Screen size, screen class and centring are built on
 * these conversions. ScreenClass is the only stored state, and setting it before a QGuiApplication
 * exists gives 640, because the width then reads 0.
 */
#include "app/twips.h"

#include <QWidget>

#include <QGuiApplication>
#include <QScreen>

#include "core/numbers.h"

namespace pv {

std::int16_t ScreenClass = 0;

namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double FallbackDpi = 96.0;

QScreen* PrimaryScreen()
{
    // The cast also gives null for a plain QCoreApplication, so screens are asked for only under a
    // GUI application.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}

double TwipsPerPixel(double dpi) { return TwipsPerInch / (dpi > 0 ? dpi : FallbackDpi); }

int Round(double v) { return static_cast<int>(RoundHalfEven(v)); }

}  // namespace

double TwipsPerPixelX()
{
    const QScreen* screen = PrimaryScreen();
    return TwipsPerPixel(screen ? screen->logicalDotsPerInchX() : FallbackDpi);
}

double TwipsPerPixelY()
{
    const QScreen* screen = PrimaryScreen();
    return TwipsPerPixel(screen ? screen->logicalDotsPerInchY() : FallbackDpi);
}

int TwipsToPixelsX(int twips) { return Round(twips / TwipsPerPixelX()); }

int TwipsToPixelsY(int twips) { return Round(twips / TwipsPerPixelY()); }

int PixelsToTwipsX(int pixels) { return Round(pixels * TwipsPerPixelX()); }

int PixelsToTwipsY(int pixels) { return Round(pixels * TwipsPerPixelY()); }

int ScreenWidthTwips()
{
    const QScreen* screen = PrimaryScreen();
    return screen ? PixelsToTwipsX(screen->geometry().width()) : 0;
}

int ScreenHeightTwips()
{
    const QScreen* screen = PrimaryScreen();
    return screen ? PixelsToTwipsY(screen->geometry().height()) : 0;
}

std::int16_t ScreenClassForWidth(int widthTwips)
{
    // At 96 dpi, 1024 pixels are 15360 twips, class 1024; at 120 dpi they are 12288, class 800.
    if (widthTwips >= 13680) return 1024;
    if (widthTwips >= 10800) return 800;
    return 640;
}

void DetermineScreenClass() { ScreenClass = ScreenClassForWidth(ScreenWidthTwips()); }

void CentreOnScreen(QWidget* w)
{
    // A window larger than the screen gets a negative corner.
    const int left = (ScreenWidthTwips() - PixelsToTwipsX(w->width())) / 2;
    const int top = (ScreenHeightTwips() - PixelsToTwipsY(w->height())) / 2;
    w->move(TwipsToPixelsX(left), TwipsToPixelsY(top));
}

}  // namespace pv
