#pragma once

// Sheets are overlays inside the window, never windows of their own and never a nested event
// loop: a SheetHost lies over the frame's content, and each open sheet is one layer in it that
// draws the scrim and a rounded card (title row, divider, scrolling content, optional footer).
// A sheet closes on Esc, its close button or a click outside the card, all without a value, or
// with a value through closeWith(). Its opener awaits the result through a SharedResult; when the
// page that opened it goes away, the sheet closes without a value. No sheet outlives its page: a
// screen or page about to be torn down closes its sheets first (SheetHost::closeSheetsOf), and a
// sheet whose page is being destroyed closes without touching anything outside itself (no focus
// given back, no look at the window, whose widget tree is then half destroyed).
//
// At a keyboard-first counter Enter acts. On a focused button it presses that button; in a field
// of a form (a line edit, a spin box, a combo box) it moves to the next field, and in the last one
// it presses the sheet's default button (an ActionButton set as default: a confirmation's action
// unless it is destructive); elsewhere it presses the default button, and without one it does
// nothing. A scan's Enter (InputLayer) only ever moves on to the next field. Tab and Shift+Tab go
// round the sheet's controls (the buttons show their focus ring), never down to the page under it;
// the page under an open sheet takes no key at all (InputLayer). When the sheet closes, the focus
// goes back where it was: to the control that opened it, also when that control was greyed while
// its flow readied the sheet and the focus waited on the page meanwhile. When its opener awaits
// its result, the focus goes back once the opener has taken it (the next sheet of a flow then
// opens on top and the focus goes back only when that one closes): until then it waits on the
// page's scope, so that a second Enter queued behind the one that closed the sheet does not press
// the control that opened it.
//
// A sheet opens with the focus on its first input field, or on its default button when it has no
// field, unless its content names another (its focus proxy): a scanner types into it at once.
// While the sheet waits for a reply its controls are disabled; the focus then waits on the sheet
// itself (never on the close button, where an Enter would close it), and when the controls come
// back it goes to the control most likely used next (kit/sheet_focus.h has these rules).
// A sheet that guards money or stock (guardEnter()) takes no Enter pressed before it was first
// drawn nor in its first kEnterGuardMs after, nor the repeats of an Enter held down from before:
// what the cashier has not seen yet must not be confirmed. A press is dated by its stamp on the
// window system's own clock, read when the sheet was drawn (kit/window_clock.h), so a key that
// waited in the queue while the UI thread was busy, or that an input method passed on later, is
// judged by when it was pressed; where the platform has no such clock, by when it is handled.
// What a scan does while a sheet is on top is the sheet's ScanRule (kit/input_layer.h).

#include "core/foundation/shared_result.h"
#include "presentation/shared/kit/focus_scope.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class IconButton;
class Note;
class QKeyEvent;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SheetHost;

using SheetResult = SharedResult<std::optional<QVariant>>;

class Sheet : public FocusScope {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 580;
    static constexpr int kEdgeMargin = 16;
    static constexpr int kRadius = 20;
    static constexpr qreal kMaxHeightShare = 0.88;
    static const QString kCloseTooltip;
    ~Sheet() override;

    QString title() const { return title_; }
    QWidget* content() const { return content_; }
    QWidget* footer() const { return footer_; }
    QWidget* card() const { return card_; }
    QAbstractButton* closeButton() const;
    QScrollArea* scrollArea() const { return scroll_; }
    bool isClosed() const { return closed_; }

    // The card's greatest width (kMaxWidth unless set; never wider than the window allows).
    void setMaxWidth(int width);
    int maxWidth() const { return maxWidth_; }
    // The close button's tooltip (kCloseTooltip unless set).
    void setCloseToolTip(const QString& toolTip);

    // Where the card stands: centred (a dialog), or along the window's bottom edge (a bottom
    // sheet). A bottom sheet has no title row (its content brings its own header), grows with its
    // content up to kMaxHeightShare of the height, and also closes when it is dragged down by
    // its top edge (kDragEdge high) further than kDragDistance.
    enum class Anchor { centre, bottom };
    static constexpr int kDragEdge = 24;
    static constexpr int kDragDistance = 48;
    void setAnchor(Anchor anchor);
    Anchor anchor() const { return anchor_; }

    // A centred card that keeps its top edge when its content grows or shrinks while it is open
    // (a form whose refusal appears under its fields), moving up only as far as the window
    // needs; a new window size centres it again. Off unless set: the card is centred anew.
    void setKeepsTop(bool keepsTop);
    bool keepsTop() const { return keepsTop_; }

    // Closes the sheet with `value` (the first close wins).
    void closeWith(const QVariant& value);
    // Closes the sheet without a value.
    void dismiss();
    // What the opener awaits: the value, or none.
    SheetResult::Awaiter result() const { return result_.wait(); }

    // Enter acts on this sheet only once it has been drawn kEnterGuardMs before, and only for a
    // press that began after that (a click works at once).
    static constexpr qint64 kEnterGuardMs = 300;
    void guardEnter() { guardsEnter_ = true; }
    bool guardsEnter() const { return guardsEnter_; }
    // Whether an Enter key press that reaches this sheet may act (see guardEnter).
    bool admitsEnter(const QKeyEvent* event);

    // What a scan does while this sheet is on top and has no scan field of its own: the sheet
    // decides something and stays as it was, saying the scan was not used (refuse, the rule of
    // every sheet unless set); it is a chooser that decides nothing and closes, the code going on
    // to the page (giveWay); or, with a scan field, it takes the code and runs that field's Enter
    // with the scan's (take: the scan dialog).
    enum class ScanRule { refuse, giveWay, take };
    void setScanRule(ScanRule rule) { scanRule_ = rule; }
    ScanRule scanRule() const { return scanRule_; }
    // Says, above the sheet's content, that a scan was not used (`text`).
    void showScanRefusal(const QString& text);
    QString scanRefusal() const;
    // A scan filled `from`: the focus moves on to the next field of the form, if there is one.
    void moveToNextField(QWidget* from);
    // Where the focus goes when the sheet opens: the content's focus proxy, the first input
    // field, the default button, or else the sheet itself (nullptr).
    QWidget* initialFocus() const;

    // Milliseconds on a steady clock, which the Enter guard reads; `clock` replaces it (tests),
    // an empty one puts the real one back.
    static qint64 steadyNow();
    static void setSteadyClock(std::function<qint64()> clock);

    // The open sheet that holds `widget`, or nullptr.
    static Sheet* containing(QWidget* widget);

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SheetHost;
    Sheet(SheetHost* host, QWidget* page, QWidget* content, const QString& title, QWidget* footer);
    // How a sheet ends: closed (the focus goes back where it was when the sheet opened), or
    // abandoned because what it belongs to is going away (then it touches only itself).
    enum class Ending { closed, abandoned };
    void finish(std::optional<QVariant> value, Ending ending = Ending::closed);
    // Whether the sheet belongs to `owner`: its page is `owner` or lies inside it.
    bool belongsTo(const QWidget* owner) const;
    void layoutCard();
    void focusInitial();
    // Enter: the focused button, the next field, or the default button.
    void pressEnter();
    // The controls Tab reaches in the sheet, in focus-chain order.
    QList<QWidget*> tabStops() const;
    // Where the focus goes when the controls come back after it waited on the sheet (a reply),
    // or nullptr while none can take it.
    QWidget* placeAfterWait() override;
    // A sheet stacked over this one keeps the focus.
    bool coveredBySheet() const override;

    QPointer<SheetHost> host_;
    QPointer<QWidget> page_; // the page it was opened for
    QString title_;
    QWidget* card_;
    IconButton* close_;
    QScrollArea* scroll_;
    QWidget* contentBox_;
    QWidget* content_;
    QWidget* footerBox_ = nullptr;
    QWidget* footer_ = nullptr;
    QWidget* titleRow_;
    QWidget* titleDivider_ = nullptr;
    QPointer<QWidget> previousFocus_;
    SheetResult result_;
    bool closed_ = false;
    bool pressedOutside_ = false;
    bool layingOut_ = false;
    int maxWidth_ = kMaxWidth;
    Anchor anchor_ = Anchor::centre;
    bool keepsTop_ = false;
    std::optional<int> cardTop_; // where the centred card stood, for the size it was laid out in
    QSize laidOutIn_;
    std::optional<int> dragFrom_; // where a drag by the top edge began, in the card
    std::optional<qint64> drawnAt_; // steadyNow() when it was first drawn
    std::optional<quint64> drawnOnWindowClock_; // the window system's time then, where it has one
    ScanRule scanRule_ = ScanRule::refuse;
    Note* scanRefusal_ = nullptr;
    bool guardsEnter_ = false;
    bool enterArmed_ = false;     // the last fresh Enter press came after the guard time
};

class SheetHost : public QWidget {
    Q_OBJECT
public:
    // Puts a host over `over` (the frame's content) and keeps it covering it.
    static SheetHost* install(QWidget* over);
    // The host over `widget` or one of its ancestors, or nullptr.
    static SheetHost* find(const QWidget* widget);
    // The host for sheets of `page`: the nearest one, else a new one over its window.
    static SheetHost* of(QWidget* page);
    // Whether a sheet is open over `widget`'s window content (the shell's shortcuts wait then).
    static bool isSheetOpen(const QWidget* widget);
    // The host with sheets open that `widget` lies under (in what it covers, not in a sheet), or
    // nullptr.
    static SheetHost* covering(const QWidget* widget);
    // The sheet on top in `window` (a top-level widget), or nullptr.
    static Sheet* topIn(const QWidget* window);
    // Closes, without a value, every open sheet that belongs to `owner` (opened for it or for a
    // widget inside it), with the sheets stacked over them for a widget inside one of those. For
    // a screen or page about to be torn down, while its widget tree is still whole: the sheets
    // give no focus back into it, and a sheet left open on top takes the focus.
    static void closeSheetsOf(QWidget* owner);

    // Opens a sheet for `page` with `content` (and `footer`); the sheet takes both.
    Sheet* open(QWidget* page, QWidget* content, const QString& title, QWidget* footer = nullptr);
    QList<Sheet*> sheets() const;
    Sheet* top() const;
    bool hasSheets() const { return !sheets_.isEmpty(); }

signals:
    void sheetsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit SheetHost(QWidget* over);
    ~SheetHost() override;
    void remove(Sheet* sheet);
    void refresh();
    // A sheet closed and its opener is yet to take the result: the focus waits on the page's scope
    // (or the window) until it has, then goes back to `control` unless a sheet opened meanwhile.
    void parkFocusForOpener(QWidget* control, QWidget* page);
    void endParking();
    friend class Sheet;

    QList<QPointer<Sheet>> sheets_;
    // The control the focus goes back to once an opener has taken its result (while parked).
    std::optional<QPointer<QWidget>> parkedFor_;
    QPointer<QWidget> parkedPage_;
    QPointer<QWidget> parkedOn_;
    bool watchingFocus_ = false;
};
