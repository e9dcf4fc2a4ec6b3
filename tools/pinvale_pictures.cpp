// pinvale-pictures OUTDIR: draws the toolbar images and the product picture
// at the sizes the program shows, with the program's own drawing code, and
// writes each as OUTDIR/<name> (ImageFileBytes) for the program's resources.
// pinvale-pictures --icons NAME OUTDIR: draws the program's icon for the
// desktop as OUTDIR/<size>/NAME.png at each size an icon theme asks for, and
// as OUTDIR/NAME.svg. Run by the build.

#include <cstdio>
#include <string_view>
#include <utility>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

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

// The sizes, in pixels, of the icon theme's fixed-size folders.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool DrawIcons(const QString& name, const QDir& out)
{
    bool ok = true;
    for (const int size : IconSizes) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            pv::PaintProgramIcon(p, size);
        }
        const QString path = out.filePath(QStringLiteral("%1/%2.png").arg(size).arg(name));
        if (!out.mkpath(QString::number(size)) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "pinvale-pictures: cannot write %s\n", qPrintable(path));
            ok = false;
        }
    }
    // The scalable icon: the same drawing in the units of its 24-pixel design.
    const QString svg = out.filePath(name + QStringLiteral(".svg"));
    QSvgGenerator generator;
    generator.setFileName(svg);
    generator.setSize(QSize(pv::ToolbarImageSize, pv::ToolbarImageSize));
    generator.setViewBox(QRect(0, 0, pv::ToolbarImageSize, pv::ToolbarImageSize));
    generator.setTitle(QStringLiteral("Pinvale 95"));
    QPainter p;
    if (!p.begin(&generator)) {
        std::fprintf(stderr, "pinvale-pictures: cannot write %s\n", qPrintable(svg));
        return false;
    }
    pv::PaintProgramIcon(p, pv::ToolbarImageSize);
    return p.end() && ok;
}

}  // namespace

int main(int argc, char* argv[])
{
    const bool icons = argc == 4 && std::string_view(argv[1]) == "--icons";
    if (argc != 2 && !icons) {
        std::fprintf(stderr, "usage: pinvale-pictures OUTDIR | --icons NAME OUTDIR\n");
        return 2;
    }
    // Drawing needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[argc - 1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "pinvale-pictures: cannot make %s\n", argv[argc - 1]);
        return 1;
    }
    if (icons) return DrawIcons(QString::fromLocal8Bit(argv[2]), out) ? 0 : 1;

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
