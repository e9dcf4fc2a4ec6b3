// pvbare-window: the floor of any start-up, a bare Qt main window with the
// program's application set-up, a menu bar, a tree and a table, shown and
// painted once, then ended. Run by pvbench_startup beside pvstartup-program.

#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pinvale"));
    QApplication::setOrganizationName(QStringLiteral("Pinvale"));
    QFont controls(QStringLiteral("Arial"), 8);
    controls.setStyleHint(QFont::SansSerif);
    QApplication::setFont(controls);

    QMainWindow window;
    for (const char* title : {"&File", "&League", "&Utilities", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("E&xit"));
    auto* split = new QSplitter(&window);
    auto* tree = new QTreeWidget(split);
    tree->setHeaderHidden(true);
    new QTreeWidgetItem(tree, QStringList(QStringLiteral("Season")));
    auto* table = new QTableWidget(4, 4, split);
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("0")));
    window.setCentralWidget(split);
    window.resize(640, 480);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
