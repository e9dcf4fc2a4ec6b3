#pragma once

// Every message box, input box, file or folder chooser and modal window of
// the program goes through the prompter, so that tests can answer them from a
// script. Window code never calls QMessageBox, QInputDialog, QFileDialog or
// QDialog::exec directly.

#include <functional>
#include <memory>

#include <QString>

class QDialog;
class QPrinter;

namespace pv {

enum class Icon { None, Question, Exclamation, Information, Critical };
enum class Buttons { Ok, OkCancel, YesNo, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

class Prompter {
public:
    virtual ~Prompter() = default;

    // A message box with the given buttons; `defaultButton` is the one that
    // Enter presses. Returns the button chosen (closing the box counts as the
    // Cancel or No button).
    virtual Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon,
                           Answer defaultButton) = 0;

    // A text input box. Returns "" when cancelled, as an empty answer does.
    virtual QString inputText(const QString& prompt, const QString& title, const QString& initial) = 0;

    // Choosers return "" when cancelled.
    virtual QString chooseFolder(const QString& title, const QString& startFolder) = 0;
    virtual QString chooseOpenFile(const QString& title, const QString& startFolder, const QString& filter) = 0;
    // A file to write, starting at `startPath` (a folder or a proposed file);
    // the chooser asks before the user picks a file that exists.
    virtual QString chooseSaveFile(const QString& title, const QString& startPath, const QString& filter) = 0;

    // Shows a modal window and returns its result code (QDialog::Accepted or
    // Rejected).
    virtual int showModal(QDialog& dialog) = 0;

    // The system print dialog: the user chooses a printer or a PDF file and
    // `printer` is set up for it. False when the user cancels.
    virtual bool setUpPrinter(QPrinter& printer) = 0;
};

// The prompter in use: the program's Qt dialogs unless a test installed one.
Prompter& CurrentPrompter();

// Installs `p` (tests); nullptr restores the program's own prompter.
void InstallPrompter(std::unique_ptr<Prompter> p);

// Short forms for the common boxes.
void Tell(const QString& text, const QString& title, Icon icon);
// Yes/No with No as the default button, as destructive questions ask.
bool AskYesNo(const QString& text, const QString& title, Icon icon = Icon::Question);

}  // namespace pv
