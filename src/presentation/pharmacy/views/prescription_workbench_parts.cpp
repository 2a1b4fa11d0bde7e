/*
 * Builds the small pieces of the pharmacy page: Chinese labels and colours for service codes, a
 * clickable list row, the view of one drug line and the card with the QR code. Each widget fills
 * its labels once, in its constructor, and has no method here that changes that text, so changed
 * data needs a new widget. A row hands its prescription id to the callback it was given when
 * clicked. Its highlight is separate: it follows setSelected, not the click.
 */
#include "presentation/pharmacy/views/prescription_workbench_parts.h"

#include "presentation/pharmacy/views/prescription_workbench_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/qr_code_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace PrescriptionWorkbenchText;

namespace prescription_workbench {

namespace {

// Wrapping makes a label's height depend on its width, so long drug names grow downwards instead
// of being cut. Mouse selection lets staff copy the text.
QLabel* wrapped(const QString& text, qreal size, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* label = Brand::label(text, size, weight, color, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The comparison is exact and case-sensitive. Anything else, an empty status included, reads 未知状态,
// so a raw code never reaches the screen.
QString statusLabel(const QString& status) {
    if (status == QLatin1String("PENDING_REVIEW")) {
        return QStringLiteral("待审方");
    }
    if (status == QLatin1String("APPROVED")) {
        return QStringLiteral("审方通过");
    }
    if (status == QLatin1String("RETURNED")) {
        return QStringLiteral("已退回");
    }
    if (status == QLatin1String("CANCELLED")) {
        return QStringLiteral("已撤销");
    }
    return QStringLiteral("未知状态");
}

// Takes the same codes as statusLabel, and a new status has to be added to both. CANCELLED has no
// branch, so it shares the grey-text colour with unknown codes and only the label tells them
// apart.
QColor statusColor(const QString& status) {
    if (status == QLatin1String("PENDING_REVIEW")) {
        return KitColors::amber();
    }
    if (status == QLatin1String("APPROVED")) {
        return KitColors::success();
    }
    if (status == QLatin1String("RETURNED")) {
        return BrandColors::danger();
    }
    return BrandColors::textSecondary();
}

// Unlike statusLabel, an unknown code is returned unchanged, so the reader still sees what was
// sent.
QString speciesLabel(const QString& species) {
    if (species == QLatin1String("DOG")) {
        return QStringLiteral("犬");
    }
    if (species == QLatin1String("CAT")) {
        return QStringLiteral("猫");
    }
    if (species == QLatin1String("OTHER")) {
        return QStringLiteral("异宠");
    }
    return species;
}

// Falls back to the code itself, because a dose must not lose its unit: "ML" gives 毫升, while "ml"
// stays "ml".
QString administrationUnitLabel(const QString& unit) {
    if (unit == QLatin1String("TABLET")) {
        return QStringLiteral("片");
    }
    if (unit == QLatin1String("ML")) {
        return QStringLiteral("毫升");
    }
    if (unit == QLatin1String("UNIT")) {
        return QStringLiteral("单位");
    }
    return unit;
}

// ---------------------------------------------------------------------------------------------

PrescriptionRow::PrescriptionRow(PrescriptionReference reference, std::function<void(const QString&)> onPressed,
                                 QWidget* parent)
    : QAbstractButton(parent), reference_(std::move(reference)), onPressed_(std::move(onPressed)) {
    setObjectName(QStringLiteral("prescription-row"));
    // Makes Qt repaint the row when the pointer enters or leaves, which paintEvent relies on for
    // its underMouse fill.
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Reads the member, since the constructor's parameter has already been moved from.
    const QString title = kRowTitlePrefix + reference_.id;
    // The button's own text is never set, so a screen reader needs the name given here.
    setAccessibleName(title);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* titleLabel = new ElidedLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("prescription-row-title"));
    titleLabel->setFont(Brand::font(15, QFont::Bold));
    Brand::setTextColor(titleLabel, BrandColors::textPrimary());
    column->addWidget(titleLabel);
    auto* subtitle = new ElidedLabel(kRowVisitPrefix + reference_.visitId + kRevisionPrefix +
                                         QString::number(reference_.revision) + kRevisionSuffix,
                                     this);
    subtitle->setObjectName(QStringLiteral("prescription-row-subtitle"));
    subtitle->setFont(Brand::font(13));
    Brand::setTextColor(subtitle, BrandColors::textSecondary());
    column->addWidget(subtitle);
    // The stretch gives the spare width to the two text lines, and they elide when it runs short,
    // while the pill keeps its own width.
    row->addLayout(column, 1);
    auto* pill = new StatusPill(statusLabel(reference_.status), statusColor(reference_.status), this);
    pill->setObjectName(QStringLiteral("prescription-row-status"));
    row->addWidget(pill, 0, Qt::AlignVCenter);

    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_) {
            // Calling a local copy keeps the callable and its captures alive until it returns,
            // even if onPressed_ is destroyed meanwhile.
            const auto handler = onPressed_;
            handler(reference_.id);
        }
    });
}

void PrescriptionRow::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
}

// The height comes from the layout, margins included. With the Fixed vertical policy the row gets
// exactly this height in a column.
QSize PrescriptionRow::sizeHint() const { return layout()->sizeHint(); }
QSize PrescriptionRow::minimumSizeHint() const { return layout()->minimumSize(); }

void PrescriptionRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The inset leaves a gap between neighbouring rows: a 300 by 56 row paints a 296 by 54 box.
    const QRectF box = QRectF(rect()).adjusted(2, 1, -2, -1);
    // A default QColor is invalid, which stands for no fill below. Selection wins over pressed,
    // and pressed over hover.
    QColor fill;
    if (selected_) {
        fill = BrandColors::primarySoft();
    } else if (isEnabled() && (isDown() || underMouse())) {
        fill = isDown() ? BrandColors::pressed() : BrandColors::hover();
    }
    if (fill.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 10, 10);
    }
    if (selected_) {
        painter.setPen(QPen(KitColors::infoBorder(), 1));
        painter.setBrush(Qt::NoBrush);
        // A 1-wide pen is centred on its path. With the box's left edge at 2 the path runs at 2.5,
        // so the stroke covers 2 to 3 and stays sharp and inside the fill.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
    // Drawn last so that neither the fill nor the selection border covers the ring.
    if (Brand::showsFocusRing(this)) {
        Brand::paintFocusRing(painter, box, 10);
    }
}

// ---------------------------------------------------------------------------------------------

PrescriptionLineView::PrescriptionLineView(const PrescriptionLine& line, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("prescription-line"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* name = wrapped(line.name, 15, QFont::Bold, BrandColors::textPrimary(), this);
    name->setObjectName(QStringLiteral("prescription-line-name"));
    column->addWidget(name);
    auto* quantity = wrapped(kQuantityPrefix + line.stockQuantity + QLatin1Char(' ') + line.stockUnit, 14,
                             QFont::Normal, BrandColors::textPrimary(), this);
    quantity->setObjectName(QStringLiteral("prescription-line-quantity"));
    column->addWidget(quantity);
    // Amount and unit come first, then doses per day, then days: "2", TABLET, 3 and 7 put 2 片
    // after the prefix, then 3 and 7 with their suffixes.
    auto* dose = wrapped(kDosePrefix + line.administrationUnitsPerDose + QLatin1Char(' ') +
                             administrationUnitLabel(line.administrationUnit) + kDailyPrefix +
                             QString::number(line.dosesPerDay) + kTimesSuffix + QString::number(line.days) + kDaysSuffix,
                         14, QFont::Normal, BrandColors::textPrimary(), this);
    dose->setObjectName(QStringLiteral("prescription-line-dose"));
    column->addWidget(dose);
    auto* instructions = wrapped(line.instructions, 13, QFont::Normal, BrandColors::textSecondary(), this);
    instructions->setObjectName(QStringLiteral("prescription-line-instructions"));
    // An empty instruction takes no line.
    instructions->setVisible(!line.instructions.isEmpty());
    column->addWidget(instructions);
}

// ---------------------------------------------------------------------------------------------

PrescriptionQrCard::PrescriptionQrCard(const QString& content, const QString& id, QWidget* parent)
    : QWidget(parent), code_(new QrCodeView(this)) {
    setObjectName(QStringLiteral("prescription-qr"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    // No automatic spacing, so the gaps are exactly the 12 and 10 added below.
    column->setSpacing(0);
    code_->setObjectName(QStringLiteral("prescription-qr-code"));
    // Four modules is the blank margin the QR standard asks for around a symbol; scanners may miss
    // a code with less.
    code_->setQuietModules(4);
    // The symbol carries content alone. The id is only printed beneath it, and nothing here checks
    // that the two belong together, so the caller must pass a matching pair.
    code_->setContent(content);
    code_->setFixedSize(kCodeSide, kCodeSide);
    column->addWidget(code_, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    auto* number = Brand::label(kRowTitlePrefix + id, 15, QFont::Bold, BrandColors::textPrimary(), this);
    number->setObjectName(QStringLiteral("prescription-qr-id"));
    number->setAlignment(Qt::AlignHCenter);
    number->setWordWrap(true);
    number->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(number);
    column->addSpacing(10);
    auto* hint = Brand::label(kQrHint, 13, QFont::Normal, BrandColors::textSecondary(), this);
    hint->setObjectName(QStringLiteral("prescription-qr-hint"));
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWordWrap(true);
    column->addWidget(hint);
}

} // namespace prescription_workbench
