/*
 * Stacks a title and a subtitle into one column and hands it, with an optional action widget, to a
 * row layout that puts the two side by side or the action below. The column reports the unwrapped
 * width of its texts, so the layout can tell whether both fit on one line. The text setters
 * therefore invalidate the layout after each change.
 */
#include "presentation/shared/kit/page_heading.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/ends_row_layout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// A column of labels whose natural width is its longest line, so that an ends row can tell
// whether it fits beside its partner, and which wraps when it must.
class TextColumn : public QWidget {
public:
    explicit TextColumn(QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void add(QLabel* label) { static_cast<QVBoxLayout*>(layout())->addWidget(label); }
    // Measures the labels unwrapped and takes the widest plus 2 pixels: texts 180 and 240 wide
    // give 242. The height is then what the column needs at that width.
    QSize sizeHint() const override {
        int width = 0;
        for (QLabel* label : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            // isHidden() rather than isVisible(): the latter is also false while the page itself
            // is not shown yet, and the width would come out as 0.
            if (!label->isHidden()) {
                width = qMax(width, label->fontMetrics().horizontalAdvance(label->text()) + 2);
            }
        }
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return {64, 0}; }
};

} // namespace

PageHeading::PageHeading(const QString& title, const QString& subtitle, QWidget* action, QWidget* parent) : QWidget(parent) {
    auto* column = new TextColumn(this);
    title_ = Brand::label(title, 22, QFont::Bold, BrandColors::textPrimary(), column);
    title_->setWordWrap(true);
    title_->setObjectName(QStringLiteral("page-title"));
    subtitle_ = Brand::label(subtitle, 13, QFont::Normal, BrandColors::textSecondary(), column);
    subtitle_->setWordWrap(true);
    subtitle_->setVisible(!subtitle.isEmpty());
    column->add(title_);
    column->add(subtitle_);
    layout_ = new EndsRowLayout(this, 16, 12);
    layout_->setLeading(column);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAction(action);
}

void PageHeading::setTitle(const QString& title) {
    title_->setText(title);
    layout_->invalidate();
}

void PageHeading::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
    layout_->invalidate();
}

void PageHeading::setAction(QWidget* action) {
    // Also keeps the current action from being deleted when it is passed again.
    if (action_ == action) {
        return;
    }
    if (action_) {
        delete action_.data();
    }
    action_ = action;
    layout_->setTrailing(action);
}

QString PageHeading::title() const {
    return title_->text();
}

QString PageHeading::subtitle() const {
    return subtitle_->text();
}

bool PageHeading::actionBelow() const {
    // Without an action nothing can be below, whatever the width.
    return action_ && !layout_->fitsOneLine(layout_->contentsRect().width());
}
