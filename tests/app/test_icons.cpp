#include <QPixmap>
#include <QTest>

#include "app/icons.h"

using namespace pv;

class TestIcons : public QObject {
    Q_OBJECT

private slots:
    void productPictureIsDrawnOncePerSize();
};

// The splash and About pictures are drawn at their first use and kept: the
// same size gives back the same picture, another size its own.
void TestIcons::productPictureIsDrawnOncePerSize()
{
    const QPixmap first = ProductPicture(340, 170);
    QCOMPARE(first.size(), QSize(340, 170));
    QCOMPARE(ProductPicture(340, 170).cacheKey(), first.cacheKey());

    const QPixmap other = ProductPicture(200, 100);
    QCOMPARE(other.size(), QSize(200, 100));
    QVERIFY(other.cacheKey() != first.cacheKey());
    QCOMPARE(ProductPicture(200, 100).cacheKey(), other.cacheKey());
    QCOMPARE(ProductPicture(340, 170).cacheKey(), first.cacheKey());
}

QTEST_MAIN(TestIcons)
#include "test_icons.moc"
