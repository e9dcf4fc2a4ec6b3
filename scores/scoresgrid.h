#pragma once

// The scores grid of the main window (object name Grid1): one row per week
// slot of the open league, one column per game, then the week's series and
// the running average, and its popup menu "Scores &Grid". Row 0 is the fixed
// header row and column 0 the fixed week-label column; the grid is
// read-only. The grid is a ScoresGrid made by InstallScoresGrid and hosted
// in the main window's grid panel; other pieces ask the main window for its
// current cell (frmMain::CurrentGridCell).
//
// Columns for G = GamesPerWeek: 0 label, 1..G games, G + 1 spacer,
// G + 2 "Series Total", G + 3 spacer, G + 4 "Running Avg"; a handicap
// league has G + 3 "Hdcp" and G + 4 "Hdcp Series" before the spacer and the
// running average, which follow at G + 5 and G + 6.

#include <array>

#include <QPointer>
#include <QTableView>
#include <QTableWidget>

namespace pv {

class frmMain;
class ScoresGrid;

namespace scoresgrid {
// One of the three views laid over the grid for its fixed row, column and
// corner: its pointer events go to the grid's popup handling first.
class FixedView final : public QTableView {
public:
    FixedView(ScoresGrid& grid, const char* name);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    ScoresGrid& m_grid;
};
}  // namespace scoresgrid

// The grid widget: its mouse and popup keys, the fixed views that keep row 0
// and column 0 in place, and the record it was last filled from.
class ScoresGrid final : public QTableWidget {
public:
    explicit ScoresGrid(frmMain& window);

    // Fills every cell from the working copy and shows the grid (see
    // FillScoresGrid).
    void Fill();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // The viewport's resizes: the fixed views are laid over it again.
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class scoresgrid::FixedView;
    enum Fixed { FixedRow, FixedColumn, FixedCorner, FixedCount };

    // Handles a pointer event over the grid or one of its fixed views: true
    // when it is used up here, false when the view's own handling follows.
    bool PointerEvent(const QMouseEvent& e);
    void OpenPopup(const QPoint& globalPos);
    bool PopupKey(const QKeyEvent& e);
    void MakeCurrentAt(const QPoint& globalPos);
    void MatchFixedViews();
    void PlaceFixedViews();
    void KeepCurrentCellInSight();
    void MarkFramesOutOfStep();

    QPointer<frmMain> m_window;
    std::array<scoresgrid::FixedView*, FixedCount> m_fixed{};
    int m_filledRecord = 0;  // the record number of the last fill; 0 before any
};

// Fills the grid of the main window from the working copy: hides the season
// tree, rebuilds every cell and shows the grid. A league just opened (the
// grid was hidden) starts at row 1, column 1, shown from the top; a refill of
// the league already shown keeps the current cell (within the league's
// columns) and the scrolling. Nothing can fail. Does nothing before the main
// window exists.
void FillScoresGrid();

// The grid's current cell, the subject of every popup command: row = week
// slot 1..99, column = 1..G + 4 (G + 6 with handicap); never the fixed row or column. 0 before the
// first fill or without a main window.
int CurrentGridRow();
int CurrentGridColumn();

// Makes the grid, hosts it in `w` and installs View::FillScoresGrid; connects
// the items of mnuScoresGrid. Once per window: a second call does nothing.
// The three statistics items and the print item run View::GameStats,
// View::WeekStats, View::ColumnStats and View::PrintScoresGrid; the edit and
// delete items call the week editors.
void InstallScoresGrid(frmMain& w);

}  // namespace pv
