/*
 * Turns text into a QR module matrix with libqrencode and paints that matrix as filled squares.
 * The offscreen renderQr() and the widget share encodeQr() and paintQr(), so both lay a code out
 * by the same rules. The widget keeps its matrix and encodes again only when the content or the
 * error level changes; painting just reads it. Text that cannot be encoded yields an empty matrix,
 * which paints as plain white.
 */
#include "presentation/shared/kit/qr_code_view.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace {

QRecLevel toLibraryLevel(QrErrorLevel level) {
    switch (level) {
    case QrErrorLevel::low:
        return QR_ECLEVEL_L;
    case QrErrorLevel::medium:
        return QR_ECLEVEL_M;
    case QrErrorLevel::quartile:
        return QR_ECLEVEL_Q;
    case QrErrorLevel::high:
        return QR_ECLEVEL_H;
    }
    return QR_ECLEVEL_M;
}

// The library allocates the code, so it must be released with QRcode_free, on the early return
// too.
struct QrCodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

} // namespace

QrMatrix encodeQr(const QString& text, QrErrorLevel level) {
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty()) {
        return {};
    }
    // 8-bit mode and case-sensitive: the bytes go into the code unchanged. A NUL would end the
    // text for the string encoder, so such a text goes in as raw data.
    std::unique_ptr<QRcode, QrCodeDeleter> code(
        bytes.contains('\0')
            ? QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                0, toLibraryLevel(level))
            : QRcode_encodeString(bytes.constData(), 0, toLibraryLevel(level), QR_MODE_8, 1));
    if (!code || code->width <= 0) {
        return {};
    }
    QrMatrix matrix;
    matrix.size = code->width;
    const auto count = static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    matrix.dark.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        matrix.dark[i] = (code->data[i] & 0x01) != 0; // bit 0: dark module
    }
    return matrix;
}

void paintQr(QPainter& painter, const QRect& target, const QrMatrix& matrix, int quietModules, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(target, Qt::white);
    if (!matrix.isEmpty()) {
        const int modules = matrix.size + 2 * quietModules;
        const int side = qMin(target.width(), target.height());
        // Whole pixels per module, rounded down, with the remainder split around the code: 21
        // modules plus 4 quiet ones on each side make 29, so a 176 pixel side gives unit 6, drawn
        // 174 and left 1 + 24 = 25.
        const int unit = qMax(1, side / modules);
        const int drawn = unit * modules;
        const int left = target.left() + (target.width() - drawn) / 2 + quietModules * unit;
        const int top = target.top() + (target.height() - drawn) / 2 + quietModules * unit;
        for (int y = 0; y < matrix.size; ++y) {
            for (int x = 0; x < matrix.size; ++x) {
                if (matrix.at(x, y)) {
                    painter.fillRect(QRect(left + x * unit, top + y * unit, unit, unit), color);
                }
            }
        }
    }
    painter.restore();
}

QImage renderQr(const QString& text, int side, int quietModules, QrErrorLevel level, const QColor& color) {
    const QrMatrix matrix = encodeQr(text, level);
    if (matrix.isEmpty() || side <= 0) {
        return {};
    }
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintQr(painter, image.rect(), matrix, quietModules, color);
    return image;
}

QrCodeView::QrCodeView(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("二维码"));
    // paintQr() first fills the whole rectangle with white, so Qt need not erase the background;
    // that fill must go on covering the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QrCodeView::setContent(const QString& content) {
    if (content == content_) {
        return;
    }
    content_ = content;
    rebuild();
}

void QrCodeView::setQuietModules(int modules) {
    // Affects painting only, so the matrix stays as it is; a negative count becomes 0.
    quietModules_ = qMax(0, modules);
    update();
}

void QrCodeView::setErrorLevel(QrErrorLevel level) {
    if (level == level_) {
        return;
    }
    level_ = level;
    rebuild();
}

// Must run after every change of content_ or level_, since matrix_ is derived from both.
void QrCodeView::rebuild() {
    matrix_ = encodeQr(content_, level_);
    update();
}

void QrCodeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintQr(painter, rect(), matrix_, quietModules_);
}
