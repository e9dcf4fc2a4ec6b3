/*
 * Puts Qt's ready-made dialogs behind the Prompter interface. Callers get the prompter in use from
 * CurrentPrompter, which looks for an installed one on each call and falls back to a built-in
 * QtPrompter. A message box passes its icon and default button through the ToQt overloads, and its
 * result is turned back into an Answer, so callers see no Qt button codes. Tell and AskYesNo are
 * message calls with the buttons and the default fixed.
 */
#include "app/prompter.h"

#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace pv {
namespace {

QMessageBox::Icon ToQt(Icon icon)
{
    switch (icon) {
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ToQt(Answer a)
{
    switch (a) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Retry:
        return QMessageBox::Retry;
    }
    return QMessageBox::NoButton;
}

// The window manager cuts a title wider than its box ("The week of 7/22...
// will be history!" over a one-line question), so the box is made wide
// enough for its title in the desktop's bold title face, which is wider than
// the program's own, with room for the frame's icon and buttons.
void WidenForTitle(QMessageBox& box, const QString& title)
{
    // Relies on QMessageBox laying itself out in a QGridLayout; with any other layout the box
    // keeps its own width and still works.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    constexpr int FrameButtonsRoom = 130;
    QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(title) + FrameButtonsRoom;
    // A spacer without height in a new last row, across all columns, forces the width without
    // moving the other cells. A title 300 pixels wide asks for 430. The layout takes ownership of
    // the item.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

class QtPrompter final : public Prompter {
public:
    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon, Answer defaultButton) override
    {
        QMessageBox box(ToQt(icon), title, text);
        // The answer for closing the box without pressing a button: the declining button where
        // there is one, else Ok. It also stands in for a result code that the switch after exec()
        // does not list.
        Answer escape = Answer::Ok;
        switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            escape = Answer::Ok;
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            escape = Answer::Cancel;
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            escape = Answer::No;
            break;
        case Buttons::RetryCancel:
            box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
            escape = Answer::Cancel;
            break;
        }
        // The standard buttons must be set before this, since QMessageBox ignores a default or
        // escape button it does not contain.
        box.setDefaultButton(ToQt(defaultButton));
        box.setEscapeButton(ToQt(escape));
        WidenForTitle(box, title);
        switch (box.exec()) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Retry:
            return Answer::Retry;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            return escape;
        }
    }

    QString inputText(const QString& prompt, const QString& title, const QString& initial) override
    {
        bool ok = false;
        const QString answer = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, initial, &ok);
        return ok ? answer : QString();
    }

    QString chooseFolder(const QString& title, const QString& startFolder) override
    {
        return QFileDialog::getExistingDirectory(nullptr, title, startFolder);
    }

    QString chooseOpenFile(const QString& title, const QString& startFolder, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(nullptr, title, startFolder, filter);
    }

    QString chooseSaveFile(const QString& title, const QString& startPath, const QString& filter) override
    {
        return QFileDialog::getSaveFileName(nullptr, title, startPath, filter);
    }

    int showModal(QDialog& dialog) override { return dialog.exec(); }

    bool setUpPrinter(QPrinter& printer) override
    {
        QPrintDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    }
};

// Holds the installed prompter, null while the built-in one is in use. As a static inside a
// function it is made at first use, whatever order the statics of other files start in.
std::unique_ptr<Prompter>& Installed()
{
    static std::unique_ptr<Prompter> p;
    return p;
}

}  // namespace

Prompter& CurrentPrompter()
{
    static QtPrompter program;
    if (Installed()) return *Installed();
    return program;
}

// The assignment destroys the prompter installed before, so a reference to it still held from
// CurrentPrompter dangles. Do not call this while that prompter is answering.
void InstallPrompter(std::unique_ptr<Prompter> p) { Installed() = std::move(p); }

void Tell(const QString& text, const QString& title, Icon icon)
{
    CurrentPrompter().message(text, title, Buttons::Ok, icon, Answer::Ok);
}

bool AskYesNo(const QString& text, const QString& title, Icon icon)
{
    // Only an explicit Yes gives true; closing the box comes back as No.
    return CurrentPrompter().message(text, title, Buttons::YesNo, icon, Answer::No) == Answer::Yes;
}

}  // namespace pv
