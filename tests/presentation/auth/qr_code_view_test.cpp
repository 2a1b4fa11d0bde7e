#include "presentation/shared/kit/qr_code_view.h"
#include "qr_decode.h"

#include <gtest/gtest.h>

using auth_testing::decodeQr;

namespace {

// What the code must carry: mixed case (the encoder upper-cases unless told not to), digits and
// symbols that switch encoder modes, and UTF-8 text.
const QString kContents[] = {
    QStringLiteral("movik://login?Ticket=Ab3xYz&Tenant=7"),
    QStringLiteral("https://pos.example.cn/qr/aBcDeF-0123456789+/=%20"),
    QStringLiteral("1234567890ABCDEFabcdef"),
    QStringLiteral("棠栖 · 登录 qrcodeId=Qr_9"),
};

TEST(QrCode, DecodesBackByteForByte) {
    for (const QString& content : kContents) {
        const QImage image = renderQr(content, 300);
        ASSERT_FALSE(image.isNull()) << content.toStdString();
        EXPECT_EQ(decodeQr(image), content.toUtf8()) << content.toStdString();
    }
}

TEST(QrCode, ViewDrawsItsContentInWholePixelModules) {
    QrCodeView view;
    view.setFixedSize(176, 176);
    view.setContent(kContents[0]);
    ASSERT_TRUE(view.hasCode());
    // Inside the login page the white frame around the view is the quiet zone.
    QImage framed(200, 200, QImage::Format_RGB32);
    framed.fill(Qt::white);
    view.render(&framed, QPoint(12, 12));
    EXPECT_EQ(decodeQr(framed), kContents[0].toUtf8());

    // Only black and white: no smoothing between modules.
    const QImage drawn = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)) << x << "," << y;
        }
    }
}

TEST(QrCode, EmptyOrOversizedContentHasNoCode) {
    EXPECT_TRUE(encodeQr(QString()).isEmpty());
    EXPECT_TRUE(encodeQr(QString(5000, QLatin1Char('x'))).isEmpty()) << "beyond the largest version";
    QrCodeView view;
    view.setContent(QStringLiteral("x"));
    EXPECT_TRUE(view.hasCode());
    view.setContent(QString());
    EXPECT_FALSE(view.hasCode());
}

} // namespace
