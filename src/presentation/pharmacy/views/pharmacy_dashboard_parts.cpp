/*
 * Builds the parts of the pharmacy screen: the task queue's model and row painter, the stage tabs,
 * the expiry line, a column layout that rewraps by width, and the details and actions of one task.
 * The queue and tabs are long-lived and take new values through `update` and `show`, which skip or
 * narrow the work when little has changed. `taskDetails` and `actionDock` work the other way: each
 * reads the task and the view model once and returns a fresh widget tree, so a change shows only
 * when they are called again. `ColumnsLayout` carries the fields, the trace rows and the workflow,
 * and the workflow also asks it where to paint its chevrons.
 */
#include "presentation/pharmacy/views/pharmacy_dashboard_parts.h"

#include "core/foundation/detached_task.h"
#include "core/foundation/money.h"
#include "presentation/pharmacy/views/pharmacy_texts.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/viewmodels/store_view_model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace PharmacyText;

namespace pharmacy_detail {

// ---- task list ----------------------------------------------------------------------------------

int TaskListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(tasks_.size()); }

// Every text the delegate draws comes through a role here, so the delegate needs no access to the
// tasks. An invalid index, a row past the end or an unknown role gives an empty QVariant.
QVariant TaskListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= tasks_.size()) {
        return {};
    }
    const PharmacyTask& task = tasks_[index.row()];
    // Read by the same row as the task with no range check of its own, so `update` must be handed
    // exactly one stage for each task, in the same order.
    const PharmacyFilter stage = stages_[size_t(index.row())];
    switch (role) {
    case KeyRole:
        return QStringLiteral("pharmacy-task-") + task.id;
    case IdRole:
        return task.id;
    case Qt::DisplayRole:
    case HeadlineRole:
        return task.petName + QStringLiteral(" · ") + task.ownerName;
    case TitleRole:
        return task.title;
    case FootRole:
        return task.id + QStringLiteral(" · ") + task.prescriber;
    case StageLabelRole:
        return label(stage);
    case StageColorRole:
        return stageColor(stage);
    case SelectedRole:
        return task.id == selectedId_;
    case Qt::AccessibleTextRole:
        return task.petName + QStringLiteral(" · ") + task.ownerName + QStringLiteral("，") + task.title +
               QStringLiteral("，") + label(stage);
    case Qt::AccessibleDescriptionRole:
        // Selection is shown on screen by colour alone, so it is put into words for screen
        // readers; other rows get an empty description.
        return task.id == selectedId_ ? QStringLiteral("已选中") : QString();
    default:
        return {};
    }
}

// Keeps the view's state when it can. If the ids are the same in the same order, only
// `dataChanged` is sent, and the view keeps its current row and scroll position; otherwise the
// model is reset. Going from tasks A, B to A, B with another one selected is a repaint, while A, B
// to B, A or to A, C is a reset.
void TaskListModel::update(QList<PharmacyTask> tasks, std::vector<PharmacyFilter> stages, const QString& selectedId) {
    // The sizes are compared first, which also keeps the loop below within `tasks_`; the loop ends
    // at the first id that differs.
    bool sameRows = tasks.size() == tasks_.size();
    for (qsizetype i = 0; sameRows && i < tasks.size(); ++i) {
        sameRows = tasks[i].id == tasks_[i].id;
    }
    if (!sameRows) {
        // The begin and end calls must enclose all three assignments, so that the view does not
        // read the new tasks against the old stages or row count.
        beginResetModel();
        tasks_ = std::move(tasks);
        stages_ = std::move(stages);
        selectedId_ = selectedId;
        endResetModel();
        return;
    }
    tasks_ = std::move(tasks);
    stages_ = std::move(stages);
    selectedId_ = selectedId;
    // An empty list has no first or last index to report, and with the ids unchanged there is
    // nothing to repaint.
    if (!tasks_.isEmpty()) {
        emit dataChanged(index(0), index(int(tasks_.size()) - 1));
    }
}

// Returns a pointer into the model's own list, or null for a row out of range. The next `update`
// replaces that list, so copy the task if it must be kept longer.
const PharmacyTask* TaskListModel::taskAt(int row) const {
    return row >= 0 && row < tasks_.size() ? &tasks_[row] : nullptr;
}

namespace {
constexpr int kRowPadX = 14;
constexpr int kRowPadY = 10;
constexpr int kLineGap = 3;
} // namespace

// The height must follow what `paint` draws: padding above and below, three lines of text, two
// gaps, and one pixel for the divider. With line heights of 18, 16 and 14 that is 20 + 18 + 3 + 16
// + 3 + 14 + 1 = 75. A line added in one place has to be added in the other.
int QueueRowDelegate::rowHeight() {
    return kRowPadY * 2 + QFontMetrics(KitFonts::strong()).height() + kLineGap + QFontMetrics(KitFonts::note()).height() +
           kLineGap + QFontMetrics(KitFonts::caption()).height() + 1;
}

QSize QueueRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight()};
}

void QueueRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The painter is shared by all rows of the view, so the fonts and pens set below are undone by
    // the `restore` at the end. Keep any new exit from this method behind that call.
    painter->save();
    const QRect box = option.rect;
    const bool selected = index.data(TaskListModel::SelectedRole).toBool();
    if (selected) {
        // Selection wins over hover: a selected row under the mouse keeps the selected look, with
        // a bar 3 pixels wide at its left edge.
        painter->fillRect(box, BrandColors::primarySoft());
        painter->fillRect(QRect(box.left(), box.top(), 3, box.height()), BrandColors::primary());
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(box, KitColors::subtle());
    }
    // The last row has no divider. `bottom()` of a QRect is its last pixel line, not the one after
    // it, so the divider stays inside the row.
    if (index.row() + 1 < index.model()->rowCount()) {
        painter->fillRect(QRect(box.left(), box.bottom(), box.width(), 1), BrandColors::border());
    }
    const int left = box.left() + kRowPadX;
    const int width = box.width() - 2 * kRowPadX;
    int y = box.top() + kRowPadY;

    // Line 1: pet and owner, the stage at the right end.
    const QFont strong = KitFonts::strong();
    const QFont pill = KitFonts::pill();
    const QString stage = index.data(TaskListModel::StageLabelRole).toString();
    const QFontMetrics stageMetrics(pill);
    // The stage is measured first and gets its full width; the headline is elided into what is
    // left. In a row 236 wide, 208 remain inside the padding, and a stage 40 wide leaves 208 - 40
    // - 8 = 160 for the headline.
    const int stageWidth = stageMetrics.horizontalAdvance(stage);
    const QFontMetrics strongMetrics(strong);
    const int headHeight = strongMetrics.height();
    painter->setFont(pill);
    painter->setPen(index.data(TaskListModel::StageColorRole).value<QColor>());
    painter->drawText(QRect(left + width - stageWidth, y, stageWidth, headHeight), Qt::AlignRight | Qt::AlignVCenter,
                      stage);
    painter->setFont(strong);
    painter->setPen(BrandColors::textPrimary());
    // In a very narrow row the stage alone can take more than the width, so the remainder is held
    // at 0 rather than going negative.
    const int headWidth = qMax(0, width - stageWidth - 8);
    painter->drawText(QRect(left, y, headWidth, headHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      strongMetrics.elidedText(index.data(TaskListModel::HeadlineRole).toString(), Qt::ElideRight,
                                               headWidth));
    y += headHeight + kLineGap;

    // Line 2: the drug; line 3: the prescription and the prescriber.
    const QFont note = KitFonts::note();
    const QFontMetrics noteMetrics(note);
    painter->setFont(note);
    painter->setPen(BrandColors::textPrimary());
    painter->drawText(QRect(left, y, width, noteMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      noteMetrics.elidedText(index.data(TaskListModel::TitleRole).toString(), Qt::ElideRight, width));
    y += noteMetrics.height() + kLineGap;
    const QFont caption = KitFonts::caption();
    const QFontMetrics captionMetrics(caption);
    painter->setFont(caption);
    painter->setPen(BrandColors::textSecondary());
    painter->drawText(QRect(left, y, width, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      captionMetrics.elidedText(index.data(TaskListModel::FootRole).toString(), Qt::ElideRight, width));
    // The row Enter would open, when the keyboard brought the focus to the list.
    if (option.state.testFlag(QStyle::State_HasFocus) && Brand::showsFocusRing(option.widget)) {
        // Drawn last so that no background covers it, and inset by 2 so that the ring stays within
        // this row and is not painted over by its neighbours.
        Brand::paintFocusRing(*painter, QRectF(box).adjusted(2, 2, -2, -2), 8);
    }
    painter->restore();
}

// ---- status tab and expiry summary --------------------------------------------------------------

StatusTab::StatusTab(PharmacyFilter filter, QWidget* parent) : QAbstractButton(parent), filter_(filter) {
    setObjectName(QStringLiteral("pharmacy-filter-") + name(filter));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // The tab takes focus from the Tab key but not from a click.
    setFocusPolicy(Qt::TabFocus);
    // Fixed in both directions, so a layout gives the tab exactly its `sizeHint`; this is why
    // `show` must report a change of size.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Takes a count and the selected state, and hides QWidget's own `show()` for calls made through
// this type. Repeated calls with the same values return early, so it can be called on each
// notification.
void StatusTab::show(int count, bool selected) {
    // The text is empty until the first call has run, so that call goes through even when the
    // count and the checked state already match their starting values.
    if (count_ == count && isChecked() == selected && !text().isEmpty()) {
        return;
    }
    // Must be set before `shownText` is asked for below, since that text is made from `count_`.
    count_ = count;
    setChecked(selected);
    setText(shownText());
    setAccessibleName(label(filter_) + QLatin1Char(' ') + QString::number(count) + kTabAccessibleSuffix);
    // The width follows the digits, for instance from 9 to 10, so the layout has to ask for the
    // size hint again. `update` then repaints even when the size stays the same.
    updateGeometry();
    update();
}

// The tab for `all` has a visible text of its own; its accessible name, set in `show`, uses the
// ordinary label.
QString StatusTab::shownText() const {
    return (filter_ == PharmacyFilter::all ? kAllTab : label(filter_)) + QLatin1Char(' ') + QString::number(count_);
}

// Measured in the strong font although an unselected tab is drawn in the body font, so the width
// does not change as the selection moves. A text 60 wide and 18 high gives 84 x 44, as 18 + 20 =
// 38 is raised to 44; at a height of 30 the tab grows to 50.
QSize StatusTab::sizeHint() const {
    const QFontMetrics metrics(KitFonts::strong());
    return {metrics.horizontalAdvance(shownText()) + 24, qMax(44, metrics.height() + 20)};
}

void StatusTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (underMouse()) {
        painter.fillRect(rect(), KitColors::subtle());
    }
    const bool selected = isChecked();
    painter.setFont(selected ? KitFonts::strong() : KitFonts::body());
    painter.setPen(selected ? BrandColors::primary() : BrandColors::textSecondary());
    painter.drawText(rect(), Qt::AlignCenter, shownText());
    if (selected) {
        // The mark under the selected tab, 3 high and 10 in from each side: on a tab 84 wide it
        // covers 64 pixels.
        painter.fillRect(QRect(10, height() - 3, width() - 20, 3), BrandColors::primary());
    }
    if (Brand::showsFocusRing(this)) {
        Brand::paintFocusRing(painter, QRectF(rect()).adjusted(2, 2, -2, -2), 8);
    }
}

ExpirySummary::ExpirySummary(QWidget* parent) : QWidget(parent), icon_(new QLabel(this)), text_(new QLabel(this)) {
    setObjectName(QStringLiteral("pharmacy-expiry-summary"));
    text_->setObjectName(QStringLiteral("pharmacy-expiry-text"));
    text_->setFont(KitFonts::note());
    text_->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 12);
    row->setSpacing(6);
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
    setToolTip(kExpiryInfo);
}

// The text has three cases: no tasks at all, none expiring, or the number expiring, tested in that
// order. The warning colour depends on `expiring` alone and is the one used for the review stage.
// Like the tab's, this `show` hides QWidget's for calls through this type.
void ExpirySummary::show(bool hasTasks, int expiring) {
    const QString text = !hasTasks ? kNoBatches
                         : expiring == 0 ? kNoneExpiring
                                         : QString::number(expiring) + kExpiringSuffix;
    warning_ = expiring > 0;
    const QColor color = warning_ ? stageColor(PharmacyFilter::review) : BrandColors::textSecondary();
    // Compares with what the labels hold now, so an unchanged call does not draw the icon again. A
    // null pixmap has the cache key 0, which lets the first call through to set the icon.
    if (text_->text() != text || text_->property("warning").toBool() != warning_ || !icon_->pixmap().cacheKey()) {
        text_->setText(text);
        // Kept on the label as the last state applied; the test above reads it back on the next
        // call.
        text_->setProperty("warning", warning_);
        Brand::setTextColor(text_, color);
        icon_->setPixmap(BrandIcons::pixmap(kCalendar, color, 18, devicePixelRatioF()));
    }
}

QString ExpirySummary::text() const { return text_->text(); }

// ---- columns layout -----------------------------------------------------------------------------

ColumnsLayout::ColumnsLayout(QWidget* parent, std::function<int(int)> columns, int gap, int rowGap, int firstWidth)
    : QLayout(parent), columns_(std::move(columns)), gap_(gap), rowGap_(rowGap), firstWidth_(firstWidth) {
    // `place` lays out in the whole rectangle and takes no margins off, so the style's default
    // margins are cleared here.
    setContentsMargins(0, 0, 0, 0);
}

// QLayout leaves its items to the subclass, and `takeAt` hands each one over to its caller, so
// they are deleted here. The widgets inside the items belong to their parent widget and are not
// deleted by this.
ColumnsLayout::~ColumnsLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

// Null for an index out of range is what QLayout's contract asks for, and it is what ends the loop
// in the destructor.
QLayoutItem* ColumnsLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// A dry run of `place`, so the height promised for a width comes from the same code that later
// sets the geometry.
int ColumnsLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

// The width of the widest single item, and the height that `place` finds at that width, with
// however many columns it allows.
QSize ColumnsLayout::sizeHint() const {
    int width = 0;
    for (QLayoutItem* item : items_) {
        width = qMax(width, item->sizeHint().width());
    }
    return {width, heightForWidth(width)};
}

// Puts no lower limit on the size, so a narrow pane can shrink the layout to where it changes to
// fewer columns instead of being held open by its children.
QSize ColumnsLayout::minimumSize() const { return {0, 0}; }

void ColumnsLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

// Gives each column as its left edge and its width, counted from the left of the layout. The
// column count must be at least 1, because `place` moves on by that many items at a time and would
// not end with 0.
std::vector<std::pair<int, int>> ColumnsLayout::columnsFor(int width) const {
    const int columns = columnsAt(width);
    std::vector<std::pair<int, int>> result;
    // The fixed first width applies to exactly two columns. With a first width of 94 and a gap of
    // 8, a width of 400 gives (0, 94) and (102, 298).
    if (columns == 2 && firstWidth_ > 0) {
        result.emplace_back(0, firstWidth_);
        result.emplace_back(firstWidth_ + gap_, qMax(0, width - firstWidth_ - gap_));
        return result;
    }
    // Both edges of a column are rounded from the exact position instead of adding up rounded
    // widths, so no error builds up. Three columns with a gap of 26 in 401 have an exact width of
    // 116.33 and become (0, 116), (142, 117) and (285, 116), which ends at 401.
    const qreal each = qMax<qreal>(0, (width - gap_ * (columns - 1)) / qreal(columns));
    for (int column = 0; column < columns; ++column) {
        const int left = qRound(column * (each + gap_));
        const int right = qRound(column * (each + gap_) + each);
        result.emplace_back(left, right - left);
    }
    return result;
}

// Walks the items row by row and returns the total height; positions are set only if `apply` is
// true. Each row is as high as its tallest item.
int ColumnsLayout::place(const QRect& rect, bool apply) const {
    QList<QLayoutItem*> shown;
    // Empty items, such as hidden widgets, take no cell: the items after them move up, and a
    // layout with nothing to show has the height 0.
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) {
            shown.append(item);
        }
    }
    if (shown.isEmpty()) {
        return 0;
    }
    const auto columns = columnsFor(rect.width());
    const qsizetype perRow = qsizetype(columns.size());
    int y = rect.y();
    for (qsizetype start = 0; start < shown.size(); start += perRow) {
        const qsizetype end = qMin(start + perRow, shown.size());
        int rowHeight = 0;
        for (qsizetype i = start; i < end; ++i) {
            const int width = columns[size_t(i - start)].second;
            QLayoutItem* item = shown[i];
            // Wrapped text is measured at the width of its own column, so the same item can need
            // more height in a narrow column than in a wide one.
            rowHeight = qMax(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height());
        }
        // A second pass, because the row's height is known only once all its items are measured.
        // Each item then gets the full height of the row.
        if (apply) {
            for (qsizetype i = start; i < end; ++i) {
                const auto& [left, width] = columns[size_t(i - start)];
                shown[i]->setGeometry(QRect(rect.x() + left, y, width, rowHeight));
            }
        }
        // The gap goes between rows but not after the last one: rows of 40 and 60 with a gap of 8
        // come to 108.
        y += rowHeight + (end < shown.size() ? rowGap_ : 0);
    }
    return y - rect.y();
}

// ---- detail pieces ------------------------------------------------------------------------------

namespace {

bool normalScale() { return !TextScale::isLarge(); }

QLabel* selectable(const QString& text, QWidget* parent = nullptr) {
    QLabel* value = Brand::label(text, 14, QFont::Normal, BrandColors::textPrimary(), parent);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setCursor(Qt::IBeamCursor);
    return value;
}

QLabel* glyph(char16_t code, const QColor& color, int baseSize, QWidget* parent = nullptr) {
    const int size = TextScale::pixels(baseSize); // beside text, the icon grows with it
    auto* icon = new QLabel(parent);
    // Drawn at a fixed pixel ratio of 2, then scaled by the label into its fixed size, so it does
    // not depend on the screen the label ends up on.
    icon->setPixmap(BrandIcons::pixmap(code, color, size, 2.0));
    icon->setFixedSize(size, size);
    icon->setScaledContents(true);
    return icon;
}

// One labelled value: the label above the selectable value.
QWidget* field(const QString& labelText, const QString& value) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("pharmacy-field"));
    box->setProperty("label", labelText);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(Brand::label(labelText, 12, QFont::Normal, BrandColors::textSecondary()));
    QLabel* shown = selectable(value);
    shown->setObjectName(QStringLiteral("pharmacy-field-value"));
    column->addWidget(shown);
    return box;
}

// One trace row: the label in a column 94 wide beside the value, or above it when narrow or at
// a large text scale.
QWidget* traceRow(const QString& labelText, const QString& value) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("pharmacy-trace-row"));
    row->setProperty("label", labelText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    row->setSizePolicy(policy);
    // From 300 wide at normal text scale there are two columns, the value getting 300 - 94 - 8 =
    // 198. Below that the single column puts the label above the value, 2 apart. The function is
    // kept by the layout, not run once here.
    auto* layout = new ColumnsLayout(
        row, [](int width) { return width >= 300 && normalScale() ? 2 : 1; }, 8, 2, 94);
    QLabel* caption = Brand::label(labelText, 13, QFont::Normal, BrandColors::textSecondary());
    caption->setObjectName(QStringLiteral("pharmacy-trace-label"));
    caption->setWordWrap(true);
    layout->addWidget(caption);
    QLabel* shown = selectable(value);
    shown->setObjectName(QStringLiteral("pharmacy-trace-value"));
    layout->addWidget(shown);
    return row;
}

QWidget* sectionLabel(const QString& text, char16_t icon) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("pharmacy-section"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 6, 0, 0);
    row->setSpacing(6);
    row->addWidget(glyph(icon, BrandColors::icon(), 18));
    row->addWidget(Brand::label(text, 14, QFont::Bold));
    row->addStretch(1);
    return box;
}

// A circle with a paw: the avatar of a pet whose species is not known.
class GenericAvatar : public QWidget {
public:
    explicit GenericAvatar(int size) {
        setObjectName(QStringLiteral("pharmacy-generic-avatar"));
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KitColors::primaryTint());
        painter.drawEllipse(rect());
        BrandIcons::paint(painter, rect(), kPets, BrandColors::primary(), width() * 0.55);
    }
};

// The three steps in one row of equal columns with a chevron between neighbours, or stacked.
class Workflow : public QWidget {
public:
    // Used both as the layout's column gap and as the width of the box each chevron is painted in,
    // so the two stay matched.
    static constexpr int kGap = 26;

    Workflow(const PharmacyTask& task, bool refunded) {
        setObjectName(QStringLiteral("pharmacy-workflow"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // Three columns match the three entries of `workflowSteps`; another step would wrap to a
        // second row. At the limit of 330 each column gets (330 - 52) / 3, about 92.
        layout_ = new ColumnsLayout(
            this, [](int width) { return width >= 330 && normalScale() ? 3 : 1; }, kGap, 8);
        for (const WorkflowStep& step : workflowSteps(task, refunded)) {
            auto* box = new QWidget;
            box->setObjectName(QStringLiteral("pharmacy-workflow-step"));
            box->setProperty("done", step.done);
            box->setProperty("text", step.text);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(6);
            row->addWidget(glyph(step.done ? kCheckCircle : kEmptyCircle,
                                 step.done ? stageColor(PharmacyFilter::completed) : KitColors::textMuted(), 20),
                           0, Qt::AlignTop);
            QLabel* text = Brand::label(step.text, 13, step.done ? QFont::DemiBold : QFont::Normal,
                                        step.done ? BrandColors::textPrimary() : BrandColors::textSecondary());
            text->setWordWrap(true);
            row->addWidget(text, 1);
            layout_->addWidget(box);
        }
    }
    // Asks the layout's own column rule, so the chevrons are painted exactly when the steps stand
    // side by side.
    bool inRow() const { return layout_->columnsAt(width()) == 3; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!inRow()) {
            return;
        }
        QPainter painter(this);
        const auto columns = layout_->columnsFor(width());
        // Starts at the second column and paints in the gap to its left. At a width of 400 the
        // columns begin at 0, 142 and 284 and are 116 wide, so the chevrons' boxes begin at 116
        // and 258. The box is 20 high, the base size of the step icons beside it.
        for (size_t i = 1; i < columns.size(); ++i) {
            const int right = columns[i - 1].first + columns[i - 1].second;
            BrandIcons::paint(painter, QRectF(right, 0, kGap, 20), kChevronRight, KitColors::textMuted(), 18);
        }
    }

private:
    ColumnsLayout* layout_;
};

} // namespace

// Each step is judged on its own field, so a later one can be done while an earlier one is not. A
// refund overrides the middle step: with an order linked and then refunded, it shows the refund
// text and counts as not done, while the other two are unchanged.
std::vector<WorkflowStep> workflowSteps(const PharmacyTask& task, bool refunded) {
    return {
        {task.reviewed ? kReviewed : kAwaitingReview, task.reviewed},
        {refunded ? kBillRefunded : !task.orderId ? kAwaitingSettlement : kPaymentLinked, task.orderId && !refunded},
        {task.dispensedAt ? kDispensed : kAwaitingDispense, task.dispensedAt.has_value()},
    };
}

// For the dispense stage the hint depends on the role; the other stages ignore `canDispense`.
// There is no default case, so a compiler can warn when a stage is added, and the return after the
// switch covers a value outside the enum.
QString dockHint(PharmacyFilter stage, bool canDispense) {
    switch (stage) {
    case PharmacyFilter::review:
        return kHintReview;
    case PharmacyFilter::settlement:
        return kHintSettlement;
    case PharmacyFilter::dispense:
        return canDispense ? kHintDispense : kHintSwitchRole;
    case PharmacyFilter::completed:
        return kHintCompleted;
    case PharmacyFilter::refunded:
    case PharmacyFilter::all:
        return kHintRefunded;
    }
    return {};
}

// Returns a widget without a parent; the caller has to place or delete it, and everything inside
// goes with it. The texts are copied from the task as it is now, and no connection is made to the
// view model.
QWidget* taskDetails(PharmacyViewModel* vm, const PharmacyTask& task) {
    auto* details = new QWidget;
    details->setObjectName(QStringLiteral("pharmacy-task-details"));
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    const PharmacyFilter stage = vm->stageOf(task);
    const bool refunded = vm->isRefunded(task);

    // 1. The header.
    auto* header = new QWidget;
    auto* headRow = new QHBoxLayout(header);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(10);
    // Only the exact codes CAT and DOG get the drawn pet. No species, or another one, falls back
    // to the paw.
    const std::optional<QString> species = vm->speciesOf(task);
    if (species && (*species == QLatin1String("CAT") || *species == QLatin1String("DOG"))) {
        auto* avatar = new PetAvatar(*species, 34);
        avatar->setObjectName(QStringLiteral("pharmacy-avatar"));
        headRow->addWidget(avatar, 0, Qt::AlignTop);
    } else {
        headRow->addWidget(new GenericAvatar(34), 0, Qt::AlignTop);
    }
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    QLabel* pet = Brand::label(task.petName, 17, QFont::Bold);
    pet->setObjectName(QStringLiteral("pharmacy-detail-pet"));
    pet->setWordWrap(true);
    names->addWidget(pet);
    QLabel* owner = Brand::label(kOwnerPrefix + task.ownerName + kPrescriberPrefix + task.prescriber, 13, QFont::Normal,
                                 BrandColors::textSecondary());
    owner->setObjectName(QStringLiteral("pharmacy-detail-owner"));
    owner->setWordWrap(true);
    names->addWidget(owner);
    headRow->addLayout(names, 1);
    auto* pill = new StatusPill(label(stage), stageColor(stage));
    pill->setObjectName(QStringLiteral("pharmacy-detail-stage"));
    headRow->addWidget(pill, 0, Qt::AlignTop);
    column->addWidget(header);

    // 2. The workflow.
    column->addWidget(new Workflow(task, refunded));

    // 3. The drug line.
    auto* drug = new QWidget;
    drug->setObjectName(QStringLiteral("pharmacy-drug-line"));
    auto* grid = new QGridLayout(drug);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    grid->addWidget(Brand::label(kDrugHeading, 12, QFont::Normal, BrandColors::textSecondary()), 0, 0);
    grid->addWidget(Brand::label(kQuantityHeading, 12, QFont::Normal, BrandColors::textSecondary()), 0, 1,
                    Qt::AlignRight);
    QLabel* title = Brand::label(task.title, 15, QFont::DemiBold);
    title->setObjectName(QStringLiteral("pharmacy-drug-title"));
    title->setWordWrap(true);
    grid->addWidget(title, 1, 0);
    QLabel* quantity = Brand::label(kTimes + QString::number(task.quantity), 15, QFont::Bold);
    quantity->setObjectName(QStringLiteral("pharmacy-drug-quantity"));
    grid->addWidget(quantity, 1, 1, Qt::AlignRight | Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    drug->setAttribute(Qt::WA_StyledBackground, true);
    // The rule names this widget by its object name, so the border and background do not spread to
    // the labels inside. Renaming the object means changing the selector too.
    drug->setStyleSheet(QStringLiteral("#pharmacy-drug-line { background: #F8FAFC; border: 1px solid #E2E8F0; "
                                       "border-radius: 10px; }"));
    column->addWidget(drug);

    // 4. The fields.
    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("pharmacy-fields"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    fields->setSizePolicy(policy);
    // Chosen by width alone, without the text scale check that the trace rows and the workflow
    // use. At 470 each of three columns gets about 147; at 280 each of two gets 133, and the
    // expiry date moves to a second row.
    auto* fieldLayout = new ColumnsLayout(
        fields, [](int width) { return width >= 470 ? 3 : width >= 280 ? 2 : 1; }, 14, 10);
    fieldLayout->addWidget(field(kDrugCode, task.drugCode));
    fieldLayout->addWidget(field(kBatch, task.batchNo));
    fieldLayout->addWidget(field(kExpiresAt, dayKey(task.expiresAt)));
    column->addWidget(fields);

    // 5. The trace.
    column->addWidget(sectionLabel(kTrace, kLink));
    auto* trace = new QVBoxLayout;
    trace->setSpacing(6);
    trace->addWidget(traceRow(kSourcePrescription, task.id));
    trace->addWidget(traceRow(kSourceVisit, task.visitId));
    // The order's row is there even without an order, with a text saying so, whereas the dispense
    // row below is added only once the task has been dispensed.
    trace->addWidget(traceRow(kLinkedOrder, task.orderId.value_or(kNotLinked)));
    if (task.dispensedAt) {
        trace->addWidget(traceRow(kDispenseRecord, clockText(*task.dispensedAt) + QStringLiteral(" · ") +
                                                       task.dispensedBy.value_or(kNoOperator)));
    }
    column->addLayout(trace);

    // 6. The refund warning.
    if (refunded) {
        auto* warning = new Note(kRefundedWarning, true);
        warning->setObjectName(QStringLiteral("pharmacy-refund-warning"));
        column->addWidget(warning);
    }
    // Takes up the spare height, so in a tall pane the pieces stay together at the top instead of
    // being spread out.
    column->addStretch(1);
    return details;
}

// Builds the hint and, if the stage or role allows an action, the buttons under it. Role and busy
// state are read once here, so the dock must be made again when the store's state changes. The
// returned widget has no parent and belongs to the caller.
QWidget* actionDock(PharmacyViewModel* vm, const PharmacyTask& task, const PharmacyDashboard::OnDispense& onDispense) {
    auto* dock = new QWidget;
    dock->setObjectName(QStringLiteral("pharmacy-action-dock"));
    auto* column = new QVBoxLayout(dock);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    StoreViewModel* store = vm->store();
    const PharmacyFilter stage = vm->stageOf(task);
    // Without a store these three are all false: the task can't be dispensed and no change of role
    // is offered.
    const bool canDispense = store && store->canDispense();
    const bool busy = store && store->busy();
    const bool experience = store && store->isExperience();

    auto* hint = new QWidget;
    auto* hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(6);
    const bool done = stage == PharmacyFilter::completed;
    QLabel* icon = glyph(done ? kVerified : kInfoOutline, done ? stageColor(PharmacyFilter::completed) : BrandColors::icon(),
                         18);
    icon->setObjectName(done ? QStringLiteral("pharmacy-dock-verified") : QStringLiteral("pharmacy-dock-info"));
    hintRow->addWidget(icon, 0, Qt::AlignTop);
    QLabel* text = Brand::label(dockHint(stage, canDispense), 13, QFont::Normal, BrandColors::textSecondary());
    text->setObjectName(QStringLiteral("pharmacy-dock-hint"));
    text->setWordWrap(true);
    hintRow->addWidget(text, 1);
    column->addWidget(hint);

    // Offered in an experience when the role can't dispense and the task is still undispensed,
    // whatever its stage. A task awaiting settlement can therefore show two buttons, the cashier
    // and the change of role.
    const bool offerRole = !canDispense && experience && !task.dispensedAt;
    // With no button to show, the dock is the hint alone, and no empty button row adds its
    // spacing.
    if (stage != PharmacyFilter::settlement && stage != PharmacyFilter::dispense && !offerRole) {
        return dock;
    }
    auto* buttons = new QWidget;
    auto* flow = new FlowLayout(buttons, 10, 10);
    // The button callbacks run later, when the store may be gone; QPointer turns null then, and
    // the callbacks test it before use.
    QPointer<StoreViewModel> owner(store);
    if (stage == PharmacyFilter::settlement) {
        const QString visitId = task.visitId;
        // Stays empty while the store is busy, so the button is still shown but has no action to
        // run.
        std::function<void()> press;
        if (!busy) {
            // Captures the visit's id rather than the visit, and looks it up in the snapshot at
            // the time of the press, so the cashier gets the visit as it is then. If the id is no
            // longer there, the press does nothing.
            press = [owner, visitId] {
                if (!owner) {
                    return;
                }
                for (const Visit& visit : owner->snapshot()->visits) {
                    if (visit.id == visitId) {
                        owner->bringVisitToCashier(visit);
                        return;
                    }
                }
            };
        }
        auto* button = new ActionButton(
            ActionButtonSpec{.label = kToCashier, .onPressed = press, .icon = kPointOfSale, .style = ActionStyle::primary},
            buttons);
        button->setObjectName(QStringLiteral("pharmacy-to-cashier"));
        flow->addWidget(button);
    }
    if (stage == PharmacyFilter::dispense) {
        std::function<void()> press;
        // All three are needed: a role that may dispense, a store that isn't busy, and a handler,
        // since calling an empty std::function would throw.
        if (canDispense && !busy && onDispense) {
            // The callback holds its own copies of the handler and the task, as the references
            // passed in need not last until the press. The handler returns a coroutine, which a
            // plain button callback can't await, so it is started detached.
            press = [onDispense, task] { runDetached("pharmacy-dispense", onDispense(task)); };
        }
        auto* button = new ActionButton(
            ActionButtonSpec{.label = kCheckAndDispense, .onPressed = press, .icon = kScanner, .style = ActionStyle::primary},
            buttons);
        button->setObjectName(QStringLiteral("pharmacy-dispense"));
        setDecides(button); // on to the stock leaving
        flow->addWidget(button);
    }
    // Leads to the settings page, where the role is changed. Unlike the two actions above, it does
    // not depend on the busy state.
    if (offerRole) {
        auto* button = new ActionButton(ActionButtonSpec{.label = kSwitchRole,
                                                         .onPressed =
                                                             [owner] {
                                                                 if (owner) {
                                                                     owner->navigate(ModuleKey::settings);
                                                                 }
                                                             },
                                                         .icon = kBadge,
                                                         .style = ActionStyle::neutral},
                                        buttons);
        button->setObjectName(QStringLiteral("pharmacy-switch-role"));
        flow->addWidget(button);
    }
    column->addWidget(buttons);
    return dock;
}

} // namespace pharmacy_detail
