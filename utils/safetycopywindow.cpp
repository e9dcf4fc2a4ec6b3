/*
 * Builds a modal list of safety copies, runs it through the prompter and turns the selected row
 * into an index into the caller's vector. The two text functions supply the date and time cells.
 * Rows are added in vector order and the list is not sorted, so a row's position is the copy's
 * index; turning on sorting would break that.
 */
#include "utils/safetycopywindow.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/prompter.h"
#include "app/twips.h"
#include "core/formatting.h"

namespace pv {

QString SafetyCopyDateText(const SafetyCopy& copy)
{
    return QString::fromStdString(FormatDate(copy.made, DateFormat::MmmDdYyyy));
}

QString SafetyCopyTimeText(const SafetyCopy& copy)
{
    const QString time = QString::fromStdString(FormatTime(copy.made));
    // Without the suffix, copies made in the same second would show the same time; sequence 3
    // gives "12:05:01 PM (3)", sequence 1 adds nothing.
    return copy.sequence > 1 ? QStringLiteral("%1 (%2)").arg(time).arg(copy.sequence) : time;
}

int ChooseSafetyCopy(const std::vector<SafetyCopy>& copies)
{
    // CustomizeWindowHint drops the default title bar buttons, leaving just the title.
    QDialog dialog(QApplication::activeWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setObjectName(QStringLiteral("frmSafetyCopies"));
    dialog.setWindowTitle(QStringLiteral("Restore a Safety Copy"));

    auto* list = new QTreeWidget;
    list->setObjectName(QStringLiteral("lstSafetyCopies"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Leagues")});
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (const SafetyCopy& copy : copies) {
        auto* row = new QTreeWidgetItem(
            list, {SafetyCopyDateText(copy), SafetyCopyTimeText(copy), QString::number(copy.leagues)});
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    // With no copies topLevelItem(0) is null, so no row is current and even accepting returns -1.
    list->setCurrentItem(list->topLevelItem(0));
    list->setMinimumSize(TwipsToPixelsX(4800), TwipsToPixelsY(3000));

    auto* restore = new QPushButton(QStringLiteral("&Restore"));
    restore->setObjectName(QStringLiteral("btnRestore"));
    restore->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(restore);
    buttons->addWidget(cancel);
    // Adding the parentless widgets to this layout makes them children of the dialog, which
    // deletes them when it goes out of scope.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addLayout(buttons);

    QObject::connect(restore, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);

    dialog.adjustSize();
    CentreOnScreen(&dialog);
    if (CurrentPrompter().showModal(dialog) != QDialog::Accepted) return -1;
    QTreeWidgetItem* current = list->currentItem();
    return current != nullptr ? list->indexOfTopLevelItem(current) : -1;
}

}  // namespace pv
