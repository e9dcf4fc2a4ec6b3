#include "app/help.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "app/startup.h"

namespace pv {
namespace {

const QString HelpTitle = QStringLiteral("Pinvale Help");
const QString ContentsPage = QStringLiteral("contents.html");

struct HelpTopic {
    int contextNumber;
    const char* page;
};

// The context numbers the program asks for, and their pages.
const HelpTopic Topics[] = {
    {90, "import.html"},
    {1480, "toptentips.html"},
};

QString& FolderOverride()
{
    static QString folder;
    return folder;
}

}  // namespace

QString HelpPagesFolder()
{
    if (!FolderOverride().isEmpty()) return FolderOverride();
    // An installed program has them in its share/pinvale; the program in its
    // build folder has them beside it.
    const QString installed = InstalledFilesFolder() + QStringLiteral("/help/");
    if (QFileInfo(installed).isDir()) return installed;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help/");
}

namespace {

QString PageOf(int contextNumber)
{
    // Number 90 finds import.html; a number not in the table, such as 5, falls through to the
    // contents page.
    for (const HelpTopic& t : Topics)
        if (t.contextNumber == contextNumber) return QString::fromLatin1(t.page);
    return ContentsPage;
}

// A missing page is said in the viewer, with the place it was looked for.
QString MissingHelpHtml(const QString& what, const QString& path)
{
    return QStringLiteral(
               "<h2>Help is not available</h2>"
               "<p>%1 could not be found:</p><p><tt>%2</tt></p>"
               "<p>The help pages are installed with the program. Reinstalling Pinvale 95 puts them back.</p>")
        .arg(what, path.toHtmlEscaped());
}

// Declared early because Viewer names the class and the class's closeEvent in turn uses Viewer.
class frmHelp;

// The one viewer; empty once it has been closed, even before it is deleted.
QPointer<frmHelp>& Viewer()
{
    static QPointer<frmHelp> viewer;
    return viewer;
}

class frmHelp : public QWidget {
public:
    frmHelp()
    {
        setObjectName(QStringLiteral("frmHelp"));
        setWindowTitle(HelpTitle);
        setAttribute(Qt::WA_DeleteOnClose);
        // The viewer never keeps the program running on its own.
        setAttribute(Qt::WA_QuitOnClose, false);

        m_browser = new QTextBrowser;
        m_browser->setObjectName(QStringLiteral("txtHelp"));
        // Links to web addresses open in the desktop's browser instead of in this window.
        m_browser->setOpenExternalLinks(true);
        m_browser->document()->setDocumentMargin(12);

        auto* contents = new QPushButton(QStringLiteral("C&ontents"));
        contents->setObjectName(QStringLiteral("btnContents"));
        auto* back = new QPushButton(QStringLiteral("&Back"));
        back->setObjectName(QStringLiteral("btnBack"));
        // Back and Forward start disabled and then follow the browser's history signals connected
        // below.
        back->setEnabled(false);
        auto* forward = new QPushButton(QStringLiteral("&Forward"));
        forward->setObjectName(QStringLiteral("btnForward"));
        forward->setEnabled(false);
        auto* close = new QPushButton(QStringLiteral("&Close"));
        close->setObjectName(QStringLiteral("btnClose"));

        auto* buttons = new QHBoxLayout;
        buttons->addWidget(contents);
        buttons->addWidget(back);
        buttons->addWidget(forward);
        buttons->addStretch();
        buttons->addWidget(close);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(m_browser);

        // Goes through Open, so that a missing contents page is explained here too.
        connect(contents, &QPushButton::clicked, this, [this] { Open(ContentsPage); });
        connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
        connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        connect(m_browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
        connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
        // The title comes from the page's own HTML title; a page without one leaves the plain help
        // title.
        connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
            const QString page = m_browser->documentTitle();
            setWindowTitle(page.isEmpty() ? HelpTitle : HelpTitle + QStringLiteral(" - ") + page);
        });

        resize(640, 560);
        if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    }

    void Open(const QString& page)
    {
        const QString folder = HelpPagesFolder();
        const QString path = QDir(folder).filePath(page);
        if (!QFileInfo(folder).isDir()) {
            ShowMissing(QStringLiteral("The help folder"), QDir::cleanPath(folder));
        } else if (!QFileInfo(path).isFile()) {
            ShowMissing(QStringLiteral("The help page"), QDir::cleanPath(path));
        } else {
            m_browser->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
        }
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // The comparison keeps an older viewer that closes late from emptying the pointer to a
        // newer one.
        if (Viewer() == this) Viewer() = nullptr;
        QWidget::closeEvent(e);
    }

private:
    void ShowMissing(const QString& what, const QString& path)
    {
        m_browser->setHtml(MissingHelpHtml(what, path));
        // setHtml does not change the browser's source, so the title of the page shown before is
        // cleared by hand.
        setWindowTitle(HelpTitle);
    }

    QTextBrowser* m_browser = nullptr;
};

// A modal window blocks every other window but its own children. Help asked
// for from one (the import window's help buttons) is therefore shown as a
// window of that modal window while it is open, and goes back to being a
// window of its own, where it was, when the modal window closes.
class ModalOwner final : public QObject {
public:
    ModalOwner(QWidget* modal, frmHelp* viewer) : QObject(viewer), m_modal(modal), m_viewer(viewer)
    {
        modal->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_modal && e->type() == QEvent::Hide) Release();
        return false;
    }

private:
    void Release()
    {
        if (m_modal) m_modal->removeEventFilter(this);
        QPointer<frmHelp> viewer = m_viewer;
        deleteLater();
        if (!viewer || viewer->parentWidget() == nullptr) return;
        const bool shown = viewer->isVisible();
        const QRect place = viewer->geometry();
        viewer->setParent(nullptr, viewer->windowFlags());
        viewer->setGeometry(place);
        if (shown) viewer->show();
    }

    QPointer<QWidget> m_modal;
    QPointer<frmHelp> m_viewer;
};

// Makes the viewer usable beside the modal window that is active, if any.
void KeepUsableBesideModal(frmHelp* viewer)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == viewer || viewer->parentWidget() == modal) return;
    const QRect place = viewer->geometry();
    const bool shown = viewer->isVisible();
    viewer->setParent(modal, Qt::Window);
    viewer->setGeometry(place);
    if (shown) viewer->show();
    new ModalOwner(modal, viewer);
}

void ShowPage(const QString& page)
{
    if (!Viewer()) Viewer() = new frmHelp;
    frmHelp* viewer = Viewer();
    KeepUsableBesideModal(viewer);
    viewer->Open(page);
    viewer->show();
    if (viewer->isMinimized()) viewer->showNormal();
    viewer->raise();
    viewer->activateWindow();
}

}  // namespace

void ShowHelpContents() { ShowPage(ContentsPage); }

void ShowHelpTopic(int contextNumber) { ShowPage(PageOf(contextNumber)); }

void CloseHelp()
{
    if (Viewer()) Viewer()->close();
}

void UseHelpFolder(const QString& folder) { FolderOverride() = folder; }

}  // namespace pv
