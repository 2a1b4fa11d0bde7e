/*
 * Opens modal sheets and hands back their closing value as a coroutine result, with a yes/no
 * confirmation built on top. A button inside a sheet calls closeSheet with a widget of that sheet;
 * the enclosing sheet is looked up from it, and its value resumes the coroutine waiting in
 * sheetDialog. The confirmation turns that value into a bool.
 */
#include "presentation/shared/kit/sheet_dialog.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/sheet_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

QCoro::Task<std::optional<QVariant>> sheetDialog(QWidget* page, QWidget* content, QString title, QWidget* footer,
                                                 Sheet::ScanRule scanRule) {
    // With no page there is no sheet to take the two widgets, so they are deleted here. Callers
    // must not use them afterwards without checking.
    if (!page) {
        delete content;
        delete footer;
        co_return std::nullopt;
    }
    Sheet* sheet = SheetHost::of(page)->open(page, content, title, footer);
    sheet->setScanRule(scanRule);
    auto waiting = sheet->result();
    co_return co_await waiting;
}

void closeSheet(QWidget* inside, const QVariant& value) {
    if (Sheet* sheet = Sheet::containing(inside)) {
        sheet->closeWith(value);
    }
}

void guardSheetEnter(QWidget* inside) {
    if (Sheet* sheet = Sheet::containing(inside)) {
        sheet->guardEnter();
    }
}

namespace {

// The strings are taken by value so that the coroutine owns them; references could dangle once it
// suspends.
QCoro::Task<bool> confirmation(QWidget* page, QString title, QString message, QString action, bool danger, bool guarded) {
    auto* content = new QLabel;
    content->setObjectName(QStringLiteral("confirm-message"));
    content->setTextFormat(Qt::RichText);
    // Escapes the message before putting in line breaks. In the other order the inserted break
    // tags would be escaped too and show up as text.
    content->setText(QStringLiteral("<div style=\"line-height:160%\">") +
                     message.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>")) + QStringLiteral("</div>"));
    content->setFont(KitFonts::body());
    content->setWordWrap(true);
    Brand::setTextColor(content, BrandColors::textSecondary());

    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* cancel = new ActionButton(
        ActionButtonSpec{.label = kConfirmCancel, .onPressed = [footer] { closeSheet(footer, false); }, .style = ActionStyle::neutral, .expand = true},
        footer);
    cancel->setObjectName(QStringLiteral("confirm-cancel"));
    auto* confirm = new ActionButton(ActionButtonSpec{.label = action,
                                                      .onPressed = [footer] { closeSheet(footer, true); },
                                                      .style = danger ? ActionStyle::danger : ActionStyle::primary,
                                                      .expand = true},
                                     footer);
    confirm->setObjectName(QStringLiteral("confirm-action"));
    // Enter confirms, unless confirming destroys something: then Enter does nothing and Esc
    // cancels.
    confirm->setDefault(!danger);
    row->addWidget(cancel, 1);
    row->addWidget(confirm, 1);

    const QPointer<QWidget> inside(footer); // gone at once when there is no page
    // A QCoro task starts running when it is called, so after this line the sheet is already open,
    // or the footer is deleted if there was no page. The guard has to be set before the co_await
    // below, which returns only when the sheet has closed.
    QCoro::Task<std::optional<QVariant>> showing = sheetDialog(page, content, std::move(title), footer);
    if (guarded && inside) {
        guardSheetEnter(inside);
    }
    const std::optional<QVariant> result = co_await std::move(showing);
    // A sheet dismissed without a value counts as a refusal, just like the cancel button's false.
    co_return result.has_value() && result->toBool();
}

} // namespace

QCoro::Task<bool> confirmAction(QWidget* page, QString title, QString message, QString action, bool danger) {
    return confirmation(page, std::move(title), std::move(message), std::move(action), danger, false);
}

QCoro::Task<bool> confirmGuarded(QWidget* page, QString title, QString message, QString action, bool danger) {
    return confirmation(page, std::move(title), std::move(message), std::move(action), danger, true);
}
