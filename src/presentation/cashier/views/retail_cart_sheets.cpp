/*
 * Fills in the two parts of a counter sale that need an answer from the cashier: the member, and
 * the contact with the purpose. Each is a coroutine that first checks that the sale can be edited,
 * then waits for the lookup or the sheet, and afterwards checks that the panel and the view model
 * still exist. The buttons in a sheet answer through closeSheet with a QVariant, which the waiting
 * coroutine reads back and passes to the view model. An invalid QVariant stands for a cancelled
 * sheet and changes nothing.
 */
#include "presentation/cashier/views/retail_cart_panel.h"

#include "presentation/cashier/viewmodels/retail_view_model.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/ctrl_enter_submit.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "presentation/shared/kit/text_button.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <utility>

// The cart's sheets that fill in the sale: the member chosen among several found, and the
// contact with the purpose.

namespace {

const QString kChooseMember = QStringLiteral("选择会员");
const QString kContactTitle = QStringLiteral("开单信息");
const QString kCancel = QStringLiteral("取消");
const QString kSave = QStringLiteral("保存");

// The keys of the contact form, typed through without the mouse: Enter in the mobile field moves
// on to the purpose (the kit's Enter would save past it), where Enter starts a new line and
// Ctrl+Enter saves (kit/ctrl_enter_submit.h).
class ContactKeys : public QObject {
public:
    // The mobile field is the parent, so the filter goes when the field goes and nobody else has
    // to delete it.
    ContactKeys(QLineEdit* mobile, QPlainTextEdit* purpose) : QObject(mobile), purpose_(purpose) {
        mobile->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the number pad carries the keypad modifier, so that one is masked out. With
        // Ctrl, Shift or Alt held the key passes on untouched.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && purpose_) {
            purpose_->setFocus(Qt::TabFocusReason);
            // Swallows the key: the field and the sheet's default button must not see it, or the
            // form would be saved before the purpose is filled in.
            return true;
        }
        return false;
    }

private:
    QPointer<QPlainTextEdit> purpose_;
};

} // namespace

QCoro::Task<void> RetailCartPanel::findMember() {
    // Guards taken before the first wait: the coroutine may resume after the panel or the view
    // model has been destroyed, and `this` may not be touched until they have been checked.
    QPointer<RetailCartPanel> self(this);
    QPointer<RetailViewModel> vm(viewModel_);
    if (!vm || !vm->editable()) {
        co_return;
    }
    const QList<RetailMember> found = co_await vm->findMembers(mobile_->text());
    // The sale may have stopped being editable while the lookup ran, so that is asked again. With
    // nobody found the cart stays as it is.
    if (!self || !vm || !vm->editable() || found.isEmpty()) {
        co_return;
    }
    if (found.size() == 1) {
        changingMember_ = false;
        vm->chooseMember(found.front());
        co_return;
    }
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("retail-member-chooser"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < found.size(); ++i) {
        auto* option = new TextButton(found.at(i).nickname + QStringLiteral(" · ") + found.at(i).mobile, {}, list);
        option->setObjectName(QStringLiteral("retail-member-option-") + found.at(i).id);
        // The answer is the row's index, not the member. It stays valid because `found` lives
        // unchanged in this coroutine until the sheet closes.
        option->setOnPressed([option, i] { closeSheet(option, QVariant(i)); });
        rows->addWidget(option, 0, Qt::AlignLeft);
    }
    const std::optional<QVariant> chosen = co_await sheetDialog(this, list, kChooseMember, nullptr, Sheet::ScanRule::giveWay);
    if (!self || !vm || !chosen || !chosen->isValid()) {
        co_return;
    }
    const int index = chosen->toInt();
    if (index >= 0 && index < found.size()) {
        changingMember_ = false;
        vm->chooseMember(found.at(index));
    }
}

QCoro::Task<void> RetailCartPanel::editContact() {
    QPointer<RetailCartPanel> self(this);
    QPointer<RetailViewModel> vm(viewModel_);
    if (!vm || !vm->editable()) {
        co_return;
    }
    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("retail-contact-dialog"));
    form->setMinimumWidth(460 - 48);
    auto* fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(6);
    auto* name = new QLineEdit(vm->contactName(), form);
    name->setObjectName(QStringLiteral("retail-contact-name"));
    name->setMaxLength(30);
    auto* mobile = new QLineEdit(vm->contactMobile(), form);
    mobile->setObjectName(QStringLiteral("retail-contact-mobile"));
    mobile->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    auto* remark = new QPlainTextEdit(vm->purpose(), form);
    remark->setObjectName(QStringLiteral("retail-contact-remark"));
    remark->setPlaceholderText(QStringLiteral("填写本次购买或代客开单用途"));
    // Room for three lines of text plus 16 pixels: a line spacing of 20 gives a height of 76.
    remark->setFixedHeight(QFontMetrics(remark->font()).lineSpacing() * 3 + 16);
    // Tab would otherwise type a tab character here and hold the keyboard in the field instead of
    // going on to the buttons.
    remark->setTabChangesFocus(true);
    // The first entry spells out its type because the element type of the list is deduced from it;
    // the other two are converted to it.
    for (auto [label, field] : {std::pair<QString, QWidget*>{QStringLiteral("联系人 *"), name},
                                {QStringLiteral("联系手机 *"), mobile},
                                {QStringLiteral("开单用途 *"), remark}}) {
        fields->addWidget(Brand::label(label, 13, QFont::Medium, BrandColors::textSecondary(), form));
        fields->addWidget(field);
    }
    auto* footer = new QWidget();
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->addStretch(1);
    footerRow->addWidget(new ActionButton(kCancel, [footer] { closeSheet(footer, QVariant()); }, ActionStyle::secondary,
                                          footer));
    auto* save = new ActionButton(kSave, [footer, name, mobile, remark] {
        // The purpose keeps at most 200 characters.
        closeSheet(footer, QVariant(QStringList{name->text(), mobile->text(), remark->toPlainText().left(200)}));
    }, ActionStyle::primary, footer);
    save->setObjectName(QStringLiteral("retail-contact-save"));
    save->setDefault(true);
    footerRow->addWidget(save);
    new ContactKeys(mobile, remark);
    submitOnCtrlEnter(remark, save);
    const std::optional<QVariant> texts = co_await sheetDialog(this, form, kContactTitle, footer);
    if (!self || !vm || !texts || !texts->isValid()) {
        co_return;
    }
    const QStringList values = texts->toStringList();
    // Guards the three indexes below. The sheet answers name, mobile, purpose, while the view
    // model is given the mobile first, so the order of the save button's list and the indexes here
    // must change together.
    if (values.size() == 3) {
        vm->contact(values.at(1), values.at(0), values.at(2));
    }
}
