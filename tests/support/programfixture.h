#pragma once

// The shared fixture of the GUI tests. While one lives, the program runs in
// a fresh temporary working folder (the datafile, "Tips.txt" and the other
// working files are found there), reads and writes its settings in a
// temporary INI file, answers every question from a ScriptedPrompter, and
// starts from an empty store, no installed views and the default
// preferences. It can put a datafile into the folder and make the main
// window. Everything is put back when it goes out of scope.
//
//     pvtest::ProgramFixture fx;
//     fx.useSampleDatafile();
//     pv::frmMain& w = fx.createMainWindow();
//     fx.prompter().expectMessage(pv::Answer::No, "Are you sure you want to Exit?  ");
//     ...
//     QVERIFY2(fx.prompterClean(), qPrintable(fx.prompterFailures()));

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include "app/fonts.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "app/prompter.h"
#include "app/settings.h"
#include "app/twips.h"
#include "app/views.h"
#include "core/datafile.h"
#include "core/leaguerecord.h"
#include "core/store.h"
#include "program/pieces.h"
#include "support/scriptedprompter.h"

namespace pvtest {

class ProgramFixture {
public:
    ProgramFixture()
    {
        // A stray write to the platform store would land in Qt's test
        // location, never in the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(m_folder.path());
        pv::UseSettingsFile(m_settingsFolder.filePath(QStringLiteral("pinvale.ini")));
        freshPrompter();
        pv::ResetStore();
        pv::ResetViews();
        pv::ResetPreferences();
        // What the start-up does before the main window exists.
        pv::BuildFontSets();
        pv::DetermineScreenClass();
    }

    ~ProgramFixture()
    {
        destroyMainWindow();
        pv::InstallPrompter(nullptr);
        pv::ResetViews();
        pv::ResetStore();
        pv::ResetPreferences();
        pv::UseSettingsFile(QString());
        QDir::setCurrent(m_previousFolder);
    }

    ProgramFixture(const ProgramFixture&) = delete;
    ProgramFixture& operator=(const ProgramFixture&) = delete;

    // The working folder and a path inside it.
    QString folder() const { return m_folder.path(); }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    // The INI file that holds the settings.
    QString settingsFile() const { return m_settingsFolder.filePath(QStringLiteral("pinvale.ini")); }

    // The scripted prompter now installed; freshPrompter replaces it with an
    // empty one (the old one's failures are then gone).
    ScriptedPrompter& prompter() { return *m_prompter; }
    ScriptedPrompter& freshPrompter()
    {
        auto p = std::make_unique<ScriptedPrompter>();
        m_prompter = p.get();
        pv::InstallPrompter(std::move(p));
        return *m_prompter;
    }
    bool prompterClean() const { return m_prompter->failures().isEmpty(); }
    QString prompterFailures() const { return m_prompter->failures().join(QLatin1Char('\n')); }

    // Copies the 4-league sample datafile in as "pvale.bwl".
    bool useSampleDatafile()
    {
        const QString target = path(QString::fromLatin1(pv::DatafileName));
        QFile::remove(target);
        return QFile::copy(QStringLiteral(PINVALE_SAMPLE_DATAFILE), target) &&
               QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Writes "pvale.bwl" holding `leagues`, each encoded slot for slot.
    bool writeDatafile(const std::vector<pv::League>& leagues)
    {
        QFile file(path(QString::fromLatin1(pv::DatafileName)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        for (const pv::League& league : leagues) {
            const pv::RecordBytes bytes = pv::EncodeRecord(league);
            if (file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()))
                return false;
        }
        return true;
    }

    // Makes the main window (pv::MainWindow() then returns it). With `load`
    // it runs the load steps and is shown and exposed, as after start-up.
    pv::frmMain& createMainWindow(bool load = true)
    {
        destroyMainWindow();
        m_main = std::make_unique<pv::frmMain>();
        if (load) {
            m_main->Load();
            m_main->show();
            (void)QTest::qWaitForWindowExposed(m_main.get());
        }
        return *m_main;
    }
    // Makes the main window as the program starts it: every piece installed
    // (InstallPieces), then loaded, shown and exposed. Only tests that link
    // the whole program (pvprogram) call it.
    pv::frmMain& startProgram()
    {
        pv::frmMain& w = createMainWindow(false);
        pv::InstallPieces(w);
        w.Load();
        w.show();
        (void)QTest::qWaitForWindowExposed(&w);
        return w;
    }
    pv::frmMain* mainWindow() const { return m_main.get(); }
    void destroyMainWindow() { m_main.reset(); }

    // Replaces the routine of each of `views` with one that only notes the
    // call, so a test can see which views a command ran and in what order.
    void logViews(std::initializer_list<pv::View> views)
    {
        for (pv::View v : views) {
            pv::InstallView(v, {});
            pv::InstallView(v, [this, v] { m_viewLog.push_back(v); });
        }
    }
    const std::vector<pv::View>& viewLog() const { return m_viewLog; }
    int viewCount(pv::View v) const { return int(std::count(m_viewLog.begin(), m_viewLog.end(), v)); }
    void clearViewLog() { m_viewLog.clear(); }

private:
    QString m_previousFolder;
    QTemporaryDir m_folder;
    QTemporaryDir m_settingsFolder;
    ScriptedPrompter* m_prompter = nullptr;
    std::unique_ptr<pv::frmMain> m_main;
    std::vector<pv::View> m_viewLog;
};

}  // namespace pvtest
