#pragma once

// The chosen platform order: heading, lines, amounts and its three actions (ship, synchronise,
// print). Beside the list on a wide page, in the sheet "平台原订单" on a narrow one; it follows
// the view model in place either way.

#include <QPointer>
#include <QWidget>

#include <optional>

#include "domain/entities/online_order.h"

class ActionButton;
class EmptyState;
class Note;
class OnlineOrdersViewModel;
class QLabel;
class QVBoxLayout;

class OnlineOrderDetail : public QWidget {
    Q_OBJECT
public:
    explicit OnlineOrderDetail(OnlineOrdersViewModel* viewModel, QWidget* parent = nullptr);

    EmptyState* emptyState() const { return empty_; }
    QWidget* body() const { return body_; }
    QLabel* heading() const { return heading_; }
    QLabel* externalId() const { return externalId_; }
    QLabel* totals() const { return totals_; }
    Note* notAuthorizedNote() const { return notAuthorized_; }
    ActionButton* shipButton() const { return ship_; }
    ActionButton* syncButton() const { return sync_; }
    ActionButton* printButton() const { return print_; }
    // The texts of the line blocks, top to bottom.
    QStringList lineTexts() const;

private:
    void sync();
    void showLines(const QList<ChannelLine>& lines);

    QPointer<OnlineOrdersViewModel> viewModel_;
    EmptyState* empty_;
    QWidget* body_;
    QLabel* heading_;
    QLabel* externalId_;
    QVBoxLayout* lines_;
    QLabel* totals_;
    Note* notAuthorized_;
    ActionButton* ship_;
    ActionButton* sync_;
    ActionButton* print_;
    std::optional<QList<ChannelLine>> shownLines_;
};
