#include "presentation/shared/kit/elided_label.h"

#include <QPainter>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refreshToolTip();
}

void ElidedLabel::setText(const QString& text) {
    text_ = text;
    updateGeometry();
    update();
    refreshToolTip();
}

void ElidedLabel::setMaximumLines(int lines) {
    maximumLines_ = qMax(1, lines);
    // Several lines fill the height the label is given; one keeps its own.
    setSizePolicy(QSizePolicy::Expanding, maximumLines_ > 1 ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    updateGeometry();
    update();
    refreshToolTip();
}

void ElidedLabel::setFixedToolTip(const QString& toolTip) {
    fixedToolTip_ = toolTip;
    refreshToolTip();
}

QStringList ElidedLabel::linesFor(int width) const {
    const QFontMetrics metrics = fontMetrics();
    QStringList lines;
    QString rest = text_;
    while (lines.size() < maximumLines_ - 1 && metrics.horizontalAdvance(rest) > width) {
        // The longest start that fits, broken after its last blank where it has one, so that a
        // line ends between words ("尾号 7731 · 金卡会员 · " over the name) rather than inside one.
        qsizetype fits = 0;
        while (fits < rest.size() && metrics.horizontalAdvance(rest.left(fits + 1)) <= width) {
            ++fits;
        }
        const qsizetype blank = rest.left(fits).lastIndexOf(QLatin1Char(' '));
        const qsizetype cut = blank > 0 ? blank + 1 : qMax<qsizetype>(1, fits);
        lines.append(rest.left(cut));
        rest = rest.mid(cut);
    }
    // The last line allowed takes the rest, cut where it does not fit.
    lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
    return lines;
}

QString ElidedLabel::shownText() const {
    return shownLines().join(QString());
}

QSize ElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text_) + 1, fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    return {qMin(sizeHint().width(), fontMetrics().horizontalAdvance(QStringLiteral("……")) + 1), fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.setFont(font());
    const QStringList lines = shownLines();
    const int step = fontMetrics().lineSpacing();
    QRect line(0, (height() - step * int(lines.size())) / 2, width(), step);
    for (const QString& text : lines) {
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
        line.translate(0, step);
    }
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refreshToolTip();
}

void ElidedLabel::refreshToolTip() {
    setToolTip(!fixedToolTip_.isEmpty() ? fixedToolTip_ : (isElided() ? text_ : QString()));
}
