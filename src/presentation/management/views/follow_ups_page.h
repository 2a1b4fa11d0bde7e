#pragma once

#include "domain/entities/follow_up.h"
#include "domain/entities/store_snapshot.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ActionButton;
class Note;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;
class StoreViewModel;

// The member follow-ups of the store, one card each in snapshot order: title, pet and customer
// with the assignee, "已记录" or the kind, and the planned time. An open follow-up offers
// "记录体验回访", which opens the sheet "记录回访结果" to record the result through the store view
// model; a recorded one shows its result. The page follows the view model in place.
class FollowUpsPage : public QWidget {
    Q_OBJECT
public:
    explicit FollowUpsPage(StoreViewModel* viewModel, QWidget* parent = nullptr);

    // The cards shown, in order (each named "follow-up-<id>").
    QList<QWidget*> cards() const;
    // Opens the result sheet for the follow-up (the card's "记录体验回访").
    QCoro::Task<void> recordResult(FollowUp followUp);

private:
    class Card;
    void sync();

    QPointer<StoreViewModel> viewModel_;
    StoreSnapshotPtr shown_;
    QWidget* list_ = nullptr;
    QVBoxLayout* listColumn_ = nullptr;
    QHash<QString, Card*> cards_;
};

namespace follow_ups_detail {

// The form of the sheet "记录回访结果": who and what, the result field, the view model's message
// after a refused save, and "保存体验记录" (busy while saving). A saved result closes the sheet;
// a refused one keeps it open with the text as typed.
class FollowUpForm : public QWidget {
    Q_OBJECT
public:
    FollowUpForm(StoreViewModel* viewModel, FollowUp followUp, QWidget* parent = nullptr);

    QPlainTextEdit* field() const { return field_; }
    ActionButton* saveButton() const { return save_; }
    Note* messageNote() const { return message_; }
    bool isSaving() const { return saving_; }
    QCoro::Task<void> save();

private:
    void refresh();

    QPointer<StoreViewModel> viewModel_;
    FollowUp followUp_;
    QPlainTextEdit* field_;
    Note* message_;
    ActionButton* save_;
    bool saving_ = false;
    std::optional<QString> messageText_;
};

} // namespace follow_ups_detail
