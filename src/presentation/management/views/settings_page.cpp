/*
 * Builds the store settings as one scrolling column of cards and keeps the parts that depend on
 * the store view model up to date. The constructor makes the widgets once, and `sync` then fills
 * the labels, pills and role chips, first at the end of construction and again at each `changed`
 * signal. Whether the store is an experience store is read once at construction, so the set of
 * cards stays fixed for the life of the page. Sign-out runs as a detached coroutine that can
 * outlive the page, which is why it works through a QPointer.
 */
#include "presentation/management/views/settings_page.h"

#include "core/foundation/detached_task.h"
#include "presentation/management/views/management_texts.h"
#include "presentation/management/views/page_parts.h"
#include "presentation/printing/views/cloud_printers_panel.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shell/viewmodels/store_view_model.h"
#include "presentation/shell/views/store_shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace SettingsText;
using namespace page_parts;

namespace {

// One cashier device: its icon beside the title, the subtitle in small grey type under it.
struct Device {
    QString title;
    QString subtitle;
    char16_t icon;
};

// The text column takes the stretch, so long titles and subtitles wrap in the width left by the
// tile, while the tile stays at the top beside the first line. The title doubles as the accessible
// name of the whole row.
QWidget* deviceRow(const Device& device, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("settings-device"));
    row->setAccessibleName(device.title);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(glyphTile(device.icon, BrandColors::primary(), 38, row), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = Brand::label(device.title, 14, QFont::Bold, BrandColors::textPrimary(), row);
    title->setObjectName(QStringLiteral("settings-device-title"));
    title->setWordWrap(true);
    texts->addWidget(title);
    auto* subtitle = Brand::label(device.subtitle, 12, QFont::Normal, BrandColors::textSecondary(), row);
    subtitle->setObjectName(QStringLiteral("settings-device-subtitle"));
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    return row;
}

// A card: a white surface around a column.
QVBoxLayout* cardColumn(Surface* card) {
    // Hands back the column only; callers fetch the body with `card->child()` to parent their
    // labels to it. The spacing of 10 is a default that callers may replace afterwards: the store
    // card sets 6, the devices card 14, and the role card keeps 10.
    auto* body = new QWidget(card);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    card->setChild(body);
    return column;
}

} // namespace

// `experience_` is taken from the argument, and a null view model counts as a live store. The
// cards are added in the order in which they appear on screen.
SettingsPage::SettingsPage(StoreViewModel* viewModel, QString server, std::function<void()> onLogout,
                           CloudPrintersViewModel* cloudPrinters, ReceiptPrintViewModel* receiptPrint, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), server_(std::move(server)), onLogout_(std::move(onLogout)),
      experience_(viewModel && viewModel->isExperience()) {
    setObjectName(QStringLiteral("settings-page"));
    auto* column = ScrollingColumn::fill(this);

    column->add(new PageHeading(kTitle, kSubtitle));
    column->add(storeCard());
    column->add(permissionCard());
    // A live store gets no role card, so `roleChips_` stays empty and the chip loop in `sync` has
    // nothing to do.
    if (experience_) {
        column->add(roleCard());
    }
    column->add(devicesCard());
    column->add(cloudPrintersSection(cloudPrinters, receiptPrint));
    auto* managed = new Note(kManagedNote);
    managed->setObjectName(QStringLiteral("settings-managed-note"));
    column->add(managed);

    // The button's callback holds a QPointer instead of `this` and tests it at the press. Nobody
    // awaits the confirmation, so it is started detached, under a name that identifies the task.
    QPointer<SettingsPage> self(this);
    auto* logout = new ActionButton(ActionButtonSpec{.label = StoreShellText::kLogoutAction,
                                                     .onPressed =
                                                         [self] {
                                                             if (self) {
                                                                 runDetached("sign-out confirmation", self->confirmLogout());
                                                             }
                                                         },
                                                     .icon = glyphs::kLogout,
                                                     .style = ActionStyle::danger});
    logout->setObjectName(QStringLiteral("settings-logout"));
    column->add(logout, 0, Qt::AlignLeft);

    // Has to come after the cards: `sync` writes to the name, address and pill widgets without
    // testing them for null. With no view model it returns at once and those texts stay empty.
    sync();
    if (viewModel) {
        // `this` is the context object, so Qt drops the connection when the page is destroyed and
        // the lambda cannot run on a dead page.
        connect(viewModel, &StoreViewModel::changed, this, [this] { sync(); });
    }
}

// Creates the name, address, operator and role widgets with empty text and keeps them as members
// for `sync` to fill. The mode pill and the server address are final here, because `experience_`
// and `server_` do not change after construction.
QWidget* SettingsPage::storeCard() {
    auto* card = new Surface(nullptr, 20);
    card->setObjectName(QStringLiteral("settings-store"));
    QVBoxLayout* column = cardColumn(card);
    QWidget* body = card->child();
    column->setSpacing(6);
    column->addWidget(caption(kCurrentStore, body));
    storeName_ = Brand::label(QString(), 20, QFont::Bold, BrandColors::textPrimary(), body);
    storeName_->setObjectName(QStringLiteral("settings-store-name"));
    storeName_->setWordWrap(true);
    column->addWidget(storeName_);
    storeAddress_ = Brand::label(QString(), 13, QFont::Normal, BrandColors::textSecondary(), body);
    storeAddress_->setObjectName(QStringLiteral("settings-store-address"));
    storeAddress_->setWordWrap(true);
    column->addWidget(storeAddress_);

    auto* pills = new QWidget(body);
    auto* flow = new FlowLayout(pills, 8, 8);
    flow->setContentsMargins(0, 4, 0, 4);
    // An experience store shows the isolation text in amber, a live store the signed-in text in
    // the success colour. A local variable is enough, as no later update touches this pill.
    auto* mode = new StatusPill(experience_ ? kExperienceIsolated : kLiveSignedIn,
                                experience_ ? KitColors::amber() : KitColors::success(), pills);
    mode->setObjectName(QStringLiteral("settings-mode-pill"));
    flow->addWidget(mode);
    operatorPill_ = new StatusPill(QString(), BrandColors::primary(), pills);
    operatorPill_->setObjectName(QStringLiteral("settings-operator-pill"));
    flow->addWidget(operatorPill_);
    rolePill_ = new StatusPill(QString(), BrandColors::primary(), pills);
    rolePill_->setObjectName(QStringLiteral("settings-role-pill"));
    flow->addWidget(rolePill_);
    column->addWidget(pills);

    column->addSpacing(4);
    column->addWidget(new Divider(QString(), body));
    column->addSpacing(4);
    column->addWidget(caption(kServer, body));
    // Selectable, so that the user can copy the address out of the page.
    auto* server = selectableText(server_, 14, BrandColors::textPrimary(), body);
    server->setObjectName(QStringLiteral("settings-server"));
    column->addWidget(server);
    return card;
}

// Wholly static: nothing is kept as a member and `sync` does not touch it. It lays out its own row
// instead of using `cardColumn`, since the shield stands to the left of the two texts.
QWidget* SettingsPage::permissionCard() {
    auto* card = new Surface(nullptr, 20);
    card->setObjectName(QStringLiteral("settings-permissions"));
    auto* body = new QWidget(card);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(glyphTile(glyphs::kShield, KitColors::success(), 40, body), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = Brand::label(kPermissionTitle, 15, QFont::Bold, BrandColors::textPrimary(), body);
    title->setWordWrap(true);
    texts->addWidget(title);
    auto* text = Brand::label(kPermissionText, 13, QFont::Normal, BrandColors::textSecondary(), body);
    text->setWordWrap(true);
    texts->addWidget(text);
    row->addLayout(texts, 1);
    card->setChild(body);
    return card;
}

// The chips start unselected and without a callback; `sync` marks the current role and attaches
// the handlers. A chip's text is also its value: `sync` compares it with `experienceRole()` and
// passes it to `setExperienceRole`, so changing a caption alone would change the role that is set.
QWidget* SettingsPage::roleCard() {
    auto* card = new Surface(nullptr, 20);
    card->setObjectName(QStringLiteral("settings-experience-role"));
    QVBoxLayout* column = cardColumn(card);
    QWidget* body = card->child();
    auto* title = Brand::label(kRoleTitle, 15, QFont::Bold, BrandColors::textPrimary(), body);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* text = Brand::label(kRoleText, 13, QFont::Normal, BrandColors::textSecondary(), body);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* chips = new QWidget(body);
    auto* flow = new FlowLayout(chips, 10, 10);
    flow->setContentsMargins(0, 4, 0, 0);
    for (const QString& role : {StoreText::kFrontDeskRole, StoreText::kPharmacistRole, StoreText::kManagerRole}) {
        auto* chip = new SelectionChip(role, false, {}, BrandColors::primarySoft(), chips);
        chip->setObjectName(QStringLiteral("settings-role-chip"));
        flow->addWidget(chip);
        roleChips_.append(chip);
    }
    column->addWidget(chips);
    return card;
}

QWidget* SettingsPage::devicesCard() {
    auto* card = new Surface(nullptr, 20);
    card->setObjectName(QStringLiteral("settings-devices"));
    QVBoxLayout* column = cardColumn(card);
    QWidget* body = card->child();
    column->setSpacing(14);
    auto* title = Brand::label(kDevicesTitle, 15, QFont::Bold, BrandColors::textPrimary(), body);
    column->addWidget(title);
    // A fixed table of texts and icons, not a report of connected hardware. A further device needs
    // just another entry here.
    const Device devices[] = {
        {kScannerTitle, kScannerSubtitle, glyphs::kScanner},
        {kPrinterTitle, kPrinterSubtitle, glyphs::kPrinter},
        {kTillTitle, kTillSubtitle, glyphs::kTill},
        {kLabTitle, kLabSubtitle, glyphs::kLaboratory},
    };
    // Made with an empty list first because the rows need it as their parent; `setChildren` then
    // hands them over in table order.
    auto* rows = new AdaptiveTiles({}, 260, body);
    QList<QWidget*> made;
    for (const Device& device : devices) {
        made.append(deviceRow(device, rows));
    }
    rows->setChildren(made);
    column->addWidget(rows);
    return card;
}

// The presence of the view model is tested before the kind of store, so an experience store that
// is given one shows the panel as well. Without it a note takes the panel's place, worded for the
// kind of store, and `receiptPrint` goes unused.
QWidget* SettingsPage::cloudPrintersSection(CloudPrintersViewModel* cloudPrinters, ReceiptPrintViewModel* receiptPrint) {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("settings-cloud-printers"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (cloudPrinters) {
        // Set in this branch alone, so `cloudPrinters()` returns null when the section shows the
        // note.
        cloudPrinters_ = new CloudPrintersPanel(cloudPrinters, receiptPrint, section);
        column->addWidget(cloudPrinters_);
        return section;
    }
    auto* note = new Note(experience_ ? kExperiencePrintersNote : kLivePrintersNote);
    note->setObjectName(QStringLiteral("settings-printers-note"));
    column->addWidget(note);
    return section;
}

// Can run any number of times, as it overwrites texts and handlers in place. Once the view model
// is gone or disposed, the page keeps what it showed last.
void SettingsPage::sync() {
    StoreViewModel* vm = viewModel_.data();
    if (!vm || vm->disposed()) {
        return;
    }
    storeName_->setText(vm->store().name);
    storeAddress_->setText(vm->store().address);
    // A hidden label takes no room in the layout, so a store without an address leaves no blank
    // line under its name.
    storeAddress_->setVisible(!vm->store().address.isEmpty());
    const SessionPtr& session = vm->session();
    operatorPill_->setText(session ? session->operatorIdentity().displayName : QString());
    // In an experience store the role comes from the switch, whatever the session says. A live
    // store shows the operator's role from the session, or an empty text when there is no session.
    rolePill_->setText(experience_ ? vm->experienceRole() : (session ? session->operatorIdentity().role : QString()));

    const bool busy = vm->busy();
    QPointer<StoreViewModel> model(vm);
    // The handlers are replaced on each update. While the view model is busy the chips get an
    // empty one, so a tap cannot switch the role in the middle of an operation; the next update
    // after it ends puts the real one back.
    for (SelectionChip* chip : roleChips_) {
        const QString role = chip->text();
        chip->setSelected(role == vm->experienceRole());
        if (busy) {
            chip->setOnChanged({});
        } else {
            // Holds the role by value and the model by QPointer, because the tap may come after
            // the model has gone. The bool is ignored: a tap on the chip already selected sets the
            // same role again.
            chip->setOnChanged([model, role](bool) {
                if (model && !model->disposed()) {
                    model->setExperienceRole(role);
                }
            });
        }
    }
}

// Suspends while the dialog is open, and the page may be destroyed in that time. After the
// `co_await` everything therefore goes through `self`, tested before use.
QCoro::Task<void> SettingsPage::confirmLogout() {
    QPointer<SettingsPage> self(this);
    QCoro::Task<bool> asking = confirmGuarded(this, StoreShellText::kLogoutTitle, StoreShellText::kLogoutMessage,
                                             StoreShellText::kLogoutAction, true);
    const bool confirmed = co_await std::move(asking);
    // `isVisible` is also false when a parent is hidden, so leaving the page while the question is
    // open drops the sign-out even if the answer was yes.
    if (!confirmed || !self || !self->isVisible()) {
        co_return;
    }
    // The copy lives in the coroutine frame. Calling the member directly would destroy the running
    // function together with the page. Nothing of the page may be touched after the call.
    const std::function<void()> onLogout = self->onLogout_; // the page goes away in it
    if (onLogout) {
        onLogout();
    }
}
