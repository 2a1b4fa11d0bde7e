/*
 * Shows one member's profile as a single column: identity, points, tags and, where the role allows
 * it, purchases and habits. Content is not updated in place: rebuild() throws body_ away and makes
 * it again from the view model, on each changed signal and when a resize crosses a layout limit.
 * The first showEvent() starts the load, and the retry button starts another after an error.
 * lastWidth_ carries the width from resizeEvent() to rebuild(), which picks its layouts by it.
 */
#include "presentation/cashier/views/member_profile_panel.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/cashier/viewmodels/member_profile_view_model.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/divider.h"
#include "presentation/shared/kit/empty_state.h"
#include "presentation/shared/kit/flow_layout.h"
#include "presentation/shared/kit/note.h"
#include "presentation/shared/kit/status_pill.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

namespace {

const QString kNoLevel = QStringLiteral("未设置等级");
const QString kNotGiven = QStringLiteral("未提供");

// Word wrap lets names, notes and item lists of any length grow downwards instead of widening the
// panel.
QLabel* text(const QString& value, qreal size, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* label = Brand::label(value, size, weight, color, parent);
    label->setWordWrap(true);
    return label;
}

QWidget* heading(char16_t glyph, const QString& title, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 8, 0, 2);
    line->setSpacing(6);
    auto* icon = new QLabel(row);
    icon->setPixmap(BrandIcons::pixmap(glyph, BrandColors::primary(), 18, row->devicePixelRatioF()));
    line->addWidget(icon);
    line->addWidget(Brand::label(title, 15, QFont::Bold, BrandColors::textPrimary(), row));
    line->addStretch(1);
    return row;
}

// A grey label and a selectable value: beside each other from 280 wide, else stacked.
QWidget* fact(const QString& label, const QString& value, bool beside, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* line = new QBoxLayout(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, box);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(beside ? 8 : 2);
    auto* name = Brand::label(label, 13, QFont::Normal, BrandColors::textSecondary(), box);
    if (beside) {
        // A fixed label width lines the values up below each other from one fact to the next; when
        // stacked, the label needs none.
        name->setFixedWidth(90);
    }
    line->addWidget(name, 0, Qt::AlignTop);
    auto* shown = text(value, 14, QFont::Normal, BrandColors::textPrimary(), box);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setObjectName(QStringLiteral("profile-fact-value"));
    line->addWidget(shown, 1);
    box->setProperty("besides", beside);
    return box;
}

QWidget* tile(const QString& caption, const QString& value, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("profile-tile"));
    // The id selector keeps the background and the rounding to the box; a bare rule would pass on
    // to the labels inside it.
    box->setStyleSheet(QStringLiteral("#profile-tile { background: %1; border-radius: 10px; }").arg(KitColors::subtle().name()));
    box->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(2);
    column->addWidget(Brand::label(caption, 12, QFont::Normal, BrandColors::textSecondary(), box));
    column->addWidget(Brand::label(value, 18, QFont::Bold, BrandColors::textPrimary(), box));
    return box;
}

} // namespace

// A null view model is accepted and leaves the panel empty. rebuild() runs at once, so what the
// view model already holds is on the panel before the load starts.
MemberProfilePanel::MemberProfilePanel(MemberProfileViewModel* viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("member-profile-panel"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    if (viewModel_) {
        connect(viewModel_, &MemberProfileViewModel::changed, this, &MemberProfilePanel::rebuild);
    }
    rebuild();
}

MemberProfilePanel::~MemberProfilePanel() {
    // Closing the sheet ends the profile; a read still running is dropped.
    if (viewModel_) {
        viewModel_->dispose();
    }
}

MemberProfileViewModel* MemberProfilePanel::viewModel() const {
    return viewModel_.data();
}

// Formats the time as it stands, without converting the zone, so createTime must already be in the
// Beijing time that the note under the tiles promises. An invalid time gives an empty text.
QString MemberProfilePanel::dateText(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void MemberProfilePanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!loaded_ && viewModel_) {
        // Set before the load starts and not cleared when it fails, so hiding and showing the
        // panel does not load again; after an error that is left to the retry button.
        loaded_ = true;
        runDetached("member profile", viewModel_->load());
    }
}

// Rebuilding replaces the whole content, so it happens only for the first width and when a limit
// is crossed; a resize between limits just records the width. lastWidth_ is set before rebuild(),
// which reads it.
void MemberProfilePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int width = this->width();
    if (lastWidth_ < 0 || factsBeside(width) != factsBeside(lastWidth_) || tilesPaired(width) != tilesPaired(lastWidth_)) {
        lastWidth_ = width;
        rebuild();
    }
    lastWidth_ = width;
}

// Searches only the current body_: a replaced one may still be waiting for its deletion with a bar
// in it.
bool MemberProfilePanel::showsProgress() const {
    return body_ && body_->findChild<QProgressBar*>() != nullptr;
}

QStringList MemberProfilePanel::texts() const {
    QStringList all;
    if (!body_) {
        return all;
    }
    for (QWidget* child : body_->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty()) {
            all << label->text();
        } else if (auto* pill = qobject_cast<StatusPill*>(child)) {
            all << pill->text();
        } else if (auto* note = qobject_cast<Note*>(child)) {
            all << note->text();
        } else if (auto* empty = qobject_cast<EmptyState*>(child)) {
            all << empty->title() << empty->text();
        } else if (auto* button = qobject_cast<ActionButton*>(child)) {
            all << button->spec().label;
        }
    }
    return all;
}

// The old body is hidden at once but deleted later, because the call can come from a widget inside
// it: the retry button starts a load, whose changed signal may arrive while the click is still
// being handled. Hiding also takes it out of the layout until it is gone.
void MemberProfilePanel::rebuild() {
    if (body_) {
        body_->hide();
        body_->deleteLater();
        body_ = nullptr;
    }
    MemberProfileViewModel* vm = viewModel_;
    if (!vm) {
        return;
    }
    // 480 is assumed until the first resize has recorded a width.
    const int width = lastWidth_ < 0 ? 480 : lastWidth_;
    const bool beside = factsBeside(width);
    body_ = new QWidget(this);
    auto* col = new QVBoxLayout(body_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    const RetailMember& member = vm->member();

    // Identity and benefits.
    col->addWidget(heading(KitIcons::kBadge, QStringLiteral("身份与会员权益"), body_));
    col->addWidget(text(member.nickname, 20, QFont::Bold, BrandColors::textPrimary(), body_));
    auto* pills = new QWidget(body_);
    auto* pillRow = new FlowLayout(pills, 6, 6);
    pillRow->addWidget(new StatusPill(member.levelName.isEmpty() ? kNoLevel : member.levelName, BrandColors::primary(), pills));
    if (!member.groupName.isEmpty()) {
        pillRow->addWidget(new StatusPill(member.groupName, KitColors::success(), pills));
    }
    col->addWidget(pills);
    col->addWidget(fact(QStringLiteral("会员手机"), member.mobile, beside, body_));
    // Tests presence, not value: a balance of 0 shows as 0, and only a missing number shows as not
    // given.
    col->addWidget(fact(QStringLiteral("当前积分"), member.point ? QString::number(*member.point) : kNotGiven, beside, body_));
    col->addWidget(fact(QStringLiteral("成长值"), member.experience ? QString::number(*member.experience) : kNotGiven,
                        beside, body_));

    // A lambda because its place varies: right after the identity without a history, and after the
    // habits in the branch that shows one. It captures by reference and must not outlive this
    // call.
    auto portrait = [&] {
        col->addWidget(heading(KitIcons::kPersonSearch, QStringLiteral("会员画像与服务提示"), body_));
        if (member.tagNames.isEmpty()) {
            col->addWidget(text(QStringLiteral("尚无会员标签"), 13, QFont::Normal, BrandColors::textSecondary(), body_));
        } else {
            auto* tags = new QWidget(body_);
            auto* tagRow = new FlowLayout(tags, 6, 6);
            for (const QString& tag : member.tagNames) {
                tagRow->addWidget(new StatusPill(tag, KitColors::amber(), tags));
            }
            col->addWidget(tags);
        }
        col->addWidget(fact(QStringLiteral("服务备注"), member.mark.isEmpty() ? QStringLiteral("尚无服务备注") : member.mark,
                            beside, body_));
        col->addWidget(text(QStringLiteral("标签与备注来自会员档案；宠物病史与过敏信息请在已授权的宠物档案核对。"), 12,
                            QFont::Normal, BrandColors::textSecondary(), body_));
    };

    const bool withHistory = vm->canQueryPurchases() && vm->history().has_value();
    if (!withHistory) {
        portrait();
    }
    // The first match wins: without the right to query, nothing about purchases is shown, and a
    // running load shows its bar in place of an earlier error. With no load running, no error and
    // no history, none applies and this part stays out.
    if (!vm->canQueryPurchases()) {
        col->addWidget(new Note(QStringLiteral("当前岗位未授权查询历史订单，消费指标与习惯暂不展示。"), false, body_));
    } else if (vm->busy()) {
        auto* bar = new QProgressBar(body_);
        // A range of 0 to 0 makes the bar run without a percentage, as the length of the load is
        // not known.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedSize(160, 4);
        col->addWidget(bar, 0, Qt::AlignHCenter);
    } else if (vm->error()) {
        col->addWidget(new Note(*vm->error(), true, body_));
        // The click may come after the view model is gone, so the lambda holds a QPointer and
        // tests it instead of using the raw vm.
        QPointer<MemberProfileViewModel> model(vm);
        auto* retry = new ActionButton(QStringLiteral("重试消费记录"), [model] {
            if (model) {
                runDetached("member profile", model->load());
            }
        }, ActionStyle::primary, body_);
        retry->setObjectName(QStringLiteral("profile-retry"));
        col->addWidget(retry, 0, Qt::AlignLeft);
    } else if (withHistory) {
        const MemberPurchaseHistory& history = *vm->history();
        col->addWidget(heading(KitIcons::kInsights, QStringLiteral("本店消费概况"), body_));
        auto* tiles = new QWidget(body_);
        auto* grid = new QGridLayout(tiles);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(10);
        // The order count comes from history.total, while the amounts are captioned as a sample.
        // The note below gives the sample's size from history.purchases, so the two counts need
        // not agree.
        const QList<std::pair<QString, QString>> metrics = {
            {QStringLiteral("本店已完成订单"), QStringLiteral("%1 笔").arg(history.total)},
            {QStringLiteral("样本实付"), money(vm->paidCent())},
            {QStringLiteral("样本退款"), money(vm->refundCent())},
            {QStringLiteral("样本净额"), money(subtractAmounts(vm->paidCent(), vm->refundCent()))}};
        const int perRow = tilesPaired(width) ? 2 : 1;
        for (int i = 0; i < metrics.size(); ++i) {
            // Two per row puts i = 3 in row 1, column 1; one per row puts it in row 3, column 0.
            grid->addWidget(tile(metrics.at(i).first, metrics.at(i).second, tiles), i / perRow, i % perRow);
        }
        tiles->setProperty("perRow", perRow);
        tiles->setObjectName(QStringLiteral("profile-tiles"));
        col->addWidget(tiles);
        col->addWidget(text(QStringLiteral("统计范围：本店最近 %1 笔已完成自提订单；时间为北京时间。样本金额不代表历史累计。")
                                .arg(history.purchases.size()),
                            12, QFont::Normal, BrandColors::textSecondary(), body_));

        col->addWidget(heading(KitIcons::kShowChart, QStringLiteral("从记录看消费习惯"), body_));
        const QList<MemberProductHabit> habits = vm->frequentProducts();
        if (habits.isEmpty()) {
            col->addWidget(text(QStringLiteral("暂未发现重复购买商品，保留观察。"), 13, QFont::Normal,
                                BrandColors::textSecondary(), body_));
        }
        for (const MemberProductHabit& habit : habits) {
            auto* row = new QWidget(body_);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            auto* bag = new QLabel(row);
            bag->setPixmap(BrandIcons::pixmap(KitIcons::kShoppingBag, BrandColors::primary(), 18, row->devicePixelRatioF()));
            line->addWidget(bag, 0, Qt::AlignTop);
            // The name is joined on outside arg(), so a percent sign followed by a digit in a
            // product name is not taken for a placeholder.
            line->addWidget(text(habit.name + QLatin1Char('\n') +
                                     QStringLiteral("%1 笔订单购买 · 共 %2 件").arg(habit.orderCount).arg(habit.totalCount),
                                 14, QFont::Normal, BrandColors::textPrimary(), row),
                            1);
            col->addWidget(row);
        }
        col->addWidget(fact(QStringLiteral("常下单时段"), vm->usualTime(), beside, body_));
        col->addWidget(text(QStringLiteral("只依据上述样本；有退款的订单不参与习惯统计。商品推荐仍需人工核对宠物适用性。"), 12,
                            QFont::Normal, BrandColors::textSecondary(), body_));

        portrait();

        col->addWidget(heading(KitIcons::kReceiptLong, QStringLiteral("最近完成订单"), body_));
        if (history.purchases.isEmpty()) {
            col->addWidget(new EmptyState(QStringLiteral("本店尚无已完成订单"),
                                          QStringLiteral("待付款和已关闭订单不计入消费画像。"), QStringLiteral("commerce"),
                                          nullptr, body_));
        }
        for (const MemberPurchase& purchase : history.purchases) {
            col->addWidget(text(dateText(purchase.createTime) + QStringLiteral("下单 · ") + money(purchase.payPrice), 14,
                                QFont::Bold, BrandColors::textPrimary(), body_));
            auto* number = text(QStringLiteral("订单 ") + purchase.no, 12, QFont::Normal, BrandColors::textSecondary(), body_);
            number->setTextInteractionFlags(Qt::TextSelectableByMouse);
            col->addWidget(number);
            QStringList items;
            for (const MemberPurchaseItem& item : purchase.items) {
                items << item.spuName + QStringLiteral(" ×") + QString::number(item.count);
            }
            col->addWidget(text(items.join(QStringLiteral("；")), 13, QFont::Normal, BrandColors::textPrimary(), body_));
            // A refund of 0 adds no line; from 1 up the amount is shown.
            if (purchase.refundPrice >= 1) {
                col->addWidget(text(QStringLiteral("已退款 ") + money(purchase.refundPrice), 13, QFont::Normal,
                                    KitColors::amber(), body_));
            }
            col->addWidget(new Divider(QString(), body_));
        }
    }
    col->addWidget(fact(QStringLiteral("会员编号"), member.id, beside, body_));
    // Added last, when the content is complete. A child made under a visible parent starts hidden,
    // and joining the layout is what brings the new body on screen when the panel is already
    // showing.
    column_->addWidget(body_);
}
