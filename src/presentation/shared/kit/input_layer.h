#pragma once

// The program's one keyboard layer. Every key from the window system passes here first, at its
// window, before any widget sees it; this is the whole model:
//
// A SCAN is recognised once, by its speed: printable keys closer together than a person types
// (kScanGapMs apart at most, by the stamps the window system gave them when they were pressed),
// ended by CR, LF or CR LF. It is delivered whole to the scan target of what is on top, replacing
// the target's text:
//  - the top sheet's scan field (markScanField) where it has one. A sheet that takes scans (the
//    scan dialog, ScanRule::take) runs the field's Enter with it; any other moves on to its next
//    field, if any, and never submits: the cashier sees the code before deciding.
//  - a sheet without one: a chooser that decides nothing (ScanRule::giveWay) closes and the code
//    goes on to what lies under it; a sheet that decides (ScanRule::refuse, every sheet unless
//    said otherwise) stays as it was and says that the scan was not used.
//  - with no sheet: the page's scan field, wherever the focus stands in the page (a chip, a card,
//    the cart), else the focused text field; its Enter runs once (a lookup, a search, the next
//    field). A quantity field (markQuantityField) is never a target.
// A scan's Enter never presses a button, a row or a confirmation. While the layer tells a scan
// from typing, a person's key waits (kHoldMs at most) and then goes where the focus is; it never
// waits where the focus already stands in the scan target.
//
// A PERSON'S ENTER acts once on what has the focus. A scanner's CR LF is one Enter: an Enter that
// comes within kSuffixMs of a fresh Enter, with no key between, is its LF and goes nowhere. A held
// Enter repeats as the keyboard repeats.
//
// THE GUARD: a sheet that decides money or stock (Sheet::guardEnter) takes no Enter pressed before
// it was drawn nor in its first Sheet::kEnterGuardMs; the first fresh Enter after that confirms.
// A press is dated by its stamp on the window system's own clock, read when the sheet was drawn
// (window_clock.h); where the platform has none, by when it is handled.
//
// UNDER A SHEET no key reaches the page.
//
// Where the focus goes when a control goes away, a page rebuilds or a sheet closes: FocusScope.

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <memory>
#include <optional>

class QApplication;
class QLineEdit;
class QTimer;
class QWidget;
class QWindow;

// The texts a sheet shows when a scan came that it does not take.
inline const QString kScanNotUsedText = QStringLiteral("扫码未使用：请先完成或关闭此窗口，再扫码。");
inline const QString kScanIntoQuantityText = QStringLiteral("扫码未使用：数量请手动输入。");

// Marks `field` as where scans go in the page or sheet it stands in (a search, an order or code
// field). A page may have several (one per tab or layout); the shown one takes the scan, the
// focused one first.
void markScanField(QLineEdit* field);
bool isScanField(const QWidget* widget);
// Marks `field` as one that takes a quantity: never where a scan goes.
void markQuantityField(QWidget* field);
bool isQuantityField(const QWidget* widget);

class InputLayer final : public QObject {
    Q_OBJECT
public:
    // Two keys of one scan are at most this far apart; a person's keys rarely come this close,
    // and never several in a row.
    static constexpr qint64 kScanGapMs = 35;
    // A scan ended by Enter has at least this many characters; one without an Enter (the next
    // key is slow, or another kind) at least kScanMinAlone.
    static constexpr int kScanMinChars = 2;
    static constexpr int kScanMinAlone = 4;
    // The longest a person's key waits while the layer tells a scan from typing.
    static constexpr qint64 kHoldMs = 50;
    // A scanner's LF comes this soon after its CR, at most.
    static constexpr qint64 kSuffixMs = 50;

    // Puts the layer on `app` (once; later calls do nothing).
    static void install(QApplication& app);

    // Whether `event` is a scan's Enter on its way to its target: a sheet moves on to its next
    // field with it, and never presses a button.
    static bool isScanEnter(const QKeyEvent* event);
    // Whether keys wait while the layer tells a scan from typing, or a scan waits to be delivered.
    static bool isBusy();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Key = std::unique_ptr<QKeyEvent>;
    enum class State {
        idle,       // nothing held
        holding,    // a run of printable keys held while it may still be a scan
        scanning,   // a run fast and long enough to be a scan, held until it ends
        delivering, // a scan waits to be delivered; what comes meanwhile waits behind it
    };
    struct Scan {
        QString code;
        std::optional<quint64> enterStamp; // ended by Enter
    };
    // A run typed straight into the scan target (where the focus stands): its keys are not held,
    // but its Enter is a scan's when the run was fast.
    struct PassedRun {
        QPointer<QWidget> target;
        QString code;
        quint64 lastStamp = 0;
    };

    explicit InputLayer(QObject* parent);
    static InputLayer*& current();

    // A key from the window system, at `window`. True when the layer took it.
    bool atWindow(QWindow* window, QKeyEvent* key);
    // A key at a widget (passed on from its window, or sent to the widget by the program).
    bool atWidget(QWidget* widget, QKeyEvent* key);
    // Whether `key` is the LF of a fresh Enter's CR: it goes nowhere.
    bool isSuffix(const QKeyEvent* key);
    bool isJudged(const QKeyEvent* key) const;
    // The state machine: a key arriving now (`live`, Qt's event) or taken from behind a delivered
    // scan (ours). True when the key is taken; a key that is not is passed on: a live one by Qt, a
    // held one by the layer.
    bool take(QWindow* window, QKeyEvent* key, bool live);
    bool pass(QWindow* window, QKeyEvent* key, bool live);
    void hold(const QKeyEvent* key);
    void releaseHeld();
    void replay(QWindow* window, QKeyEvent* key);
    void startDelivery(Scan scan);
    void deliver();
    void holdTimedOut();

    QPointer<QWindow> window_;
    State state_ = State::idle;
    std::deque<Key> held_;
    std::deque<Key> behind_;
    QString code_;
    int presses_ = 0;
    quint64 lastPressStamp_ = 0;
    std::optional<Scan> scan_;
    PassedRun passed_;
    // The last Enter pressed, while no other key has been pressed since, and whether an Enter
    // right behind it would be its LF (a fresh press, not a held key's repeat); the stamp of the
    // last Enter's release.
    struct LastEnter {
        quint64 stamp = 0;
        bool startsSuffix = false;
    };
    std::optional<LastEnter> lastEnter_;
    std::optional<quint64> lastEnterRelease_;
    // The press judged last, to know it again on its way to the focused widget and up its
    // parents: Qt builds each key event in the same place and stamps whole milliseconds, so two
    // presses may share address and stamp, but a release always comes between them.
    struct Judged {
        const QKeyEvent* event = nullptr;
        quint64 stamp = 0;
        int key = 0;
    };
    std::optional<Judged> judged_;
    int swallowRelease_ = 0; // the key whose release goes with a press that went nowhere
    const QKeyEvent* replaying_ = nullptr;
    QTimer* holdTimer_ = nullptr;
    quint64 keysSeen_ = 0; // keys that reached a window: whether any came since the hold timed out
};
