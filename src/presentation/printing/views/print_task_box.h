#pragma once

#include "domain/entities/online_order.h"
#include "presentation/shared/kit/action_button.h"

#include <QWidget>

#include <functional>
#include <optional>

class Note;

// The current cloud print task in a print form: a note of its state text, "：" and the back
// end's description (a warning unless printed), the query button and, for a final task, the
// acknowledge button; side by side, one above the other at a large text scale. Hidden without a
// task.
class PrintTaskBox : public QWidget {
    Q_OBJECT
public:
    struct Buttons {
        QString query;
        ActionStyle queryStyle;
        QString acknowledge;
        ActionStyle acknowledgeStyle;
        char16_t acknowledgeIcon = 0;
    };

    PrintTaskBox(const QString& namePrefix, const Buttons& buttons, QWidget* parent = nullptr);

    Note* note() const { return note_; }
    ActionButton* queryButton() const { return query_; }
    ActionButton* acknowledgeButton() const { return acknowledge_; }

    // Shows `task`; the buttons are disabled while `busy`; the acknowledgement shows when
    // `acknowledgeable`.
    void show(const std::optional<OnlinePrintTask>& task, bool busy, bool acknowledgeable,
              std::function<void()> onQuery, std::function<void()> onAcknowledge);

private:
    Note* note_;
    ActionButton* query_;
    ActionButton* acknowledge_;
};
