#pragma once

// A label that keeps a text longer than itself readable instead of cutting
// it at both ends (a centred QLabel crops a wide text on both sides): the
// text is shown in a smaller size of the label's font, down to
// MinimumFittedPoints, and when even that is too wide it is elided at its
// end, with the full text as the label's tooltip. The fit is made again
// whenever the label is resized, so a stretching status bar panel shows
// more of its text as it grows. Each size of the text is measured once, at
// the first fit that needs it, and a fit for the width already fitted is not
// made again. A hidden label shows its whole text in its own size and is
// fitted when it is shown.

#include <limits>
#include <vector>

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

namespace pv {

inline constexpr double MinimumFittedPoints = 6.0;

class FittedLabel final : public QLabel {
public:
    // `font` is the size the text is shown in whenever it fits.
    explicit FittedLabel(const QFont& font, QWidget* parent = nullptr);

    // Shows `text`, shrunk or elided as above. text() is what is shown.
    void SetFullText(const QString& text);
    const QString& FullText() const { return m_full; }

    // Draws a one-pixel border of `colour` along the label's edge and keeps
    // the text inside it.
    void SetBorderColour(const QColor& colour);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fit();
    // The text's width in `font`, the base size made `step` steps smaller.
    int advance(std::size_t step, const QFont& font);

    QFont m_base;
    QString m_full;
    QColor m_border;  // invalid: none
    static constexpr int NoFit = std::numeric_limits<int>::min();
    std::vector<int> m_advances;  // by step below the base; -1 not measured
    int m_fittedRoom = NoFit;     // the room of the last fit, NoFit for none since the text was set
};

}  // namespace pv
