/*
 * Drives the help viewer through ShowHelpContents, ShowHelpTopic and CloseHelp, and judges the
 * outcome by what stands among the application's top-level widgets. The helpers find the viewer
 * and its parts by object name, so the cases depend on those names. The help folder is state
 * shared by the whole process: init points it at the shipped pages and cleanup resets it. The last
 * two cases open no viewer and check the HTML files themselves.
 */
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "app/help.h"
#include "support/programfixture.h"

using namespace pv;

namespace {

// The pages as shipped, found through the fixtures' compile-time path.
QString SourcePages() { return QDir::cleanPath(QStringLiteral(PINVALE_TEST_DATA "/../../resources/help")); }

// Counts visible windows only, so a viewer that is closed but not yet deleted is left out.
QList<QWidget*> Viewers()
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmHelp") && w->isVisible()) found << w;
    return found;
}

// Null unless exactly one viewer is visible, so callers check the pointer or the count before they
// use it.
QTextBrowser* Browser()
{
    const QList<QWidget*> viewers = Viewers();
    return viewers.size() == 1 ? viewers.front()->findChild<QTextBrowser*>(QStringLiteral("txtHelp")) : nullptr;
}

// Clicks a button of the viewer as the window system delivers a click, so
// that a window blocked by a modal one does not receive it.
void ClickInViewer(QWidget* viewer, const char* button)
{
    auto* b = viewer->findChild<QPushButton*>(QLatin1String(button));
    // A widget has no window handle until its native window exists. The click is then dropped, and
    // the caller notices because nothing changed.
    if (b == nullptr || viewer->windowHandle() == nullptr) return;
    // The event goes to the window and not to the button, so the button's centre is translated
    // into the viewer's coordinates.
    QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, {}, b->mapTo(viewer, b->rect().center()));
}

// A page that cannot be read comes back as an empty string, so a link to an anchor in it fails for
// want of the name.
QString ReadPage(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

class TestHelp : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so a case that changes the help folder
    // does not affect the next.
    void init()
    {
        m_fx = std::make_unique<pvtest::ProgramFixture>();
        UseHelpFolder(SourcePages());
    }
    void cleanup()
    {
        CloseHelp();
        // Deferred deletions normally wait for an event loop. Delivering them here destroys
        // widgets handed to deleteLater before the fixture goes and the next case counts viewers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UseHelpFolder(QString());
        QVERIFY2(m_fx->prompterClean(), qPrintable(m_fx->prompterFailures()));
        m_fx.reset();
    }

    void opensThePageOfARequest_data();
    void opensThePageOfARequest();
    void closeHelpClosesTheViewer();
    void helpFromAModalWindowIsUsable();
    void missingFolderIsSaidInTheViewer();
    void everyLinkResolves();
    void contentsCoversEveryMenuCommand();

private:
    // Made anew by init for each case; cleanup asks it about the prompter before releasing it.
    std::unique_ptr<pvtest::ProgramFixture> m_fx;
};

void TestHelp::opensThePageOfARequest_data()
{
    QTest::addColumn<int>("context");  // 0: ShowHelpContents
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");

    QTest::newRow("contents") << 0 << "contents.html"
                              << "Contents";
    QTest::newRow("top ten tips") << 1480 << "toptentips.html"
                                  << "Orlo's Top Ten Tips";
    QTest::newRow("import") << 90 << "import.html"
                            << "Importing scores";
    // A number without a page of its own must lead to the contents, not to an error or an empty
    // viewer.
    QTest::newRow("unknown number: contents") << 4711 << "contents.html"
                                              << "Contents";
}

void TestHelp::opensThePageOfARequest()
{
    QFETCH(int, context);
    QFETCH(QString, page);
    QFETCH(QString, title);

    // A request while the viewer is open reuses it.
    ShowHelpTopic(1480);
    // In the "top ten tips" row this asks for the page already on show, which must also leave one
    // viewer.
    if (context == 0)
        ShowHelpContents();
    else
        ShowHelpTopic(context);

    QCOMPARE(Viewers().size(), 1);
    QTextBrowser* browser = Browser();
    QVERIFY(browser);
    QCOMPARE(browser->source().fileName(), page);
    QCOMPARE(browser->documentTitle(), title);
    QVERIFY(Viewers().front()->windowTitle().endsWith(title));
}

void TestHelp::closeHelpClosesTheViewer()
{
    CloseHelp();  // nothing open: harmless
    ShowHelpContents();
    QCOMPARE(Viewers().size(), 1);
    CloseHelp();
    QVERIFY(Viewers().isEmpty());
    // Closing again right after a close must be as harmless as closing before the first request.
    CloseHelp();

    // A later request opens a viewer again, even before the old one is gone.
    ShowHelpTopic(90);
    QCOMPARE(Viewers().size(), 1);
    QCOMPARE(Browser()->source().fileName(), QStringLiteral("import.html"));
}

// The import window asks for help while it is modal: the viewer must take
// clicks then, and stay open once that window has closed.
void TestHelp::helpFromAModalWindowIsUsable()
{
    // Results are collected in the lambda and checked after exec returns. A failing QVERIFY inside
    // it would leave the lambda before reject, and the dialog would never end.
    QString followed;
    bool closed = false;
    QDialog first;
    // The zero timer fires only once exec runs its event loop, when the dialog is already shown
    // and modal.
    QTimer::singleShot(0, &first, [&] {
        ShowHelpTopic(90);
        // value(0) gives null for an empty list, and the wait makes sure the window is on screen
        // before it is clicked.
        if (QWidget* viewer = Viewers().value(0); viewer != nullptr && QTest::qWaitForWindowExposed(viewer)) {
            ClickInViewer(viewer, "btnContents");
            followed = Browser() ? Browser()->source().fileName() : QString();
            ClickInViewer(viewer, "btnClose");
            closed = Viewers().isEmpty();
        }
        first.reject();
    });
    first.exec();
    QCOMPARE(followed, QStringLiteral("contents.html"));
    QVERIFY(closed);

    // The second round leaves the viewer open, to see that it outlives the modal dialog and still
    // follows clicks.
    QDialog second;
    QTimer::singleShot(0, &second, [&] {
        ShowHelpTopic(90);
        second.reject();
    });
    second.exec();
    QCOMPARE(Viewers().size(), 1);
    QWidget* viewer = Viewers().front();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    ClickInViewer(viewer, "btnContents");
    QCOMPARE(Browser()->source().fileName(), QStringLiteral("contents.html"));
}

void TestHelp::missingFolderIsSaidInTheViewer()
{
    QTemporaryDir empty;
    // The subfolder is never created inside the fresh temporary folder, so the path is certain not
    // to exist.
    const QString missing = empty.filePath(QStringLiteral("help"));
    UseHelpFolder(missing);
    ShowHelpTopic(1480);
    QTextBrowser* browser = Browser();
    QVERIFY(browser);
    const QString text = browser->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("could not be found")), qPrintable(text));
    QVERIFY2(text.contains(missing), qPrintable(text));
}

void TestHelp::everyLinkResolves()
{
    const QDir folder(SourcePages());
    const QStringList pages = folder.entryList({QStringLiteral("*.html")}, QDir::Files);
    // Without this check a wrong or empty folder would pass, as the loop below would have nothing
    // to test.
    for (const char* shipped : {"contents.html", "import.html", "toptentips.html"})
        QVERIFY2(pages.contains(QString::fromLatin1(shipped)), shipped);

    const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
    // Only anchors written with name as the first attribute count as link targets; an id does not.
    const QRegularExpression anchor(QStringLiteral("<a name=\"([^\"]+)\""));
    for (const QString& page : pages) {
        const QString html = ReadPage(folder.filePath(page));
        for (const QRegularExpressionMatch& m : link.globalMatch(html)) {
            const QUrl url(m.captured(1));
            if (!url.scheme().isEmpty()) continue;  // an outside address
            // A bare fragment points into its own page: "#tips" in import.html has an empty path,
            // so the target is import.html and that page must hold an anchor named "tips".
            const QString target = url.path().isEmpty() ? page : url.path();
            const QString where = page + QStringLiteral(" -> ") + m.captured(1);
            QVERIFY2(QFile::exists(folder.filePath(target)), qPrintable(where));
            if (!url.fragment().isEmpty()) {
                QStringList names;
                for (const QRegularExpressionMatch& a : anchor.globalMatch(ReadPage(folder.filePath(target))))
                    names << a.captured(1);
                QVERIFY2(names.contains(url.fragment()), qPrintable(where));
            }
        }
    }
}

void TestHelp::contentsCoversEveryMenuCommand()
{
    // Kept by hand: a new menu command is checked only once its caption is added here.
    const QStringList commands = {
        // File
        "Preferences", "Datafile Utilities", "Backup Datafile",
        "Backup to Drive A:", "Backup to Drive B:", "Restore Datafile",
        "Restore from Drive A:", "Restore from Drive B:", "Rebuild Datafile",
        "Rebuild from Drive A:", "Rebuild from Drive B:", "Import", "Version 4.x Import", "Raw Scores Import", "Exit",
        // League
        "New Scores Wizard...", "Close Current League", "View/Edit League Setup", "Trophy Case",
        // Statistics
        "Graphs", "Average-Goal-Last", "Game Number Average", "League Series", "Running Average", "League Statistics",
        "by Ball Used", "by Lane Condition", "by Lane Numbers", "by Month", "What If...?", "Scores Within Range",
        // Scores grid popup
        "View Stats for this Game", "View Stats for this Week", "View Stats for this Column", "Edit this Game",
        "Edit this Week", "Delete this Week", "Print Scores Grid",
        // Season Manager popup
        "Open Selected League", "Create A New Season Folder", "Create A New League", "Expand All Seasons",
        "Collapse All Seasons", "Delete Selected Item",
        // Help
        "Pinvale Help", "Orlo's Top Ten Tips", "Tip of the Day", "About Pinvale"};

    QTextDocument contents;
    contents.setHtml(ReadPage(QDir(SourcePages()).filePath(QStringLiteral("contents.html"))));
    // Plain text drops the tags and decodes entities, and simplified joins captions that the HTML
    // breaks across lines. The match is case-sensitive.
    const QString text = contents.toPlainText().simplified();
    for (const QString& command : commands) QVERIFY2(text.contains(command), qPrintable(command));
}

QTEST_MAIN(TestHelp)
#include "test_help.moc"
