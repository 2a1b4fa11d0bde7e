/*
 * Shows the documents of a chosen warehouse as tiles and, once one is opened, its lines, scan
 * buttons and actions. The view model holds the state: controls start its tasks through
 * runDetached, and its changed signal runs refresh(), which brings the widgets into line. A
 * different detail pointer rebuilds the document, different capabilities rebuild the action
 * buttons, and otherwise labels and enabled states are adjusted in place. Line cards are made in
 * batches as the scroll bar nears its end. A scan asks for bin, product, batch and quantity in
 * turn and hands them to the view model as one record.
 */
#include "presentation/warehouse/views/warehouse_page.h"

#include "core/foundation/detached_task.h"
#include "presentation/shared/brand_colors.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/empty_state.h"
#include "presentation/shared/kit/flow_layout.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/icon_button.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/kit/page_heading.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "presentation/shared/kit/surface.h"
#include "presentation/shared/kit/tab_order.h"
#include "presentation/shared/kit/wrapped_label.h"
#include "presentation/shared/scanning/scan_input_dialog.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/warehouse/views/warehouse_document_tiles.h"
#include "presentation/warehouse/viewmodels/warehouse_view_model.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

using namespace WarehousePageText;

// Looks the action up among the known ones. An action without an entry comes back as its own key,
// so its button still carries some text.
QString WarehousePageText::actionLabel(const QString& action) {
    static const QList<std::pair<QString, QString>> labels{
        {WarehouseAction::kPick, QStringLiteral("扫码拣货")},
        {WarehouseAction::kVerify, QStringLiteral("独立扫码复核")},
        {WarehouseAction::kDispatch, QStringLiteral("确认实际发运")},
        {WarehouseAction::kReceive, QStringLiteral("清点质检并上架")},
        {WarehouseAction::kMove, QStringLiteral("扫码移库")},
        {WarehouseAction::kCount, QStringLiteral("确认实盘调账")},
    };
    for (const auto& [key, label] : labels) {
        if (key == action) {
            return label;
        }
    }
    return action;
}

namespace detail {
namespace {

// Wraps by default, since most text here comes from data of unknown length; a caller that needs a
// single line turns the wrapping off afterwards, as the chooser's label does.
QLabel* textLine(const QString& text, QWidget* parent, qreal pixelSize = 14, QFont::Weight weight = QFont::Normal,
                 const QColor& color = BrandColors::textSecondary()) {
    auto* label = new QLabel(text, parent);
    label->setFont(Brand::font(pixelSize, weight));
    label->setWordWrap(true);
    Brand::setTextColor(label, color);
    return label;
}

} // namespace
} // namespace detail

using detail::WarehouseDocumentModel;

// Builds the parts that live as long as the page: message card, progress bar, chooser, empty
// state, tiles, reason box and button row. What depends on the open document is left to
// rebuildDetail() and rebuildButtons(), which fill detail_ and buttonRow_ later. A null view model
// is allowed: the page is then built but never filled.
WarehousePage::WarehousePage(WarehouseViewModel* viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("warehouse-page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("warehouse-scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFocusPolicy(Qt::NoFocus); // Tab goes from control to control, never to the frame
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);
    // Line cards of a long document are made as the operator scrolls towards them.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &WarehousePage::buildMoreLinesIfNear);
    // The range counts as well as the position: when the first cards do not reach far enough down,
    // the operator has nothing to scroll. New cards change the range in turn, so this runs again
    // after a batch and adds another while the end is still near.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, &WarehousePage::buildMoreLinesIfNear);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("warehouse-content"));
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(24, 20, 24, 24);
    column_->setSpacing(14);
    scroll_->setWidget(content);

    // The button callbacks capture this pointer instead of the page. It turns null when the page
    // is destroyed, so a late call does nothing.
    QPointer<WarehousePage> self(this);
    refresh_ = new IconButton(KitIcons::kRefresh, kRefreshTooltip, [self] {
        if (self && self->viewModel_) {
            runDetached("warehouse-refresh", self->viewModel_->initialize());
        }
    });
    refresh_->setObjectName(QStringLiteral("warehouse-refresh"));
    heading_ = new PageHeading(kTitle, kSubtitle, refresh_, content);
    column_->addWidget(heading_);

    // The message card, with the re-read of the open document.
    auto* messageBody = new QWidget;
    auto* messageColumn = new QVBoxLayout(messageBody);
    messageColumn->setContentsMargins(0, 0, 0, 0);
    messageColumn->setSpacing(10);
    messageText_ = detail::textLine(QString(), messageBody, 14, QFont::Medium, BrandColors::danger());
    messageText_->setObjectName(QStringLiteral("warehouse-message"));
    messageText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    messageColumn->addWidget(messageText_);
    messageReread_ = new ActionButton(ActionButtonSpec{.label = kRereadResult,
                                                       .onPressed =
                                                           [self] {
                                                               // The id is looked up at the press, not when the
                                                               // button is made, because this button outlives the
                                                               // documents shown. With no document open there is
                                                               // nothing to read again.
                                                               if (self && self->viewModel_ && self->viewModel_->detail()) {
                                                                   runDetached("warehouse-reread",
                                                                               self->viewModel_->open(
                                                                                   self->viewModel_->detail()->document.id));
                                                               }
                                                           },
                                                       .icon = KitIcons::kRefresh,
                                                       .style = ActionStyle::secondary});
    messageReread_->setObjectName(QStringLiteral("warehouse-message-reread"));
    auto* rereadRow = new QHBoxLayout;
    rereadRow->addWidget(messageReread_);
    rereadRow->addStretch(1);
    messageColumn->addLayout(rereadRow);
    messageCard_ = new Surface(messageBody, 14, BrandColors::dangerSoft().lighter(104), content);
    messageCard_->setObjectName(QStringLiteral("warehouse-message-card"));
    column_->addWidget(messageCard_);

    progress_ = new QProgressBar(content);
    progress_->setObjectName(QStringLiteral("warehouse-progress"));
    // An empty range turns the bar into a moving busy indicator, as the length of a load is not
    // known.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(4);
    column_->addWidget(progress_);

    chooserRow_ = new QWidget(content);
    auto* chooserLayout = new QHBoxLayout(chooserRow_);
    chooserLayout->setContentsMargins(0, 0, 0, 0);
    chooserLayout->setSpacing(12);
    auto* chooserLabel = detail::textLine(kChooserLabel, chooserRow_, 14, QFont::Bold, BrandColors::textPrimary());
    chooserLabel->setWordWrap(false);
    chooserLayout->addWidget(chooserLabel);
    chooser_ = new QComboBox(chooserRow_);
    chooser_->setObjectName(QStringLiteral("warehouse-chooser"));
    chooser_->setAccessibleName(kChooserLabel);
    chooser_->setFont(Brand::font(14));
    chooser_->setMinimumHeight(40);
    chooser_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    chooser_->setMinimumContentsLength(12);
    chooser_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    chooser_->setMaximumWidth(420);
    chooserLabel->setBuddy(chooser_);
    // activated comes from the operator's choice and not from setCurrentIndex(), so
    // refreshChooser() can move the selection without starting a load. The updatingChooser_ flag
    // covers the rebuild as well. A reason typed so far belonged to the warehouse being left, so
    // it goes before the new one is selected.
    connect(chooser_, &QComboBox::activated, this, [this](int index) {
        if (updatingChooser_ || !viewModel_ || index < 0) {
            return;
        }
        const QString id = chooser_->itemData(index).toString();
        clearReason();
        runDetached("warehouse-select", viewModel_->selectWarehouse(id));
    });
    chooserLayout->addWidget(chooser_, 1);
    chooserLayout->addStretch(0);
    column_->addWidget(chooserRow_);

    empty_ = new EmptyState(QString(), QString(), kScene, nullptr, content);
    empty_->setObjectName(QStringLiteral("warehouse-empty"));
    column_->addWidget(empty_);

    model_ = new WarehouseDocumentModel(this);
    tiles_ = new QListView(content);
    tiles_->setObjectName(QStringLiteral("warehouse-tiles"));
    tiles_->setModel(model_);
    tiles_->setItemDelegate(new detail::TileDelegate(tiles_));
    // Holds because sizeHint() gives every row the same height; a delegate with rows of varying
    // height would have to drop this.
    tiles_->setUniformItemSizes(true);
    tiles_->setFrameShape(QFrame::NoFrame);
    // The list never scrolls by itself: refresh() makes it as tall as its rows, and the page's
    // scroll area moves it with the rest of the content.
    tiles_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tiles_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without a selection the current index still follows the arrow keys, and that index is what
    // eventFilter() opens.
    tiles_->setSelectionMode(QAbstractItemView::NoSelection);
    tiles_->setMouseTracking(true);
    tiles_->viewport()->setAutoFillBackground(false);
    tiles_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    tiles_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(tiles_, &QListView::clicked, this, &WarehousePage::openDocument);
    tiles_->installEventFilter(this);
    column_->addWidget(tiles_);

    // The open document.
    detail_ = new QWidget(content);
    detail_->setObjectName(QStringLiteral("warehouse-detail"));
    detailColumn_ = new QVBoxLayout(detail_);
    detailColumn_->setContentsMargins(0, 0, 0, 0);
    detailColumn_->setSpacing(12);

    reasonBox_ = new QWidget(detail_);
    auto* reasonColumn = new QVBoxLayout(reasonBox_);
    reasonColumn->setContentsMargins(0, 4, 0, 0);
    reasonColumn->setSpacing(6);
    auto* reasonLabel = detail::textLine(kReasonLabel, reasonBox_, 14, QFont::Bold, BrandColors::textPrimary());
    reasonColumn->addWidget(reasonLabel);
    reason_ = new QPlainTextEdit(reasonBox_);
    reason_->setObjectName(QStringLiteral("warehouse-reason"));
    reason_->setAccessibleName(kReasonLabel);
    reason_->setPlaceholderText(kReasonHint);
    reason_->setFont(Brand::font(14));
    reason_->setTabChangesFocus(true);
    reason_->setFixedHeight(QFontMetrics(reason_->font()).lineSpacing() * 3 + 24);
    // Runs on each edit, typed, pasted or set by code, so the limit and the counter hold whichever
    // way the text came in.
    connect(reason_, &QPlainTextEdit::textChanged, this, &WarehousePage::limitReason);
    reasonColumn->addWidget(reason_);
    reasonCounter_ = detail::textLine(QStringLiteral("0 / %1").arg(kReasonMaxLength), reasonBox_, 12);
    reasonCounter_->setObjectName(QStringLiteral("warehouse-reason-counter"));
    reasonCounter_->setAlignment(Qt::AlignRight);
    reasonColumn->addWidget(reasonCounter_);

    buttonRow_ = new QWidget(detail_);
    buttonRow_->setObjectName(QStringLiteral("warehouse-buttons"));
    // The layout installs itself on buttonRow_. rebuildButtons() casts that row's layout to
    // FlowLayout unchecked, so another kind of layout here would break it.
    new FlowLayout(buttonRow_, 10, 10);
    // The reason box and the buttons come after whatever rebuildDetail() later inserts at position
    // 0, so the document's body always stands above them.
    detailColumn_->addWidget(reasonBox_);
    detailColumn_->addWidget(buttonRow_);
    column_->addWidget(detail_);
    column_->addStretch(1);

    if (viewModel_) {
        // Connected before the first task starts, so that a change it reports straight away is not
        // missed. The refresh() at the end then shows the state as it stands, whether or not a
        // signal has come.
        connect(viewModel_, &WarehouseViewModel::changed, this, &WarehousePage::refresh);
        runDetached("warehouse-initialize", viewModel_->initialize());
    }
    refresh();
}

WarehousePage::~WarehousePage() = default;

// Serves the mouse and the keyboard alike. A busy view model or an invalid index, such as the
// current index of an empty list, leaves the page as it is, with the typed reason kept. Otherwise
// the reason is dropped first, because it was written for another document.
void WarehousePage::openDocument(const QModelIndex& index) {
    if (!viewModel_ || viewModel_->busy() || !index.isValid()) {
        return;
    }
    clearReason();
    runDetached("warehouse-open", viewModel_->open(index.data(WarehouseDocumentModel::idRole).toString()));
}

// Lets the keyboard open the current tile. The filter sits on tiles_ alone and passes on whatever
// it does not handle.
bool WarehousePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tiles_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        // Enter on the number pad carries KeypadModifier, so that bit is masked out before the
        // test. Ctrl+Enter or Shift+Space still fails it and goes on to the list.
        if (opens && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Repeats of a held key are swallowed without opening anything, so one long press
            // opens one document. Returning true for them too keeps the list from acting on the
            // key itself.
            if (!key->isAutoRepeat()) {
                openDocument(tiles_->currentIndex());
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool WarehousePage::focusNextPrevChild(bool next) {
    // The order is worked out at each Tab press, before the focus moves, because cards and buttons
    // are deleted and made anew while the page is open and an order set once would go stale.
    orderTabsAlongLayouts(this);
    return QWidget::focusNextPrevChild(next);
}

void WarehousePage::clearReason() {
    // Clearing the text emits textChanged, so limitReason() also sets the counter back to 0.
    reason_->clear();
}

// Cuts the reason to the limit and updates the counter. The length counts UTF-16 units, as QString
// does, so a character outside the basic plane takes two. With a limit of 5, pasting "abcdefg"
// leaves "abcde" and the counter shows 5 / 5.
void WarehousePage::limitReason() {
    QString text = reason_->toPlainText();
    if (text.size() > kReasonMaxLength) {
        text.truncate(kReasonMaxLength);
        // setPlainText() would emit textChanged and enter this method again. With the signal held
        // back, the counter is set once, at the end.
        const QSignalBlocker blocker(reason_);
        reason_->setPlainText(text);
        // setPlainText() puts the cursor at the start; without this move, the next key typed would
        // land before the text.
        QTextCursor cursor = reason_->textCursor();
        cursor.movePosition(QTextCursor::End);
        reason_->setTextCursor(cursor);
    }
    reasonCounter_->setText(QStringLiteral("%1 / %2").arg(text.size()).arg(kReasonMaxLength));
}

// Brings the chooser in line with the catalog. The entries are compared by number, id and name, in
// order, and rebuilt when one differs; an unchanged catalog leaves them alone, so the frequent
// calls from refresh() do not disturb a list the operator has open. Without a catalog the chooser
// ends up empty.
void WarehousePage::refreshChooser() {
    const WarehouseViewModel* vm = viewModel_;
    const QList<WarehouseIdentity> warehouses = vm && vm->catalog() ? vm->catalog()->warehouses : QList<WarehouseIdentity>();
    bool same = chooser_->count() == warehouses.size();
    for (int i = 0; same && i < warehouses.size(); ++i) {
        same = chooser_->itemData(i).toString() == warehouses[i].warehouseId && chooser_->itemText(i) == warehouses[i].name;
    }
    updatingChooser_ = true;
    if (!same) {
        chooser_->clear();
        for (const WarehouseIdentity& warehouse : warehouses) {
            // The id travels as the entry's user data. The activated handler and findData() below
            // both read it from there, so two warehouses of the same name stay distinct.
            chooser_->addItem(warehouse.name, warehouse.warehouseId);
            // The box has a limited width and may cut a long name; the tooltip gives it in full.
            chooser_->setItemData(chooser_->count() - 1, warehouse.name, Qt::ToolTipRole);
        }
    }
    const std::optional<QString> selected = vm ? vm->selectedWarehouseId() : std::nullopt;
    // The selection is set even when the entries are unchanged, as the view model may have moved
    // on or refused the operator's choice. No selected warehouse, or one not in the catalog, gives
    // -1, which shows no entry.
    chooser_->setCurrentIndex(selected ? chooser_->findData(*selected) : -1);
    updatingChooser_ = false;
}

// Brings the whole page in line with the view model and can be run at any time, as a second run
// without a change alters nothing. The order matters: focus is noted before anything is hidden or
// greyed, the reason is settled before the buttons are rebuilt, and the focus moves last, when its
// target exists and is enabled.
void WarehousePage::refresh() {
    WarehouseViewModel* vm = viewModel_;
    if (!vm || vm->disposed()) {
        return;
    }
    const bool busy = vm->busy();
    const bool loading = vm->loading();
    const bool locked = vm->needsReread();
    const WarehouseDetailPtr open = vm->detail();
    const std::optional<WarehouseCatalog>& catalog = vm->catalog();
    const bool hasWarehouses = catalog && !catalog->warehouses.isEmpty();

    // While a failed write waits for a re-read, the way to other data is closed here and at the
    // chooser below. The re-read buttons depend on busy alone, so they stay open as the way out.
    refresh_->setEnabled(!loading && !busy && !locked);

    messageCard_->setVisible(vm->message().has_value());
    messageText_->setText(vm->message().value_or(QString()));
    messageReread_->setVisible(open != nullptr);
    messageReread_->setEnabled(!busy);

    progress_->setVisible(loading);

    refreshChooser();
    chooserRow_->setVisible(hasWarehouses);
    chooser_->setEnabled(!busy && !locked);

    std::optional<std::pair<QString, QString>> emptyText;
    // While loading, or before a catalog has arrived, no empty text is shown, since the page
    // cannot yet tell whether anything is missing. After that the first case that fits wins: no
    // warehouses, none chosen, or a chosen one without documents. An open document rules out the
    // last two.
    if (!loading && catalog) {
        if (!hasWarehouses) {
            emptyText = std::pair{kNoWarehouseTitle, kNoWarehouseText};
        } else if (!vm->selectedWarehouseId() && !open) {
            emptyText = std::pair{kChooseTitle, kChooseText};
        } else if (vm->selectedWarehouseId() && vm->documents()->isEmpty() && !open) {
            emptyText = std::pair{kNoDocumentsTitle, kNoDocumentsText};
        }
    }
    empty_->setVisible(emptyText.has_value());
    if (emptyText) {
        empty_->setTitle(emptyText->first);
        empty_->setText(emptyText->second);
    }

    // The keyboard goes on where the operator goes: from the tile into the document it opened,
    // from the document back to the list. A control this update greys or builds again is the
    // page's focus scope's to follow.
    QWidget* focused = QApplication::focusWidget();
    // Noted before the updates below, because Qt takes the focus away from a widget that is
    // disabled or hidden, and afterwards there would be no telling where the operator was.
    const bool inTiles = focused == tiles_;
    const bool inDetail = focused && detail_->isAncestorOf(focused);

    // A new list keeps the tile that Enter would open: the same document, else the first.
    const QString currentId = tiles_->currentIndex().data(WarehouseDocumentModel::idRole).toString();
    model_->setDocuments(vm->documents());
    // The index is invalid after a reset, or when nothing was current before. If B was current in
    // A, B, C and the new list is C, B, the search from row 0 finds B in row 1; if B is gone, row
    // 0 is taken. An empty id means there was no earlier tile to look for.
    if (!tiles_->currentIndex().isValid() && model_->rowCount() > 0) {
        const QModelIndexList same = model_->match(model_->index(0, 0), WarehouseDocumentModel::idRole, currentId, 1,
                                                   Qt::MatchExactly);
        tiles_->setCurrentIndex(same.isEmpty() || currentId.isEmpty() ? model_->index(0, 0) : same.first());
    }
    tiles_->setEnabled(!busy);
    // Three documents give 3 × 92 = 276, which fits every row and leaves the inner list nothing to
    // scroll.
    tiles_->setFixedHeight(model_->rowCount() * (detail::kTileHeight + detail::kTileGap));

    // A write that went through: the next step gets a reason of its own. A failed one keeps the
    // reason, which its repeat must send unchanged.
    if (wasBusy_ && !busy && !locked) {
        clearReason();
    }
    // Keeps the busy state for the next call, so the clearing above happens once, on the step from
    // busy to idle. A refresh while idle leaves alone what the operator is typing.
    wasBusy_ = busy;
    // Its outcome unknown, a failed write is settled by reading the document again. Read at
    // another version, the document has moved on (the write went through, or another did): the
    // reason was for a step now behind it and goes as after a reply, or it would stand beside the
    // next step's buttons. At the same version it stays, for the repeat to send unchanged.
    if (locked && open && !lockedOn_) {
        // The document is recorded once per lock, so lockedOn_ keeps the version the write was
        // aimed at even if refresh() runs again before the lock ends.
        lockedOn_ = open->document;
    } else if (!locked && lockedOn_) {
        // Locked on version 4 and read back as 4, the reason stays; read back as 5, it goes. It
        // also goes when the document is closed or another one is open.
        if (!open || open->document.id != lockedOn_->id || open->document.version != lockedOn_->version) {
            clearReason();
        }
        lockedOn_.reset();
    }

    detail_->setVisible(open != nullptr);
    // The pointers are compared, not the contents: a detail read again arrives as a new object and
    // rebuilds the body, while refreshes on the same object keep the cards made so far.
    // shownDetail_ must be set first, as rebuildDetail() builds from it.
    if (open != shownDetail_) {
        shownDetail_ = open;
        rebuildDetail();
    }
    const QStringList capabilities = catalog ? catalog->capabilities : QStringList();
    // Capabilities can change while the same document stays open, and they decide which buttons
    // exist. The body above does not depend on them, so the buttons alone are made again.
    if (open && (capabilities != shownCapabilities_ || actionButtons_.isEmpty())) {
        shownCapabilities_ = capabilities;
        rebuildButtons();
    }
    // Has to follow the rebuilding, since new buttons do not yet know whether the view model is
    // busy or locked.
    refreshDetailState();
    // Tiles and document take turns: the list gives way while a document is open and comes back
    // when it closes, unless it has no rows.
    tiles_->setVisible(!open && model_->rowCount() > 0);

    if (inTiles && open) {
        // The first scan button is where the work starts. A document without scan buttons, such as
        // one whose next action is dispatch, gives the focus to the re-read button in the header.
        QWidget* first = scanButtons_.isEmpty() ? static_cast<QWidget*>(headerReread_) : scanButtons_.first().second;
        if (first && first->isEnabled()) {
            first->setFocus(Qt::OtherFocusReason);
        }
    } else if (inDetail && !open && tiles_->isVisible() && tiles_->isEnabled()) {
        tiles_->setFocus(Qt::OtherFocusReason);
    }
}

// Replaces the body of the open document: header card and line cards. The reason box and the
// button row lie outside detailBody_, so the typed reason and its cursor survive a rebuild.
// Without a document the old body and the buttons are removed and nothing is put in their place.
void WarehousePage::rebuildDetail() {
    // Deleting the body deletes its children too, among them the re-read button, the scan buttons
    // and the layout of the line cards. The members that point to them are reset at once, before
    // anything can use them.
    delete detailBody_;
    detailBody_ = nullptr;
    linesColumn_ = nullptr;
    builtLines_ = 0;
    headerReread_ = nullptr;
    scanButtons_.clear();
    if (!shownDetail_) {
        rebuildButtons();
        return;
    }
    const WarehouseDetail& open = *shownDetail_;
    const WarehouseDocument& document = open.document;
    detailBody_ = new QWidget(detail_);
    auto* body = new QVBoxLayout(detailBody_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);

    auto* header = new QWidget;
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(6);
    auto* title = detail::textLine(document.title() + QStringLiteral(" · ") + document.stateLabel(), header, 20,
                                   QFont::Bold, BrandColors::textPrimary());
    title->setObjectName(QStringLiteral("warehouse-detail-title"));
    headerColumn->addWidget(title);
    auto* id = detail::textLine(document.id, header, 13);
    id->setObjectName(QStringLiteral("warehouse-detail-id"));
    id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    headerColumn->addWidget(id);
    auto* reason = detail::textLine(document.reason, header, 14, QFont::Normal, BrandColors::textPrimary());
    reason->setObjectName(QStringLiteral("warehouse-detail-reason"));
    headerColumn->addWidget(reason);
    QPointer<WarehousePage> self(this);
    // A copy for the callback: document is a reference into the detail, which a later read can
    // replace while the button's callback still needs the id.
    const QString documentId = document.id;
    headerReread_ = new ActionButton(ActionButtonSpec{.label = kReread,
                                                      .onPressed =
                                                          [self, documentId] {
                                                              if (self && self->viewModel_) {
                                                                  runDetached("warehouse-reread",
                                                                              self->viewModel_->open(documentId));
                                                              }
                                                          },
                                                      .icon = KitIcons::kRefresh,
                                                      .style = ActionStyle::neutral});
    headerReread_->setObjectName(QStringLiteral("warehouse-header-reread"));
    auto* rereadRow = new QHBoxLayout;
    rereadRow->addWidget(headerReread_);
    rereadRow->addStretch(1);
    headerColumn->addLayout(rereadRow);
    auto* headerCard = new Surface(header, 18);
    headerCard->setObjectName(QStringLiteral("warehouse-detail-header"));
    body->addWidget(headerCard);

    linesColumn_ = new QVBoxLayout;
    linesColumn_->setContentsMargins(0, 0, 0, 0);
    linesColumn_->setSpacing(12);
    body->addLayout(linesColumn_);
    builtLines_ = 0;
    // Makes the first batch; buildMoreLinesIfNear() adds the rest, so a long document opens
    // without waiting for every card.
    buildLines(kFirstLines);
    detailColumn_->insertWidget(0, detailBody_);
    rebuildButtons();
}

// Appends cards for up to count further lines, going on from builtLines_. With 25 lines, 20 of
// them built and a count of 10, it makes cards 20 to 24 and sets builtLines_ to 25. Cards already
// there are untouched, so the scroll position and focus hold.
void WarehousePage::buildLines(int count) {
    if (!shownDetail_ || !linesColumn_) {
        return;
    }
    const WarehouseDetail& open = *shownDetail_;
    const std::optional<QString> next = open.document.nextAction();
    // Dispatch is confirmed as a whole and needs no scan, and a document with no next action has
    // nothing left to scan for; in both cases the cards come without a button.
    const bool scanning = next && *next != WarehouseAction::kDispatch;
    QPointer<WarehousePage> self(this);
    const qsizetype end = qMin(open.lines.size(), qsizetype(builtLines_) + count);
    for (qsizetype index = builtLines_; index < end; ++index) {
        const WarehouseLine& line = open.lines[index];
        auto* card = new QWidget;
        auto* lineColumn = new QVBoxLayout(card);
        lineColumn->setContentsMargins(0, 0, 0, 0);
        lineColumn->setSpacing(4);
        lineColumn->addWidget(detail::textLine(line.productName, card, 15, QFont::Bold, BrandColors::textPrimary()));
        lineColumn->addWidget(detail::textLine(
            QStringLiteral("货位 ") + line.binCode + QStringLiteral("   批次 ") + line.batchNo, card));
        // Optional values get a line of their own when present; a missing expiry date, in
        // contrast, is spelled out with kNoExpiry.
        if (line.targetBinCode) {
            lineColumn->addWidget(detail::textLine(QStringLiteral("目标货位 ") + *line.targetBinCode, card));
        }
        lineColumn->addWidget(detail::textLine(QStringLiteral("数量 ") + line.quantity + QStringLiteral("   效期 ") +
                                                   line.expiryDate.value_or(kNoExpiry),
                                               card));
        if (line.actualQuantity) {
            lineColumn->addWidget(detail::textLine(QStringLiteral("实盘 ") + *line.actualQuantity, card));
        }
        if (scanning) {
            const QString lineId = line.id;
            auto* scan = new ActionButton(ActionButtonSpec{.label = kScanLine,
                                                           .onPressed =
                                                               [self, lineId] {
                                                                   if (self) {
                                                                       runDetached("warehouse-scan", self->scanLine(lineId));
                                                                   }
                                                               },
                                                           .icon = KitIcons::kQrCodeScanner,
                                                           .style = ActionStyle::secondary});
            scan->setObjectName(QStringLiteral("warehouse-scan-") + line.id);
            auto* scanRow = new QHBoxLayout;
            scanRow->setContentsMargins(0, 6, 0, 0);
            scanRow->addWidget(scan);
            scanRow->addStretch(1);
            lineColumn->addLayout(scanRow);
            // The pair ties the button to its line, so refreshDetailState() can ask whether that
            // line has been scanned. Being in line order, the first entry is also the one
            // refresh() gives the focus to.
            scanButtons_.append({line.id, scan});
        }
        auto* lineCard = new Surface(card, 16);
        lineCard->setObjectName(QStringLiteral("warehouse-line-") + line.id);
        linesColumn_->addWidget(lineCard);
    }
    builtLines_ = int(end);
}

// Adds one batch when less than about two pages are left below. With a page step of 600 and a
// maximum of 3000, it acts from position 1800 on, as 1800 + 1200 reaches 3000. Once every line has
// its card it returns at once, which also ends the calls that new cards set off through
// rangeChanged.
void WarehousePage::buildMoreLinesIfNear() {
    if (!shownDetail_ || builtLines_ >= shownDetail_->lines.size()) {
        return;
    }
    const QScrollBar* bar = scroll_->verticalScrollBar();
    if (bar->value() + 2 * bar->pageStep() >= bar->maximum()) {
        buildLines(kMoreLines);
        // The new scan buttons still need their label and enabled state; without this they could
        // be pressed while the view model is busy.
        refreshDetailState();
    }
}

// Makes the action buttons afresh from the document's state, its tasks and the operator's
// capabilities. It runs for a new detail and for changed capabilities. The new buttons are not yet
// matched to the busy state; refreshDetailState() does that afterwards.
void WarehousePage::rebuildButtons() {
    auto* flow = static_cast<FlowLayout*>(buttonRow_->layout());
    // Deleting a widget also takes it out of its layout, so the flow needs no clearing of its own.
    // nextAction_ points into this list and is reset together with it.
    for (ActionButton* button : std::as_const(actionButtons_)) {
        delete button;
    }
    actionButtons_.clear();
    nextAction_ = nullptr;
    WarehouseViewModel* vm = viewModel_;
    if (!vm || !shownDetail_) {
        return;
    }
    QPointer<WarehousePage> self(this);
    // Every action here moves stock or decides on it, but the way back to the list.
    auto add = [&](ActionButton* button, const QString& name) {
        button->setObjectName(name);
        setDecides(button, name != QStringLiteral("warehouse-back"));
        flow->addWidget(button);
        actionButtons_.append(button);
        return button;
    };
    const WarehouseDocument& document = shownDetail_->document;
    const std::optional<QString> next = document.nextAction();
    // Two conditions: the document has a next step, and the operator holds the capability for it.
    // Otherwise there is no such button and nextAction_ stays null, which refreshDetailState()
    // allows for.
    if (next && vm->allowed(WarehouseViewModel::capabilityFor(*next))) {
        nextAction_ = add(new ActionButton(actionLabel(*next),
                                           [self] {
                                               if (self && self->viewModel_) {
                                                   // The reason is read at the press, so the text as it
                                                   // stands then is sent. No action is named here,
                                                   // unlike in the exception button below.
                                                   runDetached("warehouse-execute",
                                                               self->viewModel_->execute(self->reason_->toPlainText()));
                                               }
                                           }),
                          QStringLiteral("warehouse-next-action"));
    }
    if (vm->allowed(WarehouseCapability::kApprove)) {
        for (const WarehouseTask& task : shownDetail_->tasks) {
            const QString taskId = task.id;
            // Each task gets its own pair, approve before reject, so two tasks give four buttons.
            // The task's id is part of the object names, which keeps the pairs apart, and is
            // copied into the callback, which may run after the detail has been replaced.
            for (const bool approve : {true, false}) {
                add(new ActionButton(approve ? kApprove : kReject,
                                     [self, taskId, approve] {
                                         if (self && self->viewModel_) {
                                             runDetached("warehouse-decide",
                                                         self->viewModel_->decide(taskId, approve,
                                                                                  self->reason_->toPlainText()));
                                         }
                                     },
                                     approve ? ActionStyle::primary : ActionStyle::danger),
                    (approve ? QStringLiteral("warehouse-approve-") : QStringLiteral("warehouse-reject-")) + taskId);
            }
        }
    }
    const QString& state = document.state;
    // A document that is completed, canceled or rejected has come to its end, so no exception can
    // be reported on it.
    if (vm->allowed(WarehouseCapability::kOperate) && state != WarehouseState::kCompleted &&
        state != WarehouseState::kCanceled && state != WarehouseState::kRejected) {
        add(new ActionButton(kException,
                             [self] {
                                 if (self && self->viewModel_) {
                                     runDetached("warehouse-exception",
                                                 self->viewModel_->execute(self->reason_->toPlainText(),
                                                                           WarehouseAction::kException));
                                 }
                             },
                             ActionStyle::neutral),
            QStringLiteral("warehouse-exception"));
    }
    // Added for every open document, whatever the capabilities, so an operator who may do nothing
    // else can still leave. It also keeps actionButtons_ from being empty, which refresh() takes
    // as a sign that the buttons have yet to be made.
    add(new ActionButton(kBackToList,
                         [self] {
                             if (self && self->viewModel_) {
                                 self->clearReason();
                                 runDetached("warehouse-close", self->viewModel_->closeDetail());
                             }
                         },
                         ActionStyle::neutral),
        QStringLiteral("warehouse-back"));
}

// Adjusts the widgets of the open document without making any anew, so it is cheap enough for
// every refresh and keeps the focus where it is. It must run after rebuildDetail(),
// rebuildButtons() and buildLines(), whose new buttons get their state here.
void WarehousePage::refreshDetailState() {
    WarehouseViewModel* vm = viewModel_;
    if (!vm || !shownDetail_) {
        return;
    }
    const bool busy = vm->busy();
    const bool open = !busy && !vm->needsReread();
    if (headerReread_) {
        // Depends on busy alone: when a re-read is needed, this button has to work while the rest
        // is locked.
        headerReread_->setEnabled(!busy);
    }
    for (const auto& [lineId, button] : std::as_const(scanButtons_)) {
        const QString& label = vm->scanned(lineId) ? kRescanLine : kScanLine;
        // The label is set when it really differs, which spares a long document needless layout
        // work on each change.
        if (button->spec().label != label) {
            button->setLabel(label);
        }
        button->setEnabled(open);
    }
    reason_->setEnabled(open);
    if (nextAction_ && nextAction_->isLoading() != busy) {
        nextAction_->setLoading(busy); // before the enabling below, which it would undo
    }
    // The way back to the list is among these, so while a re-read is due the operator stays with
    // the document until its state is known.
    for (ActionButton* button : std::as_const(actionButtons_)) {
        button->setEnabled(open);
    }
}

// Tells whether a scan begun on a document may go on after a wait. The detail must be the very
// object the scan began with: a re-read in the meantime replaces it, even at the same version, and
// the scan is then dropped. So is one whose page has been hidden.
bool WarehousePage::scanStillValid(const WarehouseDetailPtr& started) const {
    return isVisible() && viewModel_ && !viewModel_->disposed() && viewModel_->detail() == started;
}

// Collects the evidence for one line in four dialogs: bin, product, batch and quantity. Nothing
// reaches the view model before the last is answered, so cancelling at any step leaves no partial
// record. The id is taken by value, because a reference could dangle once the coroutine is
// suspended.
QCoro::Task<void> WarehousePage::scanLine(QString lineId) {
    QPointer<WarehousePage> self(this);
    if (!viewModel_ || !viewModel_->detail()) {
        co_return;
    }
    const WarehouseDetailPtr started = viewModel_->detail();
    const WarehouseLine* found = nullptr;
    for (const WarehouseLine& candidate : started->lines) {
        if (candidate.id == lineId) {
            found = &candidate;
            break;
        }
    }
    if (!found) {
        co_return;
    }
    // The line is copied into the coroutine's frame, so its ids remain at hand across the waits,
    // whatever happens to the detail meanwhile.
    const WarehouseLine line = *found;
    // A move is proved at the bin the goods go to, so its prompt asks for the target bin; other
    // documents ask for the line's bin.
    const QString binTitle = started->document.type == kWarehouseMoveType ? kScanTargetBin : kScanBin;

    QCoro::Task<std::optional<QString>> asking = scanInput(this, ScanPurpose::warehouseBin, binTitle);
    const std::optional<QString> bin = co_await std::move(asking);
    // The same check follows every wait, and its order counts: first whether there is an answer,
    // then whether the page still exists, and then what the page says. From here on the page is
    // reached through self, as the dialog may have outlived it.
    if (!bin || !self || !self->scanStillValid(started)) {
        co_return;
    }
    QCoro::Task<std::optional<QString>> askingProduct = scanInput(self, ScanPurpose::warehouseProduct, kScanProduct);
    const std::optional<QString> barcode = co_await std::move(askingProduct);
    if (!barcode || !self || !self->scanStillValid(started)) {
        co_return;
    }
    QCoro::Task<std::optional<QString>> askingBatch = scanInput(self, ScanPurpose::warehouseBatch, kScanBatch);
    const std::optional<QString> batch = co_await std::move(askingBatch);
    if (!batch || !self || !self->scanStillValid(started)) {
        co_return;
    }
    QCoro::Task<std::optional<QString>> counting = self->askQuantity();
    const std::optional<QString> quantity = co_await std::move(counting);
    if (!quantity || !self || !self->scanStillValid(started)) {
        co_return;
    }
    // The scanned values go on as they were read, next to the ids of the line and its product;
    // nothing here compares them with what the line expects.
    self->viewModel_->evidence(WarehouseScan{line.id, *bin, line.productId, *barcode, *batch, *quantity});
}

// Asks for the quantity in a sheet and returns it as trimmed text, or nullopt when the sheet is
// dismissed. It stays text throughout, so no digits are lost to a conversion. A refused entry
// keeps the sheet open for another try.
QCoro::Task<std::optional<QString>> WarehousePage::askQuantity() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("warehouse-quantity"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* label = detail::textLine(kQuantityLabel, content, 14, QFont::Bold, BrandColors::textPrimary());
    column->addWidget(label);
    auto* field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("warehouse-quantity-field"));
    field->setAccessibleName(kQuantityLabel);
    field->setPlaceholderText(kQuantityHint);
    field->setFont(Brand::font(16));
    field->setMinimumHeight(44);
    // Digits and a decimal point on an on-screen keyboard. It takes a count, never a scan; what
    // cannot be a count stays here with the reason, and the view model judges the rest.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    markQuantityField(field);
    label->setBuddy(field);
    column->addWidget(field);
    auto* refused = detail::textLine(QString(), content, 13, QFont::Normal, BrandColors::danger());
    refused->setObjectName(QStringLiteral("warehouse-quantity-refused"));
    refused->setWordWrap(true);
    refused->hide();
    column->addWidget(refused);

    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    QPointer<QLineEdit> input(field);
    auto* back = new ActionButton(ActionButtonSpec{.label = kQuantityBack,
                                                   .onPressed =
                                                       [footer] {
                                                           if (Sheet* sheet = Sheet::containing(footer)) {
                                                               sheet->dismiss();
                                                           }
                                                       },
                                                   .style = ActionStyle::neutral,
                                                   .expand = true});
    back->setObjectName(QStringLiteral("warehouse-quantity-back"));
    QPointer<QLabel> refusal(refused);
    // Shared by the confirm button and the Enter key in the field. It may be called while the
    // sheet is going away, so field and message are held through pointers that turn null with
    // them.
    auto confirm = [footer, input, refusal] {
        if (!input) {
            return;
        }
        const QString count = input->text().trimmed();
        // Anchored, so the whole entry has to fit: "12" and "12.5" pass, while an empty field,
        // ".5", "-3" and "1.1234567" with its seven decimals are refused. Zero passes this test.
        // The pattern is static and is compiled once.
        static const QRegularExpression kCount(QRegularExpression::anchoredPattern(
            QStringLiteral("\\d{1,%1}(?:\\.\\d{1,6})?").arg(kQuantityMaxDigits)));
        if (!kCount.match(count).hasMatch()) {
            if (refusal) {
                refusal->setText(kQuantityRefused);
                refusal->show();
            }
            return;
        }
        // Closes the sheet with the count as its result, which ends the wait below.
        closeSheet(footer, count);
    };
    auto* ok = new ActionButton(
        ActionButtonSpec{.label = kQuantityConfirm, .onPressed = confirm, .style = ActionStyle::primary, .expand = true});
    ok->setObjectName(QStringLiteral("warehouse-quantity-confirm"));
    ok->setDefault(true);
    connect(field, &QLineEdit::returnPressed, footer, confirm);
    row->addWidget(back);
    row->addWidget(ok);

    // The sheet opens with this call, before the wait begins. That leaves room to set the Enter
    // guard on content that is already in the sheet; after the co_await it would come too late.
    QCoro::Task<std::optional<QVariant>> showing = sheetDialog(this, content, kQuantityTitle, footer);
    // The count becomes stock evidence: the Enter that ended the batch scan (a scanner may send
    // two) must not confirm an empty quantity.
    guardSheetEnter(content);
    const std::optional<QVariant> result = co_await std::move(showing);
    // A sheet closed without a count gives no value, which scanLine() takes as a cancelled scan.
    if (!result) {
        co_return std::nullopt;
    }
    co_return result->toString();
}
