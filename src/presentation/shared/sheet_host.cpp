#include "presentation/shared/sheet_host.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/focus_scope.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/kit/note.h"
#include "presentation/shared/kit/window_clock.h"
#include "presentation/shared/kit/sheet_focus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

const QString Sheet::kCloseTooltip = QStringLiteral("关闭");

namespace {

std::function<qint64()>& steadyClock() {
    static std::function<qint64()> clock;
    return clock;
}

// The white rounded card of a sheet.
class SheetCard : public QWidget {
public:
    explicit SheetCard(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("sheet-card")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Brand::tint(KitColors::shadow(), 0.08), 1));
        painter.setBrush(BrandColors::surface());
        if (property("bottomSheet").toBool()) {
            // Square along the window's bottom edge, with a grip on the top edge.
            painter.drawRoundedRect(box.adjusted(0, 0, 0, Sheet::kRadius), Sheet::kRadius, Sheet::kRadius);
            painter.setPen(Qt::NoPen);
            painter.setBrush(KitColors::borderStrong());
            painter.drawRoundedRect(QRectF(width() / 2.0 - 20, 8, 40, 5), 2.5, 2.5);
        } else {
            painter.drawRoundedRect(box, Sheet::kRadius, Sheet::kRadius);
        }
    }
};

// Every sheet host there is, for the keys and scans that ask which one covers a widget.
QList<SheetHost*>& allHosts() {
    static QList<SheetHost*> hosts;
    return hosts;
}

// The control the focus goes back to when a sheet opened now closes: the focused one, or, while
// the focus waits on a page's scope (or a sheet's) for a control greyed by the request that readied
// this sheet, that control: the scope itself shows nothing and acts on no key.
QWidget* focusToGiveBack() {
    QWidget* focused = QApplication::focusWidget();
    if (auto* scope = qobject_cast<FocusScope*>(focused); scope && scope->holds()) {
        return scope->waitsFor();
    }
    return focused;
}

int heightAt(QWidget* widget, int width) {
    if (widget->hasHeightForWidth()) {
        const int height = widget->heightForWidth(width);
        if (height >= 0) {
            return height;
        }
    }
    return widget->sizeHint().height();
}

} // namespace

// ---------------------------------------------------------------------------------------------

Sheet::Sheet(SheetHost* host, QWidget* page, QWidget* content, const QString& title, QWidget* footer)
    : FocusScope(host), host_(host), page_(page), title_(title), content_(content), footer_(footer) {
    setObjectName(QStringLiteral("sheet"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);

    card_ = new SheetCard(this);
    auto* cardLayout = new QVBoxLayout(card_);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);

    titleRow_ = new QWidget(card_);
    auto* titleLayout = new QHBoxLayout(titleRow_);
    titleLayout->setContentsMargins(24, 10, 12, 10);
    titleLayout->setSpacing(8);
    auto* titleLabel = Brand::label(title, 17, QFont::Bold, BrandColors::textPrimary(), titleRow_);
    titleLabel->setObjectName(QStringLiteral("sheet-title"));
    titleLabel->setWordWrap(true);
    titleLayout->addWidget(titleLabel, 1);
    close_ = new IconButton(KitIcons::kClose, kCloseTooltip, [this] { dismiss(); }, titleRow_);
    close_->setObjectName(QStringLiteral("sheet-close"));
    titleLayout->addWidget(close_, 0, Qt::AlignTop);
    cardLayout->addWidget(titleRow_);
    titleDivider_ = new Divider({}, card_);
    cardLayout->addWidget(titleDivider_);

    scroll_ = new QScrollArea(card_);
    scroll_->setObjectName(QStringLiteral("sheet-scroll"));
    scroll_->setFocusPolicy(Qt::NoFocus); // Tab goes from control to control, never to the frame
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    contentBox_ = new QWidget;
    contentBox_->setAutoFillBackground(false);
    auto* contentLayout = new QVBoxLayout(contentBox_);
    contentLayout->setContentsMargins(24, 18, 16, 22);
    contentLayout->setSpacing(0);
    if (content_) {
        contentLayout->addWidget(content_);
    }
    scroll_->setWidget(contentBox_);
    contentBox_->setAutoFillBackground(false); // setWidget turns it on; the card shows through
    cardLayout->addWidget(scroll_, 1);
    contentBox_->installEventFilter(this);

    if (footer_) {
        cardLayout->addWidget(new Divider({}, card_));
        footerBox_ = new QWidget(card_);
        auto* footerLayout = new QVBoxLayout(footerBox_);
        footerLayout->setContentsMargins(24, 14, 24, 18);
        footerLayout->addWidget(footer_);
        cardLayout->addWidget(footerBox_);
        footerBox_->installEventFilter(this);
    }

    if (page) {
        // The page is being destroyed (its widgets already gone, maybe its parents' too): end
        // without a look outside the sheet.
        connect(page, &QObject::destroyed, this, [this] { finish(std::nullopt, Ending::abandoned); });
    }
}

Sheet::~Sheet() {
    if (!closed_) {
        closed_ = true;
        result_.resolve(std::nullopt);
        if (host_) {
            host_->remove(this);
        }
    }
}

QAbstractButton* Sheet::closeButton() const {
    return close_;
}

void Sheet::closeWith(const QVariant& value) {
    finish(value);
}

void Sheet::dismiss() {
    finish(std::nullopt);
}

void Sheet::finish(std::optional<QVariant> value, Ending ending) {
    if (closed_) {
        return;
    }
    closed_ = true;
    const bool awaited = result_.waiterCount() > 0;
    result_.resolve(std::move(value));
    if (ending == Ending::abandoned) {
        // No focus is left in the sheet: hidden with it, Qt would move it on through the window.
        QWidget* focused = QApplication::focusWidget();
        if (focused && (focused == this || isAncestorOf(focused))) {
            focused->clearFocus();
        }
    }
    hide();
    if (host_) {
        host_->remove(this);
    }
    if (ending == Ending::closed && awaited && host_ && !host_->hasSheets()) {
        // The opener resumes from the event loop and may open its next sheet then: the focus goes
        // back once it has.
        host_->parkFocusForOpener(previousFocus_, page_);
    } else if (ending == Ending::closed && previousFocus_ && previousFocus_->isVisible() && previousFocus_->isEnabled() &&
        !SheetHost::isSheetOpen(previousFocus_)) {
        previousFocus_->setFocus(Qt::OtherFocusReason);
    } else if (ending == Ending::closed && page_ && !SheetHost::isSheetOpen(page_)) {
        // The control that opened it is greyed for the request it started, hidden or gone: the
        // page's scope keeps the focus until it comes back or another control can take it.
        if (FocusScope* scope = FocusScope::of(page_)) {
            scope->holdAfterSheet(previousFocus_);
        }
    }
    emit closed();
    deleteLater();
}

bool Sheet::belongsTo(const QWidget* owner) const {
    const QWidget* page = page_.data();
    return page && owner && (page == owner || owner->isAncestorOf(page));
}

Sheet* Sheet::containing(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* sheet = qobject_cast<Sheet*>(w)) {
            return sheet->closed_ ? nullptr : sheet;
        }
    }
    return nullptr;
}

void Sheet::setMaxWidth(int width) {
    maxWidth_ = qMax(0, width);
    layoutCard();
}

void Sheet::setCloseToolTip(const QString& toolTip) {
    close_->setToolTip(toolTip);
    close_->setAccessibleName(toolTip);
}

void Sheet::setAnchor(Anchor anchor) {
    anchor_ = anchor;
    const bool bottom = anchor == Anchor::bottom;
    card_->setProperty("bottomSheet", bottom);
    titleRow_->setVisible(!bottom);
    titleDivider_->setVisible(!bottom);
    if (bottom) {
        contentBox_->layout()->setContentsMargins(20, kDragEdge, 12, 16);
        for (QWidget* edge : {static_cast<QWidget*>(card_), scroll_->viewport(), contentBox_}) {
            edge->installEventFilter(this);
        }
    }
    layoutCard();
}

void Sheet::setKeepsTop(bool keepsTop) {
    keepsTop_ = keepsTop;
}

void Sheet::layoutCard() {
    if (layingOut_) {
        return;
    }
    layingOut_ = true;
    if (anchor_ == Anchor::bottom) {
        const int width = qMax(0, qMin(maxWidth_, this->width()));
        const int maxHeight = qMax(0, qFloor(height() * kMaxHeightShare));
        const int scrollBarWidth = scroll_->verticalScrollBar()->sizeHint().width();
        int natural = heightAt(contentBox_, qMax(0, width - scrollBarWidth));
        if (footerBox_) {
            natural += 1 + heightAt(footerBox_, width);
        }
        const int cardHeight = qMin(maxHeight, natural);
        card_->setGeometry((this->width() - width) / 2, height() - cardHeight, width, cardHeight);
        layingOut_ = false;
        update();
        return;
    }
    const QRect area = rect().adjusted(kEdgeMargin, kEdgeMargin, -kEdgeMargin, -kEdgeMargin);
    const int width = qMax(0, qMin(maxWidth_, area.width()));
    const int maxHeight = qMax(0, qMin(qFloor(height() * kMaxHeightShare), area.height()));
    const int scrollBarWidth = scroll_->verticalScrollBar()->sizeHint().width();
    int natural = heightAt(titleRow_, width) + 1 + heightAt(contentBox_, qMax(0, width - scrollBarWidth));
    if (footerBox_) {
        natural += 1 + heightAt(footerBox_, width);
    }
    const int cardHeight = qMin(maxHeight, natural);
    int top = (height() - cardHeight) / 2;
    if (keepsTop_ && drawnAt_ && cardTop_ && laidOutIn_ == size()) {
        // Grown or shrunk in place once seen: the top stays, unless the bottom would leave the
        // window. Until it is first drawn the card is centred on its final content.
        top = qMax(area.top(), qMin(*cardTop_, area.bottom() + 1 - cardHeight));
    }
    cardTop_ = top;
    laidOutIn_ = size();
    card_->setGeometry(area.x() + (area.width() - width) / 2, top, width, cardHeight);
    layingOut_ = false;
    update();
}

QWidget* Sheet::initialFocus() const {
    if (content_ && content_->focusProxy()) {
        return content_;
    }
    return sheet_focus::initial(tabStops(), sheet_focus::defaultButton(this, card_));
}

void Sheet::focusInitial() {
    if (QWidget* target = initialFocus()) {
        target->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

qint64 Sheet::steadyNow() {
    if (const auto& clock = steadyClock()) {
        return clock();
    }
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

void Sheet::setSteadyClock(std::function<qint64()> clock) {
    steadyClock() = std::move(clock);
}

bool Sheet::admitsEnter(const QKeyEvent* event) {
    if (!guardsEnter_) {
        return true;
    }
    // A fresh press decides; its repeats follow it. So a key held down since before the sheet
    // showed never acts, however long it is held. The press counts from when it happened, by its
    // stamp on the window system's clock: a key queued before the sheet was drawn and handled
    // after a stall, or passed on late by an input method, is still too early. One the program
    // made, with no stamp, or on a platform without that clock, counts from when it is handled.
    if (!event->isAutoRepeat()) {
        std::optional<qint64> sinceDrawn;
        if (drawnAt_ && drawnOnWindowClock_ && event->timestamp() != 0) {
            sinceDrawn = window_clock::elapsedMs(*drawnOnWindowClock_, event->timestamp());
        } else if (drawnAt_) {
            sinceDrawn = steadyNow() - *drawnAt_;
        }
        enterArmed_ = sinceDrawn && *sinceDrawn >= kEnterGuardMs;
    }
    return enterArmed_;
}

void Sheet::paintEvent(QPaintEvent*) {
    if (!drawnAt_) {
        drawnAt_ = steadyNow();
        drawnOnWindowClock_ = window_clock::now();
    }
    QPainter painter(this);
    painter.fillRect(rect(), KitColors::scrim());
    painter.setRenderHint(QPainter::Antialiasing, true);
    Brand::paintShadow(painter, QRectF(card_->geometry()), kRadius, 18, 8);
}

void Sheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCard();
}

void Sheet::mousePressEvent(QMouseEvent* event) {
    pressedOutside_ = !card_->geometry().contains(event->position().toPoint());
    event->accept();
}

void Sheet::mouseReleaseEvent(QMouseEvent* event) {
    const bool outside = !card_->geometry().contains(event->position().toPoint());
    event->accept();
    if (pressedOutside_ && outside && event->button() == Qt::LeftButton) {
        pressedOutside_ = false;
        dismiss();
    }
    pressedOutside_ = false;
}

void Sheet::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        dismiss();
    } else if (enter && modifiers == Qt::NoModifier && InputLayer::isScanEnter(event) && scanRule_ != ScanRule::take) {
        // A scan's Enter at a sheet that decides: the field it filled has run its own; it never
        // presses a button. (A sheet that takes scans takes it as its own Enter.)
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
            moveToNextField(focused);
        }
    } else if (enter && modifiers == Qt::NoModifier && !event->isAutoRepeat()) {
        pressEnter();
    }
    // Keys never fall through to the page under the sheet.
    event->accept();
}

void Sheet::pressEnter() {
    if (closed_) {
        return;
    }
    // A field or a button below the sheet that acts on Enter itself takes the key and it never
    // gets here (a search field submits its search).
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused)) {
        if (auto* button = qobject_cast<QAbstractButton*>(focused)) {
            if (button->isEnabled()) {
                button->click();
            }
            return;
        }
        if (sheet_focus::isFormField(focused)) {
            if (QWidget* next = sheet_focus::nextField(tabStops(), focused)) {
                next->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
    if (ActionButton* button = sheet_focus::defaultButton(this, card_)) {
        button->click();
    }
}

void Sheet::moveToNextField(QWidget* from) {
    if (closed_ || !from || !isAncestorOf(from) || !sheet_focus::isFormField(from)) {
        return;
    }
    if (QWidget* next = sheet_focus::nextField(tabStops(), from)) {
        next->setFocus(Qt::TabFocusReason);
    }
}

void Sheet::showScanRefusal(const QString& text) {
    if (closed_) {
        return;
    }
    if (!scanRefusal_) {
        auto* note = new Note(text, true, contentBox_);
        note->setObjectName(QStringLiteral("sheet-scan-refusal"));
        auto* column = static_cast<QVBoxLayout*>(contentBox_->layout());
        column->insertWidget(0, note);
        column->insertSpacing(1, 12);
        scanRefusal_ = note;
    }
    scanRefusal_->setText(text);
    scanRefusal_->show();
}

QString Sheet::scanRefusal() const {
    return scanRefusal_ && !scanRefusal_->isHidden() ? scanRefusal_->text() : QString();
}

QList<QWidget*> Sheet::tabStops() const {
    QList<QWidget*> stops;
    for (QWidget* widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain()) {
        if (isAncestorOf(widget) && widget->isVisibleTo(this) && widget->isEnabled() && !widget->focusProxy() &&
            (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            stops.append(widget);
        }
    }
    return stops;
}

bool Sheet::focusNextPrevChild(bool next) {
    // Qt moves the focus on from a control that is disabled or hidden under it (the sheet waits
    // for a reply): it would land on the close button. It waits on the sheet instead.
    if (!closed_ && holdForGoneControl()) {
        return true;
    }
    const QList<QWidget*> stops = tabStops();
    if (stops.isEmpty()) {
        return true;
    }
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    const qsizetype target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QWidget* Sheet::placeAfterWait() {
    if (closed_) {
        return nullptr;
    }
    const QList<QWidget*> stops = tabStops();
    QWidget* left = controlLeft();
    return sheet_focus::afterWait(stops, stops.contains(left) ? left : nullptr, sheet_focus::defaultButton(this, card_),
                                  close_);
}

bool Sheet::coveredBySheet() const {
    return host_ && host_->top() != this;
}

bool Sheet::eventFilter(QObject* watched, QEvent* event) {
    // What the sheet watches itself: its card's edges and the boxes whose size it follows. (As a
    // focus scope it also watches the whole program while its focus waits.)
    const bool own = watched == card_ || watched == scroll_->viewport() || watched == contentBox_ ||
                     (footerBox_ && watched == footerBox_);
    if (!own) {
        return FocusScope::eventFilter(watched, event);
    }
    if (anchor_ == Anchor::bottom && !closed_) {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
            auto* widget = qobject_cast<QWidget*>(watched);
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (widget && (widget == card_ || card_->isAncestorOf(widget))) {
                const int y = widget->mapTo(card_, mouse->position().toPoint()).y();
                if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && y < kDragEdge) {
                    dragFrom_ = y;
                    return true;
                }
                if (dragFrom_ && type != QEvent::MouseButtonPress) {
                    const bool far = y - *dragFrom_ > kDragDistance;
                    if (type == QEvent::MouseButtonRelease) {
                        dragFrom_.reset();
                    }
                    if (far) {
                        dragFrom_.reset();
                        dismiss();
                    }
                    return true;
                }
            }
        }
    }
    if ((watched == contentBox_ || watched == footerBox_) && event->type() == QEvent::LayoutRequest) {
        layoutCard();
    }
    return FocusScope::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------

SheetHost::SheetHost(QWidget* over) : QWidget(over) {
    allHosts().append(this);
    setObjectName(QStringLiteral("sheet-host"));
    over->installEventFilter(this);
    setGeometry(over->rect());
    hide();
}

SheetHost::~SheetHost() {
    allHosts().removeOne(this);
    const auto open = std::exchange(sheets_, {});
    for (const auto& sheet : open) {
        if (sheet) {
            sheet->host_ = nullptr;
            delete sheet.data();
        }
    }
    if (watchingFocus_) {
        qApp->removeEventFilter(this);
    }
}

SheetHost* SheetHost::install(QWidget* over) {
    if (auto* existing = over->findChild<SheetHost*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new SheetHost(over);
}

SheetHost* SheetHost::find(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* host = qobject_cast<SheetHost*>(const_cast<QWidget*>(w))) {
            return host;
        }
        if (auto* host = w->findChild<SheetHost*>(QString(), Qt::FindDirectChildrenOnly)) {
            return host;
        }
    }
    return nullptr;
}

SheetHost* SheetHost::of(QWidget* page) {
    if (auto* host = find(page)) {
        return host;
    }
    return install(page->window());
}

bool SheetHost::isSheetOpen(const QWidget* widget) {
    if (!widget) {
        return false;
    }
    const QWidget* window = widget->window();
    const auto hosts = window->findChildren<SheetHost*>();
    return std::any_of(hosts.begin(), hosts.end(), [](SheetHost* host) { return host->hasSheets(); });
}

void SheetHost::closeSheetsOf(QWidget* owner) {
    SheetHost* host = owner ? find(owner) : nullptr;
    if (!host) {
        return;
    }
    // From the bottom up, so that a sheet opened for a widget inside a closing sheet goes too;
    // then closed from the top down.
    QList<Sheet*> closing;
    for (Sheet* sheet : host->sheets()) {
        const bool overClosing = std::any_of(closing.cbegin(), closing.cend(), [sheet](const Sheet* below) {
            return sheet->belongsTo(below);
        });
        if (overClosing || sheet->belongsTo(owner)) {
            closing.append(sheet);
        }
    }
    for (auto it = closing.crbegin(); it != closing.crend(); ++it) {
        (*it)->finish(std::nullopt, Sheet::Ending::abandoned);
    }
    // A sheet of someone else left on top keeps the keyboard.
    if (Sheet* top = host->top(); top && !closing.isEmpty()) {
        top->focusInitial();
    }
}

SheetHost* SheetHost::covering(const QWidget* widget) {
    for (SheetHost* host : std::as_const(allHosts())) {
        const QWidget* over = host->parentWidget();
        if (host->hasSheets() && over && widget != host && (widget == over || over->isAncestorOf(widget)) &&
            !host->isAncestorOf(widget)) {
            return host;
        }
    }
    return nullptr;
}

Sheet* SheetHost::topIn(const QWidget* window) {
    if (!window) {
        return nullptr;
    }
    // The host that holds the focus first (sheets of two hosts are stacked by the focus).
    if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == window) {
        if (Sheet* sheet = Sheet::containing(focused); sheet && sheet->host_) {
            return sheet->host_->top();
        }
    }
    for (SheetHost* host : std::as_const(allHosts())) {
        if (host->window() == window) {
            if (Sheet* top = host->top()) {
                return top;
            }
        }
    }
    return nullptr;
}

Sheet* SheetHost::open(QWidget* page, QWidget* content, const QString& title, QWidget* footer) {
    auto* sheet = new Sheet(this, page, content, title, footer);
    // Opened by a flow whose last sheet just closed: the focus goes back, in the end, to the
    // control that started the flow.
    sheet->previousFocus_ = parkedFor_ ? parkedFor_->data() : focusToGiveBack();
    parkedFor_.reset();
    sheets_.append(sheet);
    sheet->setGeometry(rect());
    refresh();
    sheet->show();
    sheet->raise();
    sheet->layoutCard();
    sheet->focusInitial();
    // A field filled in for the user has its text chosen, as after a Tab: what is typed or
    // scanned first replaces it.
    if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()); field && sheet->isAncestorOf(field)) {
        field->selectAll();
    }
    emit sheetsChanged();
    return sheet;
}

QList<Sheet*> SheetHost::sheets() const {
    QList<Sheet*> open;
    for (const auto& sheet : sheets_) {
        if (sheet && !sheet->isClosed()) {
            open.append(sheet.data());
        }
    }
    return open;
}

Sheet* SheetHost::top() const {
    const auto open = sheets();
    return open.isEmpty() ? nullptr : open.last();
}

void SheetHost::remove(Sheet* sheet) {
    sheets_.removeIf([sheet](const QPointer<Sheet>& entry) { return !entry || entry.data() == sheet; });
    refresh();
    emit sheetsChanged();
}

void SheetHost::parkFocusForOpener(QWidget* control, QWidget* page) {
    parkedFor_ = QPointer<QWidget>(control);
    parkedPage_ = page;
    // It waits on the page's scope, which acts on no key, else on the window.
    QWidget* park = page ? static_cast<QWidget*>(FocusScope::of(page)) : nullptr;
    if (!park || !park->isVisible()) {
        park = window();
    }
    parkedOn_ = park;
    park->setFocus(Qt::OtherFocusReason);
    // Posted after the opener's resumption (events posted alike run in the order posted): by the
    // time it runs, the opener has taken its next step.
    QMetaObject::invokeMethod(this, &SheetHost::endParking, Qt::QueuedConnection);
}

void SheetHost::endParking() {
    if (!parkedFor_) {
        return; // a sheet opened meanwhile and took over where the focus goes back
    }
    QPointer<QWidget> control = *std::exchange(parkedFor_, std::nullopt);
    QPointer<QWidget> page = std::exchange(parkedPage_, nullptr);
    QPointer<QWidget> parkedOn = std::exchange(parkedOn_, nullptr);
    QWidget* focused = QApplication::focusWidget();
    if (hasSheets() || (focused && focused != parkedOn)) {
        return; // moved meanwhile
    }
    if (control && control->isVisible() && control->isEnabled()) {
        control->setFocus(Qt::OtherFocusReason);
    } else if (page) {
        // The control that opened it is greyed for the request it started, hidden or gone: the
        // page's scope keeps the focus until it comes back or another control can take it.
        if (FocusScope* scope = FocusScope::of(page)) {
            scope->holdAfterSheet(control);
        }
    }
}

void SheetHost::refresh() {
    const bool open = hasSheets();
    if (open) {
        if (QWidget* over = parentWidget()) {
            setGeometry(over->rect());
        }
        show();
        raise();
    } else {
        hide();
    }
    const bool watch = open;
    if (watch != watchingFocus_) {
        watchingFocus_ = watch;
        if (watch) {
            qApp->installEventFilter(this);
        } else {
            qApp->removeEventFilter(this);
        }
    }
}

void SheetHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (const auto& sheet : sheets_) {
        if (sheet) {
            sheet->setGeometry(rect());
        }
    }
}

bool SheetHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (event->type() == QEvent::ChildAdded && hasSheets()) {
            raise();
        }
        return false;
    }
    if (event->type() == QEvent::FocusIn && watchingFocus_) {
        // Focus stays in the top sheet: a Tab or a click cannot reach the page under it.
        auto* widget = qobject_cast<QWidget*>(watched);
        Sheet* sheet = top();
        if (widget && sheet && widget != sheet && !sheet->isAncestorOf(widget) && parentWidget() &&
            parentWidget()->isAncestorOf(widget)) {
            QPointer<Sheet> target(sheet);
            QMetaObject::invokeMethod(
                this,
                [target] {
                    if (target && !target->isClosed()) {
                        target->focusInitial();
                    }
                },
                Qt::QueuedConnection);
        }
    }
    return false;
}
