#pragma once

// A plain tree in the season tree's place, for the tests of a main window
// that runs without the season piece: the window hosts, places, sizes,
// shows and hides it as it does the real one.

#include <QString>
#include <QTreeWidget>

#include "app/mainwindow.h"

namespace pvtest {

class StandInTree final : public QTreeWidget, public pv::SeasonTreeView {
public:
    StandInTree() { setObjectName(QStringLiteral("TreeView1")); }
    QWidget& Widget() override { return *this; }
    void ShowLeague(int) override {}
    QString SelectedFolderName() const override { return QString(); }
    void OpenSelectedLeague() override {}
};

// The tree hosted in `w`, a stand-in hosted first when it has none.
inline QWidget& HostedTree(pv::frmMain& w)
{
    if (pv::SeasonTreeView* tree = w.HostedSeasonTree()) return tree->Widget();
    auto* tree = new StandInTree;
    w.HostSeasonTree(*tree);
    return *tree;
}

}  // namespace pvtest
