#pragma once

// A prompter that answers from a script, for GUI tests. Each expected
// question names its kind and (optionally) its exact text and title; the
// answer is given with it. A question that is not in the script is recorded
// as a failure, answered No / Cancel / "" so that nothing hangs, and reported
// by failures(). Install with pv::InstallPrompter.

#include <deque>
#include <functional>
#include <optional>

#include <QDialog>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include "app/prompter.h"

namespace pvtest {

struct Asked {
    QString kind;  // "message", "input", "folder", "file", "save", "modal", "printer"
    QString text;  // message text or prompt; the dialog's object name for "modal"
    QString title;
    pv::Icon icon = pv::Icon::None;
    pv::Buttons buttons = pv::Buttons::Ok;
    pv::Answer defaultButton = pv::Answer::Ok;
};

class ScriptedPrompter final : public pv::Prompter {
public:
    struct Step {
        QString kind;
        std::optional<QString> text;   // checked when set
        std::optional<QString> title;  // checked when set
        pv::Answer answer = pv::Answer::Ok;
        QString textAnswer;                  // input, folder, file, save
        std::function<int(QDialog&)> drive;  // modal: drives the dialog, returns its result
    };

    // Expect a message box and answer it.
    ScriptedPrompter& expectMessage(pv::Answer answer, std::optional<QString> text = {},
                                    std::optional<QString> title = {})
    {
        steps_.push_back({"message", std::move(text), std::move(title), answer, {}, {}});
        return *this;
    }
    ScriptedPrompter& expectInput(QString answer, std::optional<QString> prompt = {}, std::optional<QString> title = {})
    {
        steps_.push_back({"input", std::move(prompt), std::move(title), pv::Answer::Ok, std::move(answer), {}});
        return *this;
    }
    ScriptedPrompter& expectFolder(QString answer)
    {
        steps_.push_back({"folder", {}, {}, pv::Answer::Ok, std::move(answer), {}});
        return *this;
    }
    ScriptedPrompter& expectFile(QString answer)
    {
        steps_.push_back({"file", {}, {}, pv::Answer::Ok, std::move(answer), {}});
        return *this;
    }
    // Expect the save-file chooser; `startPath` is checked when set.
    ScriptedPrompter& expectSaveFile(QString answer, std::optional<QString> startPath = {})
    {
        steps_.push_back({"save", std::move(startPath), {}, pv::Answer::Ok, std::move(answer), {}});
        return *this;
    }
    // Expect the print dialog: it chooses the PDF file `pdfPath`, or is
    // cancelled when `pdfPath` is "".
    ScriptedPrompter& expectPrinter(QString pdfPath)
    {
        steps_.push_back({"printer", {}, {}, pv::Answer::Ok, std::move(pdfPath), {}});
        return *this;
    }
    // Expect a modal window; `drive` gets it shown (not exec'd) and returns the
    // result code, usually after clicking one of its buttons.
    ScriptedPrompter& expectModal(std::function<int(QDialog&)> drive, std::optional<QString> objectName = {})
    {
        steps_.push_back({"modal", std::move(objectName), {}, pv::Answer::Ok, {}, std::move(drive)});
        return *this;
    }

    pv::Answer message(const QString& text, const QString& title, pv::Buttons buttons, pv::Icon icon,
                       pv::Answer defaultButton) override
    {
        asked_.push_back({"message", text, title, icon, buttons, defaultButton});
        if (auto s = next("message", text, title)) return s->answer;
        return buttons == pv::Buttons::YesNo ? pv::Answer::No
               : buttons == pv::Buttons::Ok  ? pv::Answer::Ok
                                             : pv::Answer::Cancel;
    }
    QString inputText(const QString& prompt, const QString& title, const QString& initial) override
    {
        asked_.push_back({"input", prompt, title});
        inputInitials_.push_back(initial);
        if (auto s = next("input", prompt, title)) return s->textAnswer;
        return {};
    }
    QString chooseFolder(const QString& title, const QString&) override
    {
        asked_.push_back({"folder", {}, title});
        if (auto s = next("folder", {}, title)) return s->textAnswer;
        return {};
    }
    QString chooseOpenFile(const QString& title, const QString&, const QString&) override
    {
        asked_.push_back({"file", {}, title});
        if (auto s = next("file", {}, title)) return s->textAnswer;
        return {};
    }
    QString chooseSaveFile(const QString& title, const QString& startPath, const QString&) override
    {
        asked_.push_back({"save", startPath, title});
        if (auto s = next("save", startPath, title)) return s->textAnswer;
        return {};
    }
    int showModal(QDialog& dialog) override
    {
        asked_.push_back({"modal", dialog.objectName(), dialog.windowTitle()});
        auto s = next("modal", dialog.objectName(), {});
        if (!s || !s->drive) return QDialog::Rejected;
        dialog.show();
        const int result = s->drive(dialog);
        dialog.hide();
        return result;
    }

    bool setUpPrinter(QPrinter& printer) override
    {
        asked_.push_back({"printer", {}, {}});
        auto s = next("printer", {}, {});
        if (!s || s->textAnswer.isEmpty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(s->textAnswer);
        return true;
    }

    // Everything that went wrong: unexpected questions, mismatched texts, and
    // expected questions that were never asked.
    QStringList failures() const
    {
        QStringList all = failures_;
        for (const Step& s : steps_)
            all << QStringLiteral("expected %1 was not asked: %2").arg(s.kind, s.text.value_or(QString()));
        return all;
    }
    const std::vector<Asked>& asked() const { return asked_; }
    // The texts the input boxes opened with, in the order asked.
    const QStringList& inputInitials() const { return inputInitials_; }

private:
    std::optional<Step> next(const QString& kind, const QString& text, const QString& title)
    {
        if (steps_.empty() || steps_.front().kind != kind) {
            failures_ << QStringLiteral("unexpected %1: \"%2\" (%3)").arg(kind, text, title);
            return std::nullopt;
        }
        Step s = std::move(steps_.front());
        steps_.pop_front();
        if (s.text && *s.text != text)
            failures_ << QStringLiteral("%1 text was \"%2\", expected \"%3\"").arg(kind, text, *s.text);
        if (s.title && *s.title != title)
            failures_ << QStringLiteral("%1 title was \"%2\", expected \"%3\"").arg(kind, title, *s.title);
        return s;
    }

    std::deque<Step> steps_;
    QStringList failures_;
    std::vector<Asked> asked_;
    QStringList inputInitials_;
};

}  // namespace pvtest
