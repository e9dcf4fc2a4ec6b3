/*
 * Shows a borderless yellow window with one line of text while the caller works, and holds the
 * wait cursor for the life of an object. One window is shared through a guarded pointer, so a
 * second call changes its text. The caller does not return to the event loop, so showing the
 * notice also paints it.
 */
#include "app/busynotice.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "app/fonts.h"
#include "app/twips.h"

namespace pv {

namespace {

constexpr int ExtraWidthTwips = 600;
constexpr int HeightTwips = 1100;
constexpr int TextTopTwips = 400;
constexpr int NoticeFont = 16;

class BusyNotice final : public QWidget {
public:
    BusyNotice()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("BusyNotice"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
    }

    void setText(const QString& text)
    {
        m_text = text;
        const QFontMetrics metrics(ScreenFonts[NoticeFont]);
        // If a pixel is 15 twips, a text of 200 pixels gives 3000 + 600 = 3600 twips, a window of
        // 240 pixels with 20 to spare on either side.
        const int widthTwips = PixelsToTwipsX(metrics.horizontalAdvance(text)) + ExtraWidthTwips;
        const int left = (ScreenWidthTwips() - widthTwips) / 2;
        const int top = (ScreenHeightTwips() - HeightTwips) / 2;
        setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(widthTwips), TwipsToPixelsY(HeightTwips));
        update();
    }

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 0));
        // The fixed border.
        p.setPen(Qt::black);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so both are
        // reduced to keep the border inside.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setFont(ScreenFonts[NoticeFont]);
        const QFontMetrics metrics(ScreenFonts[NoticeFont]);
        // Centred placement: starts at (width - text width) / 2, y the top of the text.
        const int x = (width() - metrics.horizontalAdvance(m_text)) / 2;
        const int y = TwipsToPixelsY(TextTopTwips);
        // drawText takes the baseline, so the ascent is added to the top.
        p.drawText(x, y + metrics.ascent(), m_text);
    }

private:
    QString m_text;
};

QPointer<BusyNotice>& Notice()
{
    static QPointer<BusyNotice> notice;
    return notice;
}

}  // namespace

void ShowBusyNotice(const QString& text)
{
    if (!Notice()) Notice() = new BusyNotice;
    BusyNotice* notice = Notice();
    notice->setText(text);
    notice->show();
    notice->raise();
    // The caller goes straight on with its work, so paint now.
    notice->repaint();
    // User input stays queued, so no click or key can start something else in the middle of the
    // caller's work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void HideBusyNotice()
{
    if (Notice()) Notice()->close();
}

// Qt stacks override cursors, so each object must restore exactly the one it set.
BusyPointer::BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

BusyPointer::~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace pv
