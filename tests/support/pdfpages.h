#pragma once

// Reading back a printed PDF in tests through poppler's command-line tools:
// its text (pdftotext), its page count (pdfinfo) and a page as an image
// (pdftoppm). Each returns an empty result when the tool is missing or
// fails; PdfToolsPresent lets a test skip instead.

#include <algorithm>

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace pvtest {

inline bool PdfToolsPresent()
{
    for (const char* tool : {"pdftotext", "pdfinfo", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
    return true;
}

inline QByteArray RunTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}

// The text of page `page` (from 1), or of every page when 0, in its
// physical layout.
inline QString PdfText(const QString& pdf, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    return QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), args));
}

inline int PdfPageCount(const QString& pdf)
{
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Page `page` rendered at `dpi`; `pngBase` is the path without ".png" that
// the picture is also left at, for looking at it.
inline QImage PdfPageImage(const QString& pdf, int page, int dpi, const QString& pngBase)
{
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"), QString::number(dpi),
             QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, pngBase});
    // A letter page at 600 dpi passes Qt's default allocation limit.
    QImageReader::setAllocationLimit(std::max(QImageReader::allocationLimit(), 1024));
    return QImageReader(pngBase + QStringLiteral(".png")).read();
}

}  // namespace pvtest
