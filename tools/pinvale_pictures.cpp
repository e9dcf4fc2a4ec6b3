// pinvale-pictures OUTDIR: draws the toolbar images and the product picture
// at the sizes the program shows, with the program's own drawing code, and
// writes each as OUTDIR/<name> (ImageFileBytes) for the program's resources.
// Run by the build.

#include <cstdio>
#include <utility>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include "app/icons.h"

namespace {

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "pinvale-pictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pinvale-pictures OUTDIR\n");
        return 2;
    }
    // Drawing needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "pinvale-pictures: cannot make %s\n", argv[1]);
        return 1;
    }

    bool ok = true;
    auto store = [&](const QString& name, const QPixmap& pixmap) {
        ok = WriteBytes(out.filePath(name), pv::ImageFileBytes(pixmap.toImage())) && ok;
    };
    for (int n = 1; n <= pv::ToolbarImageCount; ++n) store(pv::ToolbarImageName(n), pv::DrawToolbarImage(n));
    for (const auto& [w, h] : {std::pair{pv::SplashPictureWidth, pv::SplashPictureHeight},
                               std::pair{pv::AboutPictureWidth, pv::AboutPictureHeight}})
        store(pv::ProductPictureName(w, h), pv::DrawProductPicture(w, h));

    return ok ? 0 : 1;
}
