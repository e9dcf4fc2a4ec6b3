/*
 * Gives a button group a single Tab stop and arrow-key selection. UseKeyboardSelection puts one
 * shared event filter on the buttons the group holds at that moment, and the filter turns an arrow
 * press into a click on another option. The resulting toggle makes SetTabStops move the Tab stop
 * along.
 */
#include "scores/optiongroups.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace pv {
namespace {

// Only the selected option, or the first one while none is, takes the focus
// by Tab; every option still takes it by a click.
void SetTabStops(const QButtonGroup& group)
{
    const QList<QAbstractButton*> options = group.buttons();
    const QAbstractButton* stop = group.checkedButton() ? group.checkedButton() : options.value(0);
    for (QAbstractButton* option : options) option->setFocusPolicy(option == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

class ArrowKeys final : public QObject {
public:
    explicit ArrowKeys(QButtonGroup* group) : QObject(group), m_group(group) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || m_group == nullptr) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        int step = 0;
        if (key == Qt::Key_Down || key == Qt::Key_Right) step = 1;
        if (key == Qt::Key_Up || key == Qt::Key_Left) step = -1;
        if (step == 0) return false;
        const QList<QAbstractButton*> options = m_group->buttons();
        const int from = static_cast<int>(options.indexOf(static_cast<QAbstractButton*>(watched)));
        if (from < 0) return false;
        const int count = static_cast<int>(options.size());
        for (int i = 1; i < count; ++i) {
            // Adding count keeps the index from going negative: from 0 with step -1 and three
            // options, (-1 + 3) % 3 gives 2, the last option.
            QAbstractButton* next = options[((from + step * i) % count + count) % count];
            if (!next->isEnabled() || !next->isVisibleTo(next->window())) continue;
            next->setFocus(Qt::TabFocusReason);
            next->click();
            break;
        }
        // Consumed even when no other option can be taken, so the button's own arrow handling does
        // not run too.
        return true;
    }

private:
    QPointer<QButtonGroup> m_group;
};

}  // namespace

void UseKeyboardSelection(QButtonGroup* group)
{
    auto* keys = new ArrowKeys(group);
    for (QAbstractButton* option : group->buttons()) option->installEventFilter(keys);
    QObject::connect(group, &QButtonGroup::idToggled, group, [group] { SetTabStops(*group); });
    // No toggle has been signalled yet, so the first stop is set here.
    SetTabStops(*group);
}

}  // namespace pv
