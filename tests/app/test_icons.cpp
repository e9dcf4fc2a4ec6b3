/*
 * Checks the program's pictures in two ways: that ProductPicture keeps what it has made for each
 * size, and that the toolbar, splash and About pictures equal what the drawing functions paint at
 * test time. The second check runs once per picture, from rows that carry the resource name and
 * both pixmaps.
 */
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QTest>

#include "app/icons.h"

using namespace pv;

class TestIcons : public QObject {
    Q_OBJECT

private slots:
    void productPictureIsDrawnOncePerSize();
    void buildPicturesMatchTheDrawing_data();
    void buildPicturesMatchTheDrawing();
};

// The splash and About pictures are drawn at their first use and kept: the
// same size gives back the same picture, another size its own.
void TestIcons::productPictureIsDrawnOncePerSize()
{
    const QPixmap first = ProductPicture(340, 170);
    QCOMPARE(first.size(), QSize(340, 170));
    // Copies of one pixmap share a cache key, while a fresh drawing gets a new one even with equal
    // pixels, so equal keys prove reuse.
    QCOMPARE(ProductPicture(340, 170).cacheKey(), first.cacheKey());

    const QPixmap other = ProductPicture(200, 100);
    QCOMPARE(other.size(), QSize(200, 100));
    QVERIFY(other.cacheKey() != first.cacheKey());
    QCOMPARE(ProductPicture(200, 100).cacheKey(), other.cacheKey());
    // Asking for 200 by 100 in between must not have pushed out the first size.
    QCOMPARE(ProductPicture(340, 170).cacheKey(), first.cacheKey());
}

void TestIcons::buildPicturesMatchTheDrawing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPixmap>("shown");
    QTest::addColumn<QPixmap>("drawn");
    // Toolbar pictures are numbered from 1, and the count itself is a valid number.
    for (int n = 1; n <= ToolbarImageCount; ++n)
        QTest::addRow("toolbar %d", n) << ToolbarImageName(n) << ToolbarImage(n) << DrawToolbarImage(n);
    QTest::addRow("splash") << ProductPictureName(SplashPictureWidth, SplashPictureHeight)
                            << ProductPicture(SplashPictureWidth, SplashPictureHeight)
                            << DrawProductPicture(SplashPictureWidth, SplashPictureHeight);
    QTest::addRow("about") << ProductPictureName(AboutPictureWidth, AboutPictureHeight)
                           << ProductPicture(AboutPictureWidth, AboutPictureHeight)
                           << DrawProductPicture(AboutPictureWidth, AboutPictureHeight);
}

// The pictures shown come from the build's drawing, pixel for pixel what the
// drawing code paints now.
void TestIcons::buildPicturesMatchTheDrawing()
{
    QFETCH(QString, name);
    QFETCH(QPixmap, shown);
    QFETCH(QPixmap, drawn);
    // Checked separately because equal pixels alone would not show that the picture is in the
    // resources.
    QVERIFY2(QResource(QStringLiteral(":/pictures/") + name).isValid(), qPrintable(name + " is not in the resources"));
    const QImage a = shown.toImage();
    const QImage b = drawn.toImage();
    // Format and size come first so that a failure names the difference, which the bare image
    // comparison cannot.
    QCOMPARE(a.format(), b.format());
    QCOMPARE(a.size(), b.size());
    QVERIFY(a == b);
}

QTEST_MAIN(TestIcons)
#include "test_icons.moc"
