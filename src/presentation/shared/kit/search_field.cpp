#include "presentation/shared/kit/search_field.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/icon_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The search field's line edit. With a submit handler, Enter submits the search and goes no
// further: a sheet around the field does not take it for its own Enter (its default button).
class SearchEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    bool submits = false;

    // The width QLineEdit draws its placeholder in (it keeps 2 pixels each side of the text).
    int placeholderRoom() const {
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QMargins margins = textMargins();
        return style()->subElementRect(QStyle::SE_LineEditContents, &option, this).width() - margins.left() -
               margins.right() - 4;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        QLineEdit::keyPressEvent(event);
        if (submits && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            event->accept();
        }
    }
};

} // namespace

const QString SearchField::kClearTooltip = QStringLiteral("清空搜索");
const QString SearchField::kFocusName = QStringLiteral("workspace-search");

SearchField::SearchField(const QString& hint, std::function<void(const QString&)> onChanged,
                         std::function<void(const QString&)> onSubmitted, QWidget* trailing, QWidget* parent)
    : QWidget(parent), hint_(hint), trailing_(trailing), onChanged_(std::move(onChanged)),
      onSubmitted_(std::move(onSubmitted)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* edit = new SearchEdit(this);
    edit->submits = bool(onSubmitted_);
    edit_ = edit;
    edit_->setObjectName(kFocusName);
    edit_->setPlaceholderText(hint);
    edit_->setAccessibleName(hint);
    edit_->setClearButtonEnabled(false);
    Brand::addLeadingIcon(edit_, KitIcons::kSearch);
    row->addWidget(edit_, 1);

    clear_ = new IconButton(KitIcons::kClose, kClearTooltip, [this] {
        edit_->clear();
        refreshClear();
        if (onChanged_) {
            const auto handler = onChanged_;
            handler(QString());
        }
        edit_->setFocus(Qt::OtherFocusReason);
    }, edit_);
    clear_->setObjectName(QStringLiteral("workspace-search-clear"));
    clear_->setFocusPolicy(Qt::NoFocus);
    if (trailing) {
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }

    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (onChanged_) {
            const auto handler = onChanged_;
            handler(text);
        }
    });
    connect(edit_, &QLineEdit::textChanged, this, [this] { refreshClear(); });
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        if (onSubmitted_) {
            const auto handler = onSubmitted_;
            handler(edit_->text());
        }
    });
    // Keep the clear button at the field's end, whatever its height.
    edit_->installEventFilter(this);
    refreshClear();
}

QString SearchField::text() const {
    return edit_->text();
}

void SearchField::setText(const QString& text) {
    if (edit_->text() != text) {
        edit_->setText(text);
    }
}

void SearchField::setHint(const QString& hint) {
    hint_ = hint;
    edit_->setAccessibleName(hint);
    fitHint();
}

void SearchField::fitHint() {
    // The hint has the field to itself while it is empty (the clear button comes with text).
    // Too long for it, it loses the blanks around its separators; Qt cuts what still overflows.
    const int room = static_cast<SearchEdit*>(edit_)->placeholderRoom();
    QString shown = hint_;
    if (edit_->fontMetrics().horizontalAdvance(hint_) > room) {
        shown.replace(QStringLiteral(" / "), QStringLiteral("/"));
    }
    if (edit_->placeholderText() != shown) {
        edit_->setPlaceholderText(shown);
    }
}

void SearchField::setOnChanged(std::function<void(const QString&)> onChanged) {
    onChanged_ = std::move(onChanged);
}

void SearchField::setOnSubmitted(std::function<void(const QString&)> onSubmitted) {
    onSubmitted_ = std::move(onSubmitted);
    static_cast<SearchEdit*>(edit_)->submits = bool(onSubmitted_);
}

void SearchField::focusField() {
    edit_->setFocus(Qt::OtherFocusReason);
}

QAbstractButton* SearchField::clearButton() const {
    return clear_;
}

void SearchField::refreshClear() {
    const int side = qMin(IconButton::kSize, qMax(32, edit_->height()));
    clear_->setFixedSize(side, side);
    clear_->move(edit_->width() - side - 2, (edit_->height() - side) / 2);
    const bool holdsText = !edit_->text().isEmpty();
    clear_->setVisible(holdsText);
    // Typed text stops short of the clear button; the hint may use the whole field.
    QMargins margins = edit_->textMargins();
    margins.setRight(holdsText ? kClearRoom : 0);
    if (margins != edit_->textMargins()) {
        edit_->setTextMargins(margins);
    }
    fitHint();
}

bool SearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::Resize) {
        refreshClear();
    }
    return QWidget::eventFilter(watched, event);
}
