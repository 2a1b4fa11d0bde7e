/*
 * Builds a row from a member's three texts and keeps its height matched to the number of lines
 * they wrap onto. setMember stores the texts and derives the label, the tooltips and the
 * accessible name from them, so these change together. The height is worked out again after a new
 * text, a resize or a show, because each can change the wrapping.
 */
#include "presentation/shared/kit/member_summary_row.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/text_scale.h"

#include <QHBoxLayout>

const QString MemberSummaryRow::kObjectName = QStringLiteral("member-summary-row");
const QString MemberSummaryRow::kNoLevel = QStringLiteral("未设置等级");
const QString MemberSummaryRow::kDetails = QStringLiteral("详情");
const QString MemberSummaryRow::kChangeTooltip = QStringLiteral("更换会员");

namespace {
const QString kNoMobile = QStringLiteral("未留手机");
const QString kTailPrefix = QStringLiteral("尾号 ");
const QString kJoin = QStringLiteral(" · ");
constexpr int kMostLines = 2;
} // namespace

QString mobileTail(const QString& mobile) {
    if (mobile.isEmpty()) {
        return kNoMobile;
    }
    return kTailPrefix + (mobile.size() <= 4 ? mobile : mobile.right(4));
}

MemberSummaryRow::MemberSummaryRow(const QString& name, const QString& mobile, const QString& level,
                                   std::function<void()> onDetails, std::function<void()> onChange, QWidget* parent)
    : QWidget(parent) {
    setObjectName(kObjectName);
    setFixedHeight(rowHeight());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    summary_ = new ElidedLabel(QString(), this);
    summary_->setFont(KitFonts::strong());
    summary_->setMaximumLines(kMostLines);
    Brand::setTextColor(summary_, BrandColors::textPrimary());
    row->addWidget(summary_, 1);
    details_ = new TextButton(kDetails, std::move(onDetails), this);
    details_->setObjectName(QStringLiteral("member-summary-details"));
    row->addWidget(details_);
    // The empty handler is a placeholder: setOnChange below installs the real one and decides
    // whether the button shows.
    change_ = new IconButton(KitIcons::kManageAccounts, kChangeTooltip, {}, this);
    change_->setObjectName(QStringLiteral("member-summary-change"));
    row->addWidget(change_);
    setOnChange(std::move(onChange));
    // Comes last because it writes to the summary label and measures it, so the label must exist
    // with its font and line limit set.
    setMember(name, mobile, level);
}

int MemberSummaryRow::rowHeight(int lines) {
    // One line's height is rounded before it is multiplied, so all lines are equally tall: a
    // scaled 22.5 becomes 23, and two lines give 23 * 2 + 24 = 70. A count of zero is treated as
    // one line.
    return qRound(TextScale::apply(20)) * qMax(1, lines) + 24;
}

void MemberSummaryRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitHeight();
}

void MemberSummaryRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitHeight(); // the text may have changed while the row was hidden
}

void MemberSummaryRow::fitHeight() {
    // The layout places the summary for the row's width before the row hears of its new size;
    // until it has once, the row keeps its one-line height.
    if (!summary_->testAttribute(Qt::WA_Resized)) {
        return;
    }
    const int height = rowHeight(summary_->lineCountFor(summary_->width()));
    // setFixedHeight can resize the row and so lead back here through resizeEvent; the second pass
    // finds both values equal and stops. The minimum is compared too, because a layout may have
    // given the row the right height while its fixed height is still the old one.
    if (height != this->height() || minimumHeight() != height) {
        setFixedHeight(height);
    }
}

void MemberSummaryRow::setMember(const QString& name, const QString& mobile, const QString& level) {
    name_ = name;
    mobile_ = mobile;
    level_ = level;
    summary_->setText(summaryText());
    summary_->setFixedToolTip(hoverText());
    setToolTip(hoverText());
    setAccessibleName(summaryText());
    fitHeight();
}

void MemberSummaryRow::setOnDetails(std::function<void()> onDetails) {
    details_->setOnPressed(std::move(onDetails));
}

void MemberSummaryRow::setOnChange(std::function<void()> onChange) {
    // Read before the move below, which leaves onChange in an unspecified state.
    const bool given = bool(onChange);
    change_->setOnPressed(std::move(onChange));
    change_->setVisible(given);
}

QString MemberSummaryRow::summaryText() const {
    return mobileTail(mobile_) + kJoin + (level_.isEmpty() ? kNoLevel : level_) + kJoin + name_;
}

QString MemberSummaryRow::hoverText() const {
    return name_ + kJoin + mobileTail(mobile_) + kJoin + (level_.isEmpty() ? kNoLevel : level_);
}
