#pragma once

// What the benchmark programs that time windows share: an offscreen
// application that keeps the platform's chatter out of the table, the
// settings of a quiet program, a prompter that remembers being asked, and
// the main window as start-up leaves it.

#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QString>

#include "app/mainwindow.h"
#include "app/prompter.h"
#include "app/settings.h"
#include "app/views.h"
#include "bench/benchsupport.h"
#include "core/store.h"
#include "program/pieces.h"

namespace pvbench {

// Answers nothing and remembers that it was asked: no command timed here may
// ask or report anything.
class SilentPrompter : public pv::Prompter {
public:
    static inline QString asked;

    pv::Answer message(const QString& text, const QString&, pv::Buttons, pv::Icon, pv::Answer answer) override
    {
        asked = text;
        return answer;
    }
    QString inputText(const QString& prompt, const QString&, const QString&) override { return note(prompt); }
    QString chooseFolder(const QString& title, const QString&) override { return note(title); }
    QString chooseOpenFile(const QString& title, const QString&, const QString&) override { return note(title); }
    QString chooseSaveFile(const QString& title, const QString&, const QString&) override { return note(title); }
    int showModal(QDialog&) override
    {
        asked = QStringLiteral("a modal window");
        return 0;
    }
    bool setUpPrinter(QPrinter&) override
    {
        asked = QStringLiteral("the print dialog");
        return false;
    }

private:
    static QString note(const QString& what)
    {
        asked = what;
        return QString();
    }
};

// Skips the benchmark with what was asked, if anything was.
inline bool Quiet(benchmark::State& state)
{
    if (SilentPrompter::asked.isEmpty()) return true;
    state.SkipWithError(("asked: " + SilentPrompter::asked.toStdString()).c_str());
    return false;
}

// The application, its windows made offscreen whatever the environment says.
// The offscreen platform says at every window shown that it cannot pass size
// hints on; that says nothing about the program and would bury the table.
class OffscreenApplication {
public:
    explicit OffscreenApplication(const char* program) : m_program(program)
    {
        s_standardHandler = qInstallMessageHandler(DropPlatformChatter);
        m_app = std::make_unique<QApplication>(m_argc, m_args);
    }

private:
    static void DropPlatformChatter(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QLatin1String("propagateSizeHints"))) return;
        if (s_standardHandler != nullptr) s_standardHandler(type, context, message);
    }

    static inline QtMessageHandler s_standardHandler = nullptr;
    std::string m_program;
    std::string m_platform = "-platform";
    std::string m_offscreen = "offscreen";
    char* m_args[4] = {m_program.data(), m_platform.data(), m_offscreen.data(), nullptr};
    int m_argc = 3;  // QApplication keeps a reference to it
    std::unique_ptr<QApplication> m_app;
};

// The settings in `file`, with no start-up sound and no tip: those of a quiet
// program.
inline void UseQuietSettings(const std::filesystem::path& file)
{
    pv::UseSettingsFile(QString::fromStdString(file.string()));
    pv::WriteSetting(QString::fromLatin1(pv::PreferencesSection), QStringLiteral("PlaySounds"), QStringLiteral("0"));
    pv::WriteSetting(QString::fromLatin1(pv::PreferencesSection), QStringLiteral("ShowTips"), QStringLiteral("0"));
}

// The program's state before start-up, in `folder`; otherwise the benchmark
// is skipped with the reason.
inline bool EnterFresh(benchmark::State& state, const std::filesystem::path& folder)
{
    pv::ResetStore();
    pv::ResetViews();
    SilentPrompter::asked.clear();
    return EnterFolder(state, folder);
}

// The main window as start-up leaves it on the datafile in `folder`, with
// every piece installed; null, with the benchmark skipped, when the folder
// cannot be entered or its season folders cannot be derived.
inline std::unique_ptr<pv::frmMain> LoadedWindow(benchmark::State& state, const std::filesystem::path& folder)
{
    if (!EnterFresh(state, folder)) return nullptr;
    if (!pv::DeriveSeasonFolders()) {
        state.SkipWithError("cannot derive the folders");
        return nullptr;
    }
    auto window = std::make_unique<pv::frmMain>();
    pv::InstallPieces(*window);
    window->Load();
    window->show();
    QCoreApplication::processEvents();
    return window;
}

}  // namespace pvbench
