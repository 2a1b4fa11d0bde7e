/*
 * Shows one cloud print task with its two actions. The widgets are built once, and the owner calls
 * show() with the current task, flags and handlers whenever these change; the box keeps no copy of
 * the task.
 */
#include "presentation/printing/views/print_task_box.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/text_scale.h"

#include <QBoxLayout>

namespace {
const QString kStateSeparator = QStringLiteral("：");
} // namespace

PrintTaskBox::PrintTaskBox(const QString& namePrefix, const Buttons& buttons, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    note_ = new Note(QString(), true, this);
    note_->setObjectName(namePrefix + QStringLiteral("-task"));
    column->addWidget(note_);
    // The text scale is read once here, so a later change doesn't turn an existing box.
    auto* row = new QBoxLayout(TextScale::isLarge() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    row->setSpacing(10);
    query_ = new ActionButton(ActionButtonSpec{.label = buttons.query, .icon = KitIcons::kRefresh,
                                               .style = buttons.queryStyle, .expand = true},
                              this);
    query_->setObjectName(namePrefix + QStringLiteral("-query"));
    acknowledge_ = new ActionButton(ActionButtonSpec{.label = buttons.acknowledge, .icon = buttons.acknowledgeIcon,
                                                     .style = buttons.acknowledgeStyle, .expand = true},
                                    this);
    acknowledge_->setObjectName(namePrefix + QStringLiteral("-acknowledge"));
    row->addWidget(query_, 1);
    row->addWidget(acknowledge_, 1);
    column->addLayout(row);
}

// This overload hides QWidget::show() for callers holding a PrintTaskBox, so visibility follows
// the task.
void PrintTaskBox::show(const std::optional<OnlinePrintTask>& task, bool busy, bool acknowledgeable,
                        std::function<void()> onQuery, std::function<void()> onAcknowledge) {
    setVisible(task.has_value());
    // Without a task the old text and handlers stay in place, but the box is hidden; the next task
    // overwrites them.
    if (!task) {
        return;
    }
    note_->setText(onlineStatusLabel(task->state) + kStateSeparator + task->description);
    note_->setWarning(task->state != PrintTaskState::kPrinted);
    query_->setOnPressed(busy ? std::function<void()>() : std::move(onQuery));
    acknowledge_->setVisible(acknowledgeable);
    // The handler is dropped as well as the button hidden, so a task that can't be acknowledged
    // has no action left behind it.
    acknowledge_->setOnPressed(busy || !acknowledgeable ? std::function<void()>() : std::move(onAcknowledge));
}
