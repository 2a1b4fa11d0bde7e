// The program icon that the Windows resource script embeds.

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <vector>

// Walks the icon's directory by hand and decodes the images one by one, so a directory entry that
// disagrees with its PNG is found.
TEST(ProgramIcon, HoldsSevenSquare32BitPngImagesFrom16To256) {
    QFile file(QStringLiteral(MOVIK_ICON_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ico = file.readAll();
    QDataStream in(ico);
    // Icon files are little-endian, while QDataStream reads big-endian unless told otherwise.
    in.setByteOrder(QDataStream::LittleEndian);
    quint16 reserved = 0, type = 0, count = 0;
    in >> reserved >> type >> count;
    ASSERT_EQ(type, 1);
    ASSERT_EQ(count, 7);

    std::vector<int> sizes;
    for (int index = 0; index < count; ++index) {
        quint8 width = 0, height = 0, colours = 0, unused = 0;
        quint16 planes = 0, bits = 0;
        quint32 bytes = 0, offset = 0;
        in >> width >> height >> colours >> unused >> planes >> bits >> bytes >> offset;
        EXPECT_EQ(bits, 32);
        // The offset counts from the start of the file. Cutting from the byte array leaves the
        // stream standing at the next directory entry.
        const QByteArray data = ico.mid(offset, bytes);
        ASSERT_TRUE(data.startsWith("\x89PNG")) << index;
        const QImage image = QImage::fromData(data, "PNG");
        ASSERT_FALSE(image.isNull());
        // The directory keeps the width in one byte, where 256 does not fit and is written as 0.
        EXPECT_EQ(image.width(), width == 0 ? 256 : width);
        EXPECT_EQ(image.width(), image.height());
        EXPECT_TRUE(image.hasAlphaChannel());
        sizes.push_back(image.width());
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}
