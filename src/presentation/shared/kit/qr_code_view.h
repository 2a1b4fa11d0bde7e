#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;

// Error correction of a QR code: about 7, 15, 25 and 30 % of the code may be lost.
enum class QrErrorLevel { low, medium, quartile, high };

// The modules of one QR code, row by row; empty when the text cannot be encoded (too long).
struct QrMatrix {
    int size = 0;              // modules per side
    std::vector<bool> dark;    // size × size, row-major

    bool isEmpty() const noexcept { return size == 0; }
    bool at(int x, int y) const { return dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)]; }
};

// Encodes the text's UTF-8 bytes exactly as they are: 8-bit mode with case kept (the encoder
// upper-cases a text otherwise, and "Ab3" would then scan as "AB3").
QrMatrix encodeQr(const QString& text, QrErrorLevel level = QrErrorLevel::medium);

// The code drawn square on white, `side` pixels wide, with `quietModules` blank modules on every
// side; modules have whole-pixel edges. A null image when the text cannot be encoded.
QImage renderQr(const QString& text, int side, int quietModules = 4, QrErrorLevel level = QrErrorLevel::medium,
                const QColor& color = Qt::black);

// Draws a QR code of its content, centred and as large as fits in whole pixels per module, on
// white. Used wherever a code is shown for a phone to scan (login ticket, payment, prescription).
class QrCodeView : public QWidget {
    Q_OBJECT

public:
    explicit QrCodeView(QWidget* parent = nullptr);

    const QString& content() const noexcept { return content_; }
    void setContent(const QString& content);
    // Blank modules drawn around the code inside the widget (0 when the frame around it is the margin).
    void setQuietModules(int modules);
    void setErrorLevel(QrErrorLevel level);
    // Whether the content could be encoded.
    bool hasCode() const noexcept { return !matrix_.isEmpty(); }
    const QrMatrix& matrix() const noexcept { return matrix_; }

    QSize sizeHint() const override { return {176, 176}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    QString content_;
    QrErrorLevel level_ = QrErrorLevel::medium;
    int quietModules_ = 0;
    QrMatrix matrix_;
};

// Paints `matrix` into `target` (square, whole-pixel modules, centred) on white.
void paintQr(QPainter& painter, const QRect& target, const QrMatrix& matrix, int quietModules,
             const QColor& color = Qt::black);
