#include <csignal>
#include <cstdio>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include <QTest>

#include "app/views.h"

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

    int pipeEnds[2];
    QVERIFY(::pipe(pipeEnds) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        std::signal(SIGABRT, SIG_DFL);
        ResetViews();
        wiring();
        std::fflush(stdout);
        ::_exit(3);
    }
    ::close(pipeEnds[1]);
    QByteArray written;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) written.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);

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
