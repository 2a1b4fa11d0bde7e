#include "presentation/shared/kit/input_layer.h"

#include "presentation/shared/kit/window_clock.h"
#include "presentation/shared/sheet_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

constexpr char kScanFieldProperty[] = "movikScanField";
constexpr char kQuantityFieldProperty[] = "movikQuantityField";

// The scan's Enter on its way to its target, while it is being sent.
const QKeyEvent* scanEnterNow = nullptr;

QList<QPointer<QLineEdit>>& scanFields() {
    static QList<QPointer<QLineEdit>> fields;
    return fields;
}

bool isPlainEnter(const QKeyEvent* key) {
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    return enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// A key that types a character, from the window system (stamped).
bool typesText(const QKeyEvent* key) {
    if (key->type() != QEvent::KeyPress || key->timestamp() == 0 ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return false;
    }
    const QString text = key->text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

// A key that may begin a scan: a fresh press of a character other than a blank (a blank or a held
// key's repeat is a person's).
bool beginsRun(const QKeyEvent* key) {
    return typesText(key) && !key->isAutoRepeat() && !key->text().front().isSpace();
}

qint64 gapMs(quint64 from, quint64 to) {
    return window_clock::elapsedMs(from, to);
}

bool isEditableText(const QWidget* widget) {
    if (!widget || !widget->isVisible() || !widget->isEnabled() || isQuantityField(widget)) {
        return false;
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return !edit->isReadOnly();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !plain->isReadOnly();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    return false;
}

bool isMultiLineText(const QWidget* widget) {
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !plain->isReadOnly();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    return false;
}

QWidget* widgetOf(const QWindow* window) {
    if (!window) {
        return nullptr;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window) {
            return top;
        }
    }
    return nullptr;
}

// A scan field that can take a code, inside `scope` (a sheet), or outside every sheet of `root`
// (a page): the focused one, else the first shown.
QLineEdit* scanFieldIn(const QWidget* root, const Sheet* scope) {
    QLineEdit* first = nullptr;
    QWidget* focused = QApplication::focusWidget();
    for (const QPointer<QLineEdit>& entry : std::as_const(scanFields())) {
        QLineEdit* field = entry.data();
        if (!field || field->window() != root || !isEditableText(field)) {
            continue;
        }
        const Sheet* in = Sheet::containing(field);
        if (scope ? in != scope : in != nullptr) {
            continue;
        }
        if (field == focused) {
            return field;
        }
        first = first ? first : field;
    }
    return first;
}

// Where a scan goes in `root`'s window now.
struct Route {
    QWidget* target = nullptr; // the field that takes the code
    Sheet* sheet = nullptr;    // the top sheet, where it takes the code or says it was not used
    bool runsEnter = false;    // the target's Enter runs with the scan's; else it moves on
    Sheet* givesWay = nullptr; // a chooser on top, which closes for it
};

Route routeIn(const QWidget* root) {
    Route route;
    Sheet* top = SheetHost::topIn(root);
    if (top) {
        if (QLineEdit* field = scanFieldIn(root, top)) {
            route.target = field;
            route.sheet = top;
            route.runsEnter = top->scanRule() == Sheet::ScanRule::take;
            return route;
        }
        if (top->scanRule() != Sheet::ScanRule::giveWay) {
            route.sheet = top;
            return route;
        }
        route.givesWay = top;
        // What lies under it, as if it had closed: only the page (a chooser stands over a page).
    }
    if (QLineEdit* field = scanFieldIn(root, nullptr)) {
        route.target = field;
        route.runsEnter = true;
        return route;
    }
    QWidget* focused = QApplication::focusWidget();
    if (!top && focused && focused->window() == root && !Sheet::containing(focused) && isEditableText(focused)) {
        route.target = focused;
        route.runsEnter = qobject_cast<QLineEdit*>(focused) != nullptr;
    }
    return route;
}

// Puts `code` into `target` in place of what it held, as typing would (its edit signals run).
void fill(QWidget* target, const QString& code) {
    if (!target->hasFocus()) {
        target->setFocus(Qt::OtherFocusReason);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        if (edit->text() != code) {
            edit->selectAll();
            edit->insert(code);
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        plain->insertPlainText(code);
    } else if (auto* text = qobject_cast<QTextEdit*>(target)) {
        text->insertPlainText(code);
    }
}

// Runs `target`'s Enter with a scan's (press and release, stamped as the scanner's).
void sendScanEnter(QWidget* target, quint64 stamp) {
    QPointer<QWidget> to(target);
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        if (!to) {
            return;
        }
        QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        enter.setTimestamp(stamp);
        const QKeyEvent* before = std::exchange(scanEnterNow, &enter);
        QApplication::sendEvent(to, &enter);
        scanEnterNow = before;
    }
}

} // namespace

void markScanField(QLineEdit* field) {
    if (!field || isScanField(field)) {
        return;
    }
    field->setProperty(kScanFieldProperty, true);
    QList<QPointer<QLineEdit>>& fields = scanFields();
    fields.removeIf([](const QPointer<QLineEdit>& entry) { return entry.isNull(); });
    fields.append(field);
}

bool isScanField(const QWidget* widget) {
    return widget && widget->property(kScanFieldProperty).toBool();
}

void markQuantityField(QWidget* field) {
    if (field) {
        field->setProperty(kQuantityFieldProperty, true);
    }
}

bool isQuantityField(const QWidget* widget) {
    return widget && widget->property(kQuantityFieldProperty).toBool();
}

// ---------------------------------------------------------------------------------------------

InputLayer::InputLayer(QObject* parent) : QObject(parent), holdTimer_(new QTimer(this)) {
    holdTimer_->setSingleShot(true);
    holdTimer_->setInterval(int(kHoldMs));
    connect(holdTimer_, &QTimer::timeout, this, &InputLayer::holdTimedOut);
}

InputLayer*& InputLayer::current() {
    static InputLayer* layer = nullptr;
    return layer;
}

void InputLayer::install(QApplication& app) {
    if (app.findChild<InputLayer*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    auto* layer = new InputLayer(&app);
    current() = layer;
    connect(layer, &QObject::destroyed, [] { current() = nullptr; });
    app.installEventFilter(layer);
}

bool InputLayer::isScanEnter(const QKeyEvent* event) {
    return event && event == scanEnterNow;
}

bool InputLayer::isBusy() {
    const InputLayer* layer = current();
    return layer && layer->state_ != State::idle;
}

bool InputLayer::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched->isWidgetType()) {
        return atWidget(static_cast<QWidget*>(watched), key);
    }
    if (type != QEvent::ShortcutOverride && watched->isWindowType()) {
        return atWindow(static_cast<QWindow*>(watched), key);
    }
    return false;
}

bool InputLayer::atWidget(QWidget* widget, QKeyEvent* key) {
    // The page under an open sheet takes no key, not even a shortcut: the focus is kept in the
    // sheet, but a key the program sends, or one already on its way, must not act there.
    if (SheetHost::covering(widget)) {
        key->accept();
        return true;
    }
    if (key->type() == QEvent::KeyRelease) {
        judged_.reset();
    } else if (key->type() == QEvent::KeyPress && !isJudged(key) && key != scanEnterNow) {
        // Sent to the widget itself, not through its window: only a CR LF is judged here.
        judged_ = Judged{key, key->timestamp(), key->key()};
        if (isSuffix(key)) {
            key->accept();
            return true;
        }
    }
    // The guard: an Enter that would decide at a guarded sheet. In a text of several lines Enter
    // only starts a new line.
    if (key->type() == QEvent::KeyPress && isPlainEnter(key) && !isMultiLineText(widget)) {
        if (Sheet* sheet = Sheet::containing(widget); sheet && !sheet->admitsEnter(key)) {
            key->accept();
            return true;
        }
    }
    return false;
}

bool InputLayer::isJudged(const QKeyEvent* key) const {
    return judged_ && judged_->event == key && judged_->stamp == key->timestamp() && judged_->key == key->key();
}

bool InputLayer::atWindow(QWindow* window, QKeyEvent* key) {
    if (key == replaying_) {
        return false;
    }
    ++keysSeen_;
    if (key->type() == QEvent::KeyPress) {
        judged_ = Judged{key, key->timestamp(), key->key()};
    } else {
        judged_.reset();
    }
    if (isSuffix(key)) {
        key->accept();
        return true;
    }
    const bool taken = take(window, key, true);
    if (taken) {
        key->accept();
    } else if (key->type() == QEvent::KeyPress) {
        // Held keys let go before it were judged meanwhile: it goes on to its widget judged.
        judged_ = Judged{key, key->timestamp(), key->key()};
    }
    return taken;
}

bool InputLayer::isSuffix(const QKeyEvent* key) {
    if (key->type() == QEvent::KeyRelease) {
        if (swallowRelease_ != 0 && key->key() == swallowRelease_) {
            swallowRelease_ = 0;
            return true;
        }
        if (isPlainEnter(key)) {
            lastEnterRelease_ = key->timestamp();
        }
        return false;
    }
    const quint64 stamp = key->timestamp();
    if (!isPlainEnter(key) || stamp == 0) {
        // Another key between, or an Enter the program made: no suffix follows.
        if (!isModifierKey(key->key())) {
            lastEnter_.reset();
            lastEnterRelease_.reset();
        }
        return false;
    }
    const bool soon = lastEnter_ && gapMs(lastEnter_->stamp, stamp) >= 0 && gapMs(lastEnter_->stamp, stamp) < kSuffixMs;
    if (soon && lastEnter_->startsSuffix) {
        // The LF of the CR before it, whether the window system marked it a repeat or not. A third
        // Enter acts.
        lastEnter_ = LastEnter{stamp, false};
        swallowRelease_ = key->key();
        return true;
    }
    // A held Enter repeats: hundreds of milliseconds after its press, then one press after the
    // other at the keyboard's pace. Such a press starts no CR LF, whether the window system marked
    // it a repeat or only gave it its release's stamp (Qt's X11 layer now and then leaves a repeat
    // unmarked when it handles its release before the press has come).
    const bool repeat = key->isAutoRepeat() || (lastEnterRelease_ && *lastEnterRelease_ == stamp);
    lastEnter_ = LastEnter{stamp, !repeat && !soon};
    return false;
}

bool InputLayer::take(QWindow* window, QKeyEvent* key, bool live) {
    const bool press = key->type() == QEvent::KeyPress;
    if (state_ == State::delivering) {
        behind_.push_back(Key(static_cast<QKeyEvent*>(key->clone())));
        return true;
    }
    if (state_ == State::holding || state_ == State::scanning) {
        if (window != window_) {
            releaseHeld(); // another window: what was held there is a person's
            return take(window, key, live);
        }
        if (!press || isModifierKey(key->key())) {
            hold(key);
            return true;
        }
        const qint64 gap = gapMs(lastPressStamp_, key->timestamp());
        const bool fast = key->timestamp() != 0 && gap >= 0 && gap <= kScanGapMs;
        if (typesText(key) && fast) {
            hold(key);
            code_ += key->text();
            ++presses_;
            lastPressStamp_ = key->timestamp();
            if (presses_ >= kScanMinAlone) {
                state_ = State::scanning;
            }
            holdTimer_->start();
            return true;
        }
        if (isPlainEnter(key) && fast && presses_ >= kScanMinChars) {
            // A scan and its Enter: the keys held were its code.
            held_.clear();
            swallowRelease_ = key->key();
            startDelivery(Scan{code_, key->timestamp()});
            return true;
        }
        if (state_ == State::scanning) {
            // A scan that ended without an Enter; this key comes after it.
            held_.clear();
            startDelivery(Scan{code_, std::nullopt});
            behind_.push_back(Key(static_cast<QKeyEvent*>(key->clone())));
            return true;
        }
        releaseHeld(); // a person's keys
        return take(window, key, live);
    }

    if (press && beginsRun(key)) {
        const Route route = routeIn(widgetOf(window));
        QWidget* focused = QApplication::focusWidget();
        if (route.target && route.target == focused) {
            // Typed where scans go: it shows at once; only its Enter is judged.
            const qint64 gap = gapMs(passed_.lastStamp, key->timestamp());
            if (passed_.target != focused || gap < 0 || gap > kScanGapMs) {
                passed_ = PassedRun{focused, QString(), 0};
            }
            passed_.code += key->text();
            passed_.lastStamp = key->timestamp();
            return pass(window, key, live);
        }
        passed_ = {};
        window_ = window;
        code_ = key->text();
        presses_ = 1;
        lastPressStamp_ = key->timestamp();
        state_ = State::holding;
        hold(key);
        holdTimer_->start();
        return true;
    }
    if (press && passed_.target && typesText(key) && passed_.target == QApplication::focusWidget()) {
        // A repeat or a blank inside a run typed into the target.
        const qint64 gap = gapMs(passed_.lastStamp, key->timestamp());
        if (gap >= 0 && gap <= kScanGapMs) {
            passed_.code += key->text();
            passed_.lastStamp = key->timestamp();
            return pass(window, key, live);
        }
    }
    if (press && isPlainEnter(key) && passed_.target && passed_.target == QApplication::focusWidget() &&
        passed_.code.size() >= kScanMinChars && key->timestamp() != 0) {
        const qint64 gap = gapMs(passed_.lastStamp, key->timestamp());
        if (gap >= 0 && gap <= kScanGapMs) {
            // The Enter of a scan typed straight into its target.
            const QString code = std::exchange(passed_, {}).code;
            swallowRelease_ = key->key();
            window_ = window;
            startDelivery(Scan{code, key->timestamp()});
            return true;
        }
    }
    if (press && !isModifierKey(key->key())) {
        passed_ = {};
    }
    return pass(window, key, live);
}

bool InputLayer::pass(QWindow* window, QKeyEvent* key, bool live) {
    if (live) {
        return false;
    }
    replay(window, key);
    return true;
}

void InputLayer::hold(const QKeyEvent* key) {
    held_.push_back(Key(static_cast<QKeyEvent*>(key->clone())));
}

void InputLayer::releaseHeld() {
    holdTimer_->stop();
    state_ = State::idle;
    code_.clear();
    presses_ = 0;
    std::deque<Key> keys = std::exchange(held_, {});
    for (const Key& key : keys) {
        replay(window_, key.get());
    }
}

void InputLayer::replay(QWindow* window, QKeyEvent* key) {
    if (!window) {
        return;
    }
    key->setAccepted(false);
    if (key->type() == QEvent::KeyPress) {
        judged_ = Judged{key, key->timestamp(), key->key()};
    }
    const QKeyEvent* before = std::exchange(replaying_, key);
    QApplication::sendEvent(window, key);
    replaying_ = before;
}

void InputLayer::startDelivery(Scan scan) {
    holdTimer_->stop();
    scan_ = std::move(scan);
    state_ = State::delivering;
    code_.clear();
    presses_ = 0;
    // After what the key being handled has set going (the opener of a sheet that just closed
    // taking its next step, which may open the next sheet): the code reaches what is on top then.
    QMetaObject::invokeMethod(this, &InputLayer::deliver, Qt::QueuedConnection);
}

void InputLayer::deliver() {
    if (state_ != State::delivering) {
        return;
    }
    const std::optional<Scan> scan = std::exchange(scan_, std::nullopt);
    state_ = State::idle;
    QWidget* root = widgetOf(window_);
    if (scan && root) {
        Route route = routeIn(root);
        if (route.givesWay) {
            // A chooser on top decides nothing: it closes, and the code goes to the page.
            route.givesWay->dismiss();
            route = routeIn(root);
        }
        if (route.target) {
            fill(route.target, scan->code);
            if (scan->enterStamp) {
                if (route.runsEnter) {
                    sendScanEnter(route.target, *scan->enterStamp);
                } else if (route.sheet) {
                    route.sheet->moveToNextField(route.target);
                }
            }
        } else if (route.sheet) {
            route.sheet->showScanRefusal(isQuantityField(QApplication::focusWidget()) ? kScanIntoQuantityText
                                                                                     : kScanNotUsedText);
        }
    }
    // The keys that came meanwhile, in their order.
    std::deque<Key> waiting = std::exchange(behind_, {});
    while (!waiting.empty()) {
        Key key = std::move(waiting.front());
        waiting.pop_front();
        if (state_ == State::delivering) {
            behind_.push_back(std::move(key)); // behind a scan among them
            continue;
        }
        take(window_, key.get(), false);
    }
}

void InputLayer::holdTimedOut() {
    // Once more round the event loop, so that keys already queued from the window system are
    // handled first: a busy UI thread runs a timer that is due before the keys that came.
    const quint64 seen = keysSeen_;
    QTimer::singleShot(0, this, [this, seen] {
        if (seen != keysSeen_ || holdTimer_->isActive()) {
            return; // keys came: they decided, and the timer runs again while still needed
        }
        // Judged on the clock the keys were stamped on, where there is one to read: a scanner's
        // next key is pressed within kScanGapMs of the last, whenever it is handled.
        if (state_ != State::idle) {
            if (const std::optional<quint64> now = window_clock::now()) {
                const qint64 since = gapMs(lastPressStamp_, *now);
                if (since >= 0 && since < kHoldMs) {
                    holdTimer_->start(int(kHoldMs - since));
                    return;
                }
            }
        }
        if (state_ == State::holding) {
            releaseHeld();
        } else if (state_ == State::scanning) {
            held_.clear();
            startDelivery(Scan{code_, std::nullopt});
        }
    });
}
