// Draws the program icon (assets/brand/app-icon.svg) into the Windows icon file that the
// resource script embeds: seven 32-bit images of 16, 24, 32, 48, 64, 128 and 256 pixels, each
// stored as PNG. Run after changing the artwork:
//     movik_icon assets/brand/app-icon.svg src/host/resources/movik_pos.ico

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: movik_icon <icon.svg> <out.ico>\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "movik_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    constexpr std::array<int, 7> sizes{16, 24, 32, 48, 64, 128, 256};
    std::vector<QByteArray> images;
    for (const int size : sizes) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        images.push_back(png);
    }

    QByteArray ico;
    QDataStream out(&ico, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(sizes.size()); // ICONDIR: reserved, type icon, count
    quint32 offset = 6 + 16 * quint32(sizes.size());
    for (std::size_t index = 0; index < sizes.size(); ++index) {
        const int size = sizes[index];
        // ICONDIRENTRY: width, height (0 means 256), colours, reserved, planes, bits, bytes, offset.
        out << quint8(size >= 256 ? 0 : size) << quint8(size >= 256 ? 0 : size) << quint8(0) << quint8(0) << quint16(1)
            << quint16(32) << quint32(images[index].size()) << offset;
        offset += quint32(images[index].size());
    }
    for (const QByteArray& png : images) {
        out.writeRawData(png.constData(), int(png.size()));
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size()) {
        std::fprintf(stderr, "movik_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
