// The display size of Preferences, applied as the program starts: the main
// window at 150% is 1.5 times its 100% size in device pixels with every
// control in the same place, the desktop's own factor is followed until a
// size is chosen and replaced once one is, and the printed pages are the
// same at every size. Qt's scaling is set once, before the application
// object exists, so each start runs in a child process of this test.

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QWidget>

#include "app/clock.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "app/settings.h"
#include "charts/drawingsurface.h"
#include "core/scoresheet.h"
#include "core/store.h"
#include "graphs/graphprinting.h"
#include "reports/reportframe.h"
#include "reports/scoresreport.h"
#include "support/pdfpages.h"
#include "support/programfixture.h"

namespace {

constexpr char ChildOption[] = "--start-at-display-size";

// One start of the main window as the child saw it: the window's size and
// each named control's place in it, in device pixels.
struct Start {
    QSize window;
    std::map<QString, QRect> controls;
    QString scoresText;
    QString graphText;
    QImage scoresPage;
    QImage graphPage;
};

bool PrintPage(const QString& pdf, const std::function<pv::PrintResult(pv::DrawingSurface&)>& print)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    pv::PrinterSurface surface(std::move(printer));
    return print(surface) == pv::PrintResult::Done;
}

// The child: the display size stored in `settingsFile` is applied, the
// program's main window is made over the sample datafile, its geometry is
// written on stdout and two pages are printed into `folder`.
int RunChild(int argc, char** argv)
{
    pv::UseSettingsFile(QString::fromLocal8Bit(argv[2]));
    pv::ApplyDisplayScale();
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Arial"), 8));
    const QString folder = QString::fromLocal8Bit(argv[3]);

    pvtest::ProgramFixture fx;
    if (!fx.useSampleDatafile()) return 3;
    // The pages' headers say when they were printed.
    pv::FixClock(36526.75);
    pv::frmMain& w = fx.startProgram();
    QTextStream out(stdout);
    const qreal ratio = w.devicePixelRatioF();
    const auto device = [ratio](int v) { return qRound(v * ratio); };
    out << "window " << device(w.width()) << ' ' << device(w.height()) << '\n';
    for (const QWidget* c : w.findChildren<QWidget*>()) {
        if (c->objectName().isEmpty() || !c->isVisibleTo(&w) || c->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QPoint at = c->mapTo(&w, QPoint(0, 0));
        out << "control " << c->objectName() << ' ' << device(at.x()) << ' ' << device(at.y()) << ' '
            << device(c->width()) << ' ' << device(c->height()) << '\n';
    }
    out.flush();

    pv::CurrentLeague.recordNumber = 1;
    if (!pv::OpenLeague().ok()) return 4;
    const pv::ScoreSheet sheet = pv::ScoreSheetOf(pv::CurrentLeague.league);
    const bool printed =
        PrintPage(folder + QStringLiteral("/scores.pdf"),
                  [&](pv::DrawingSurface& s) {
                      return pv::PrintDocument(
                          pv::ScoresReportJob(sheet),
                          [&](pv::DrawingSurface& p) { pv::ScoresReportBody(p, sheet, true); }, s, true);
                  }) &&
        PrintPage(folder + QStringLiteral("/graph.pdf"), [](pv::DrawingSurface& s) {
            return pv::PrintDocument(
                pv::PrintJobFor(pv::PrintJobId::SeriesGraph),
                [](pv::DrawingSurface& p) { pv::SeriesGraphPage(p, pv::CurrentLeague.league, 1); }, s, true);
        });
    return printed ? 0 : 5;
}

class TestDisplaySize : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void theWindowGrowsWithTheSizeChosen_data();
    void theWindowGrowsWithTheSizeChosen();
    void printedPagesAreTheSameAtEverySize();

private:
    // A child started with DisplayScale = `percent` (0: not stored) on a
    // screen whose own factor, the desktop's, is `desktopFactor`; each is
    // started once.
    const Start& StartAt(int percent, qreal desktopFactor);
    Start Run(int percent, qreal desktopFactor);

    QTemporaryDir m_folder;
    std::map<std::pair<int, qreal>, Start> m_starts;
};

void TestDisplaySize::initTestCase() { QVERIFY(m_folder.isValid()); }

const Start& TestDisplaySize::StartAt(int percent, qreal desktopFactor)
{
    const std::pair key{percent, desktopFactor};
    auto found = m_starts.find(key);
    if (found == m_starts.end()) found = m_starts.emplace(key, Run(percent, desktopFactor)).first;
    return found->second;
}

Start TestDisplaySize::Run(int percent, qreal desktopFactor)
{
    Start start;
    const QString name = QStringLiteral("%1-%2").arg(percent).arg(desktopFactor);
    const QString folder = m_folder.filePath(name);
    QDir().mkpath(folder);
    const QString ini = folder + QStringLiteral("/pinvale.ini");
    if (percent != 0) {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Preferences/DisplayScale"), QString::number(percent));
    }
    // A screen wide enough for the largest class at every size. The desktop
    // gives its factor as X11 and Windows do, as the screen's DPI.
    const QString screen = folder + QStringLiteral("/screen.json");
    QFile json(screen);
    if (!json.open(QIODevice::WriteOnly)) return start;
    json.write(QStringLiteral(R"({"screens": [{"name": "Desk", "x": 0, "y": 0, "width": 4000, "height": 3000,
                                  "logicalDpi": %1, "logicalBaseDpi": 96}]})")
                   .arg(96 * desktopFactor)
                   .toUtf8());
    json.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* scaling : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING"})
        env.remove(QString::fromLatin1(scaling));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screen);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ChildOption), ini, folder});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        qWarning("the start at %s failed: %s", qPrintable(name), child.readAllStandardError().constData());
        return start;
    }
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char(' '));
        if (f.size() == 3 && f[0] == QLatin1String("window")) start.window = QSize(f[1].toInt(), f[2].toInt());
        if (f.size() == 6 && f[0] == QLatin1String("control"))
            start.controls[f[1]] = QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
    }
    start.scoresText = pvtest::PdfText(folder + QStringLiteral("/scores.pdf"));
    start.graphText = pvtest::PdfText(folder + QStringLiteral("/graph.pdf"));
    start.scoresPage =
        pvtest::PdfPageImage(folder + QStringLiteral("/scores.pdf"), 1, 50, folder + QStringLiteral("/scores"));
    start.graphPage =
        pvtest::PdfPageImage(folder + QStringLiteral("/graph.pdf"), 1, 50, folder + QStringLiteral("/graph"));
    return start;
}

void TestDisplaySize::theWindowGrowsWithTheSizeChosen_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("desktopFactor");
    QTest::addColumn<double>("growth");
    QTest::newRow("150%") << 150 << 1.0 << 1.5;
    QTest::newRow("200%") << 200 << 1.0 << 2.0;
    QTest::newRow("125%") << 125 << 1.0 << 1.25;
    QTest::newRow("none chosen follows the desktop") << 0 << 1.75 << 1.75;
    QTest::newRow("a chosen size replaces the desktop's") << 150 << 2.0 << 1.5;
}

// Each control's place and size grow by the factor; a pixel of rounding
// at the factor's scale is allowed for each edge.
void TestDisplaySize::theWindowGrowsWithTheSizeChosen()
{
    QFETCH(int, percent);
    QFETCH(double, desktopFactor);
    QFETCH(double, growth);
    const Start& base = StartAt(100, 1.0);
    const Start& grown = StartAt(percent, desktopFactor);
    QVERIFY(!base.window.isEmpty());
    QVERIFY(!grown.window.isEmpty());
    QCOMPARE(grown.window, base.window * growth);
    QVERIFY(base.controls.size() > 5);
    QCOMPARE(grown.controls.size(), base.controls.size());
    const int slack = int(std::ceil(growth));
    for (const auto& [name, rect] : base.controls) {
        const QRect expected(qRound(rect.x() * growth), qRound(rect.y() * growth), qRound(rect.width() * growth),
                             qRound(rect.height() * growth));
        const QRect got = grown.controls.at(name);
        const bool near =
            std::abs(got.left() - expected.left()) <= slack && std::abs(got.top() - expected.top()) <= slack &&
            std::abs(got.width() - expected.width()) <= slack && std::abs(got.height() - expected.height()) <= slack;
        QVERIFY2(near, qPrintable(QStringLiteral("%1: expected %2,%3 %4x%5, got %6,%7 %8x%9")
                                      .arg(name)
                                      .arg(expected.x())
                                      .arg(expected.y())
                                      .arg(expected.width())
                                      .arg(expected.height())
                                      .arg(got.x())
                                      .arg(got.y())
                                      .arg(got.width())
                                      .arg(got.height())));
    }
}

void TestDisplaySize::printedPagesAreTheSameAtEverySize()
{
    if (!pvtest::PdfToolsPresent()) QSKIP("poppler's tools are not installed");
    const Start& base = StartAt(100, 1.0);
    QVERIFY(!base.scoresText.isEmpty());
    QVERIFY(!base.graphText.isEmpty());
    QVERIFY(!base.scoresPage.isNull());
    QVERIFY(!base.graphPage.isNull());
    for (const int percent : {125, 150, 175, 200}) {
        const Start& other = StartAt(percent, 1.0);
        QCOMPARE(other.scoresText, base.scoresText);
        QCOMPARE(other.graphText, base.graphText);
        QVERIFY2(other.scoresPage == base.scoresPage, qPrintable(QStringLiteral("scores page at %1%").arg(percent)));
        QVERIFY2(other.graphPage == base.graphPage, qPrintable(QStringLiteral("graph page at %1%").arg(percent)));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string_view(argv[1]) == ChildOption) return RunChild(argc, argv);
    QApplication app(argc, argv);
    TestDisplaySize test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_displaysize.moc"
