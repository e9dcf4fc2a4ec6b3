#pragma once

// Helpers of the tests of the season tree and of the league windows: small
// league records filed in a season folder, the program started with its
// season tree, the datafile read back, tree nodes found by key, and a modal
// window driven through the scripted prompter.

#include <cstdint>
#include <functional>

#include <QAbstractButton>
#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QTreeWidget>

#include "app/mainwindow.h"
#include "core/datafile.h"
#include "core/leaguerecord.h"
#include "core/store.h"
#include "seasons/seasontree.h"
#include "support/programfixture.h"

namespace pvtest {

// A three-game league filed in `folder`, with 180 in game 1 of `bowledWeek`
// and every other week empty. With the default, week 1 is empty before the
// bowled week 2: a save closes that gap, so a record written when it should
// not be shows in its bytes.
inline pv::League LeagueIn(const QString& description, const QString& folder, int bowledWeek = 2)
{
    pv::League league;
    league.LeagueDescription.setUtf8(description.toStdString());
    league.ExtraText[pv::FolderText].setUtf8(folder.toStdString());
    league.GamesPerWeek = 3;
    league.week(bowledWeek).WeekDate = 35000.0;
    league.week(bowledWeek).Score[1] = 180;
    return league;
}

// The main window as the start-up leaves it: season manager attached,
// folders derived from the datafile (unless !deriveFolders), window loaded
// and shown.
inline pv::frmMain& StartProgram(ProgramFixture& fx, bool deriveFolders = true)
{
    if (deriveFolders) pv::DeriveSeasonFolders();
    pv::frmMain& w = fx.createMainWindow(false);
    pv::InstallSeasonManager(w);
    w.Load();
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    return w;
}

inline QString DatafilePath(const ProgramFixture& fx) { return fx.path(QString::fromLatin1(pv::DatafileName)); }

// The whole datafile, empty when it cannot be read.
inline QByteArray DatafileBytes(const ProgramFixture& fx)
{
    QFile file(DatafilePath(fx));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Record n (from 1) of the datafile, byte for byte.
inline QByteArray RecordBytesOf(const ProgramFixture& fx, int n)
{
    return DatafileBytes(fx).mid(qsizetype(n - 1) * qsizetype(pv::RecordSize), qsizetype(pv::RecordSize));
}

// Record n (from 1) of the datafile, decoded.
inline pv::League StoredLeague(const ProgramFixture& fx, int n)
{
    const QByteArray bytes = RecordBytesOf(fx, n);
    return pv::DecodeRecord(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
}

// The node of the tree with `key`, or null.
inline QTreeWidgetItem* Node(const pv::frmMain& w, const QString& key) { return pv::NodeWithKey(pv::TreeOf(w), key); }

// The centre of that node in the tree's viewport.
inline QPoint Centre(const pv::frmMain& w, const QString& key)
{
    return pv::TreeOf(w).visualItemRect(Node(w, key)).center();
}

template <class T>
T* Find(QDialog& d, const QString& name)
{
    return d.findChild<T*>(name);
}

// Clicks the dialog's button `name`; fails the test when there is none.
inline void Click(QDialog& d, const QString& name)
{
    QAbstractButton* b = Find<QAbstractButton>(d, name);
    QVERIFY2(b != nullptr, qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Queues the modal window `name` in the script with `drive` acting on it,
// then calls `open`, which is to show it. Returns the window's result code,
// -1 when it was not shown.
inline int RunModal(ProgramFixture& fx, const QString& name, const std::function<void(QDialog&)>& drive,
                    const std::function<void()>& open)
{
    int result = -1;
    fx.prompter().expectModal(
        [&](QDialog& d) {
            (void)QTest::qWaitForWindowExposed(&d);
            drive(d);
            result = d.result();
            return result;
        },
        name);
    open();
    return result;
}

}  // namespace pvtest
