/*
 * Opens a yes/no message box and checks that it is at least 120 pixels wider than its long title
 * set in bold. AskYesNo blocks until answered, so a timer started beforehand measures the box
 * during that wait and clicks No.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "app/prompter.h"

using namespace pv;

class TestPrompter : public QObject {
    Q_OBJECT

private slots:
    void messageBoxIsWideEnoughForItsTitle();
};

void TestPrompter::messageBoxIsWideEnoughForItsTitle()
{
    InstallPrompter(nullptr);
    const QString title = QStringLiteral("The week of 7/22/97 will be history! The week of 7/22/97 will be");
    int width = 0;
    int titleWidth = 0;
    // The box is modal: look at it once it is up, then answer it.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks before the box is shown do nothing; the timer tries again 10 ms later.
        if (box == nullptr || !box->isVisible()) return;
        poll.stop();
        QFont bold = box->font();
        bold.setBold(true);
        titleWidth = QFontMetrics(bold).horizontalAdvance(title);
        width = box->width();
        box->button(QMessageBox::No)->click();
    });
    poll.start();

    const bool yes = AskYesNo(QStringLiteral("Gone?"), title);

    QVERIFY(!yes);
    // Still 0 if the timer never got to measure the box.
    QVERIFY(titleWidth > 0);
    QVERIFY2(width >= titleWidth + 120,
             qPrintable(QStringLiteral("box %1 px, title %2 px").arg(width).arg(titleWidth)));
}

QTEST_MAIN(TestPrompter)
#include "test_prompter.moc"
