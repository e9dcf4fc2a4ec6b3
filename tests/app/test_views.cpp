#include <csignal>
#include <cstdio>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include <QTest>

#include "app/views.h"
#include "support/childoutput.h"

using namespace pv;

Q_DECLARE_METATYPE(std::function<void()>)

class TestViews : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ResetViews(); }
    void wiringFaultsAreLoud_data();
    void wiringFaultsAreLoud();
};

void TestViews::wiringFaultsAreLoud_data()
{
    QTest::addColumn<std::function<void()>>("wiring");
    QTest::addColumn<QByteArray>("message");  // "" when the wiring is sound
    QTest::addColumn<QByteArray>("ran");      // what the routines that ran wrote

    const auto routine = [](const char* mark) { return [mark] { std::fputs(mark, stdout); }; };
    QTest::newRow("run, never installed") << std::function<void()>([] { Run(View::RedrawGraphs); })
                                          << QByteArray("view 3 was run but never installed") << QByteArray();
    QTest::newRow("second install keeps the first") << std::function<void()>([routine] {
        InstallView(View::TrophyCase, routine("<first>"));
        InstallView(View::TrophyCase, routine("<second>"));
        Run(View::TrophyCase);
    }) << QByteArray("view 9 was installed a second time")
                                                    << QByteArray("<first>");
    // A window that is gone removes its routine; a late call does nothing.
    QTest::newRow("removed, then run") << std::function<void()>([routine] {
        InstallView(View::WhatIf, routine("<what if>"));
        InstallView(View::WhatIf, {});
        Run(View::WhatIf);
        InstallView(View::WhatIf, routine("<again>"));
        Run(View::WhatIf);
    }) << QByteArray() << QByteArray("<again>");
}

// The wiring runs in a child process, which a debug build must stop at the
// fault; what the child writes (the test log takes the message) comes back
// through a pipe.
void TestViews::wiringFaultsAreLoud()
{
    QFETCH(std::function<void()>, wiring);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, ran);

    const pvtest::ChildOutcome child = pvtest::RunCapturingOutput(
        [&] {
            ResetViews();
            wiring();
        },
        3);
    QVERIFY(child.status != -1);
    const int status = child.status;
    const QByteArray& written = child.written;

    if (message.isEmpty()) {
        QVERIFY2(!written.contains("pinvale: view"), written.constData());
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 3, written.constData());
        QVERIFY2(written.contains(ran), written.constData());
        return;
    }
    QVERIFY2(written.contains(message), written.constData());
#ifdef QT_NO_DEBUG
    // A release build logs the fault and goes on.
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 3, written.constData());
    QVERIFY2(ran.isEmpty() || written.contains(ran), written.constData());
#else
    QVERIFY2(WIFSIGNALED(status), "the wiring fault did not stop a debug build");
#endif
}

QTEST_MAIN(TestViews)
#include "test_views.moc"
