/*
 * Draws the window's chrome and turns mouse input on it into calls on the window-manager plug-in.
 * The constructor settles once whether there is chrome at all; title bar, resize handles and event
 * listener are made together or not at all. Requests go out through runWindowAction. The maximised
 * state comes back separately, as a windowEvent that reaches setMaximized, which updates the
 * button and the handles. Stacking order matters throughout: handles lie above the content, and
 * corner handles above edge handles.
 */
#include "core/desktop/desktop_frame.h"

#include "core/desktop/desktop_window_native.h"
#include "presentation/shared/brand_colors.h"
#include "presentation/shared/brand_icons.h"
#include "presentation/shared/brand_ui.h"
#include "vellum/window_manager_plugin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

const QString DesktopFrame::kMinimizeLabel = QStringLiteral("最小化");
const QString DesktopFrame::kMaximizeLabel = QStringLiteral("最大化");
const QString DesktopFrame::kRestoreLabel = QStringLiteral("还原");
const QString DesktopFrame::kCloseLabel = QStringLiteral("关闭");

namespace {

const QString kBrandName = QStringLiteral("棠栖");
const QString kProductName = QStringLiteral("门店工作台");

// A title-bar button: a square-cornered 48 × 44 cell with a centred glyph; the background
// lights up while the pointer is over it. Its text is its label (read by screen readers and
// tests), shown as the tooltip, never painted.
class TitleBarButton final : public QAbstractButton {
public:
    TitleBarButton(const QString& objectName, QColor iconColor, QColor hoverColor, QColor pressedColor, QWidget* parent)
        : QAbstractButton(parent), iconColor_(iconColor), hoverColor_(hoverColor), pressedColor_(pressedColor) {
        setObjectName(objectName);
        setFixedSize(DesktopFrame::kButtonWidth, DesktopFrame::kTitleBarHeight);
        // Clicking a window button leaves the keyboard focus where it was in the content.
        setFocusPolicy(Qt::NoFocus);
        // Makes Qt deliver the HoverEnter and HoverLeave events that event() turns into repaints;
        // the background would otherwise not follow the pointer.
        setAttribute(Qt::WA_Hover, true);
        setCursor(Qt::ArrowCursor);
    }

    // Label and glyph change together, as the maximise button needs when it becomes restore. The
    // glyph is a plain member, so the explicit update() is what guarantees its repaint.
    void setLabel(const QString& label, char16_t glyph) {
        glyph_ = glyph;
        setText(label);
        setToolTip(label);
        setAccessibleName(label);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Pressed is tested first because a held button is normally under the pointer too. In
        // neither state no background is painted, and the frame's surface shows through.
        if (isDown()) {
            painter.fillRect(rect(), pressedColor_);
        } else if (underMouse()) {
            painter.fillRect(rect(), hoverColor_);
        }
        BrandIcons::paint(painter, QRectF(rect()), glyph_, iconColor_, DesktopFrame::kIconSize);
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
            update();
        }
        return QAbstractButton::event(event);
    }

private:
    QColor iconColor_;
    QColor hoverColor_;
    QColor pressedColor_;
    char16_t glyph_ = 0;
};

// One piece of the invisible drag-to-resize border.
class ResizeHandle final : public QWidget {
public:
    ResizeHandle(Qt::Edges edges, DesktopWindowNative* desktop, QWidget* parent)
        : QWidget(parent), edges_(edges), desktop_(desktop) {
        // The handle paints nothing, so what lies beneath its strip stays visible.
        setAttribute(Qt::WA_NoSystemBackground, true);
        setCursor(cursorFor(edges));
    }

    Qt::Edges edges() const { return edges_; }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        DesktopWindowNative* desktop = desktop_;
        const Qt::Edges edges = edges_;
        DesktopWindowNative::runWindowAction("resize by edge", [desktop, edges]() {
            // A plug-in that has gone away makes the press do nothing and logs nothing, whereas
            // windowOf() throws and so leaves a warning.
            if (auto* window = desktop->windowManager(); window != nullptr) {
                window->startResizing(edges);
            }
        });
    }

private:
    static Qt::CursorShape cursorFor(Qt::Edges edges) {
        const bool left = edges.testFlag(Qt::LeftEdge);
        const bool right = edges.testFlag(Qt::RightEdge);
        const bool top = edges.testFlag(Qt::TopEdge);
        const bool bottom = edges.testFlag(Qt::BottomEdge);
        // Corners are tested before single edges, since a corner carries two flags. Top with
        // right, for example, fails this test and gets the other diagonal below; bottom alone
        // fails both and ends as the vertical cursor.
        if ((top && left) || (bottom && right)) {
            return Qt::SizeFDiagCursor;
        }
        if ((top && right) || (bottom && left)) {
            return Qt::SizeBDiagCursor;
        }
        return (left || right) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    }

    Qt::Edges edges_;
    DesktopWindowNative* desktop_;
};

} // namespace

// The title bar: the drag area (brand on the left, everything the buttons leave) and the three
// window buttons. Pressing and moving in the drag area moves the window; a double click toggles
// maximise.
class DesktopTitleBar final : public QWidget {
public:
    DesktopTitleBar(DesktopFrame* frame, DesktopWindowNative* desktop) : QWidget(frame), frame_(frame), desktop_(desktop) {
        setObjectName(QStringLiteral("desktopTitleBar"));
        setFixedHeight(DesktopFrame::kTitleBarHeight);

        auto* row = new QHBoxLayout(this);
        // No right margin: the close button reaches the end of the bar.
        row->setContentsMargins(18, 0, 0, 0);
        row->setSpacing(0);

        auto* paw = new QLabel(this);
        paw->setObjectName(QStringLiteral("titleBarPaw"));
        paw->setFixedSize(DesktopFrame::kIconSize, DesktopFrame::kIconSize);
        paw->setPixmap(BrandIcons::pixmap(KitIcons::kPets, BrandColors::primary(), DesktopFrame::kIconSize, devicePixelRatioF()));
        row->addWidget(paw, 0, Qt::AlignVCenter);
        row->addSpacing(9);

        auto* brand = Brand::label(kBrandName, 13, QFont::Bold, BrandColors::textPrimary(), this);
        brand->setObjectName(QStringLiteral("titleBarBrand"));
        row->addWidget(brand, 0, Qt::AlignVCenter);
        row->addSpacing(10);

        auto* product = Brand::label(kProductName, 12, QFont::Normal, BrandColors::textSecondary(), this);
        product->setObjectName(QStringLiteral("titleBarProduct"));
        row->addWidget(product, 0, Qt::AlignVCenter);
        // Takes the width left between the brand and the fixed-size buttons, and with it forms
        // most of the drag area.
        row->addStretch(1);

        minimize_ = new TitleBarButton(QStringLiteral("minimizeButton"), BrandColors::icon(), BrandColors::hover(), BrandColors::pressed(), this);
        minimize_->setLabel(DesktopFrame::kMinimizeLabel, KitIcons::kRemove);
        maximize_ = new TitleBarButton(QStringLiteral("maximizeButton"), BrandColors::icon(), BrandColors::hover(), BrandColors::pressed(), this);
        close_ = new TitleBarButton(QStringLiteral("closeButton"), BrandColors::danger(), BrandColors::dangerSoft(), BrandColors::dangerPressed(), this);
        close_->setLabel(DesktopFrame::kCloseLabel, KitIcons::kClose);
        // Gives the maximise button its first label and glyph, so it must follow the button's
        // creation. False matches the initial value of the frame's maximized_, whose setter skips
        // unchanged values.
        showMaximized(false);
        row->addWidget(minimize_);
        row->addWidget(maximize_);
        row->addWidget(close_);

        connect(minimize_, &QAbstractButton::clicked, this, [desktop]() {
            DesktopWindowNative::runWindowAction("minimise", [desktop]() { windowOf(desktop).minimize(); });
        });
        // Connected without a wrapper because toggleMaximize() goes through runWindowAction
        // itself.
        connect(maximize_, &QAbstractButton::clicked, frame, &DesktopFrame::toggleMaximize);
        connect(close_, &QAbstractButton::clicked, this, [desktop]() {
            DesktopWindowNative::runWindowAction("close", [desktop]() { windowOf(desktop).close(); });
        });
    }

    // Changes just the button's label and glyph, not the window. It hides
    // QWidget::showMaximized(), which takes no argument and would act on the widget.
    void showMaximized(bool maximized) {
        maximize_->setLabel(maximized ? DesktopFrame::kRestoreLabel : DesktopFrame::kMaximizeLabel,
                            maximized ? KitIcons::kFilterNone : KitIcons::kCropSquare);
    }

    QAbstractButton* minimizeButton() const { return minimize_; }
    QAbstractButton* maximizeButton() const { return maximize_; }
    QAbstractButton* closeButton() const { return close_; }

    // Throws when the plug-in is gone, so call it inside an action given to runWindowAction, which
    // catches and logs the failure.
    static WindowManagerPlugin& windowOf(DesktopWindowNative* desktop) {
        WindowManagerPlugin* window = desktop->windowManager();
        if (window == nullptr) {
            throw WindowServiceError("the window-manager plug-in is gone");
        }
        return *window;
    }

protected:
    // A press merely arms the drag. Starting the move here would turn a plain click, or the first
    // half of a double click, into a window move.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            pressedAt_ = event->position().toPoint();
            armed_ = true;
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!armed_ || !(event->buttons() & Qt::LeftButton)) {
            return;
        }
        // Small jitter does not count as a drag. With a start distance of 10, going from (100, 20)
        // to (104, 23) gives 4 + 3 = 7 and is ignored; reaching (107, 23) gives 10 and starts the
        // move.
        if ((event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        // Disarmed before the call, so one press starts at most one move however many move events
        // follow.
        armed_ = false;
        DesktopWindowNative* desktop = desktop_;
        DesktopWindowNative::runWindowAction("move", [desktop]() { windowOf(desktop).startDragging(); });
    }

    void mouseReleaseEvent(QMouseEvent*) override { armed_ = false; }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            // Qt sends the second press as this event. Staying disarmed keeps a pointer that moves
            // before the release from dragging the window just toggled.
            armed_ = false;
            frame_->toggleMaximize();
        }
    }

private:
    DesktopFrame* frame_;
    DesktopWindowNative* desktop_;
    TitleBarButton* minimize_ = nullptr;
    TitleBarButton* maximize_ = nullptr;
    TitleBarButton* close_ = nullptr;
    // In title-bar coordinates; meaningful while armed_ is true.
    QPoint pressedAt_;
    bool armed_ = false;
};

// A null `desktop` falls back to the installed instance, which may be null as well; the frame then
// has no chrome. `signedIn` is stored without sizing the window, since setSignedIn() does that on
// a change.
DesktopFrame::DesktopFrame(QWidget* child, bool signedIn, DesktopWindowNative* desktop, QWidget* parent)
    : QWidget(parent), desktop_(desktop != nullptr ? desktop : DesktopWindowNative::current()), signedIn_(signedIn) {
    setObjectName(QStringLiteral("desktopFrame"));
    layout_ = new QVBoxLayout(this);
    layout_->setSpacing(0);
    layout_->setContentsMargins(0, 0, 0, 0);

    // Evaluated once, and in this order so that a null service is never dereferenced. A service
    // that becomes ready later does not give this frame its chrome.
    const bool ready = desktop_ != nullptr && desktop_->desktopWindowReady() && desktop_->windowManager() != nullptr;
    if (ready) {
        // The hairline border stays clear of the content.
        layout_->setContentsMargins(1, 1, 1, 1);
        titleBar_ = new DesktopTitleBar(this, desktop_);
        // Added before the child: setChild() appends to the column, which keeps the title bar on
        // top.
        layout_->addWidget(titleBar_);
        // Single edges come first and corners last. layoutResizeHandles() and setChild() raise the
        // handles in this order, so corners end up above the full-length edge strips they overlap;
        // otherwise a corner would resize along one axis.
        const std::array<Qt::Edges, 8> edges{Qt::Edges(Qt::TopEdge), Qt::Edges(Qt::BottomEdge), Qt::Edges(Qt::LeftEdge),
                                             Qt::Edges(Qt::RightEdge), Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge,
                                             Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge};
        for (std::size_t index = 0; index < edges.size(); ++index) {
            resizeHandles_[index] = new ResizeHandle(edges[index], desktop_, this);
        }
        connect(desktop_->windowManager(), &WindowManagerPlugin::windowEvent, this, &DesktopFrame::onWindowEvent);
    }
    setChild(child);
}

void DesktopFrame::setChild(QWidget* child) {
    // Setting the current child again must stop here, or the code below would schedule the very
    // widget it puts back for deletion. child_ is a QPointer, so a child destroyed elsewhere reads
    // as null.
    if (child == child_) {
        return;
    }
    if (!child_.isNull()) {
        layout_->removeWidget(child_);
        // Hidden at once because deleteLater() waits for the event loop. The delay lets a screen
        // be replaced from within one of its own signal handlers.
        child_->hide();
        child_->deleteLater();
    }
    child_ = child;
    if (child != nullptr) {
        // The layout makes the frame the child's parent and therefore its owner. Stretch 1 gives
        // the content the height that the fixed title bar leaves.
        layout_->addWidget(child, 1);
        child->show();
    }
    // The resize border lies above the content.
    for (QWidget* handle : resizeHandles_) {
        if (handle != nullptr) {
            handle->raise();
        }
    }
}

void DesktopFrame::setSignedIn(bool signedIn) {
    if (signedIn == signedIn_) {
        return;
    }
    // Stored before the chrome check, so signedIn() is right even when there is no window to size.
    signedIn_ = signedIn;
    if (!hasChrome()) {
        return;
    }
    DesktopWindowNative* desktop = desktop_;
    DesktopWindowNative::runWindowAction("size for sign-in state", [desktop, signedIn]() { desktop->sizeAndCenter(signedIn); });
}

int DesktopFrame::resizeBorderWidth() const { return hasChrome() && !maximized_ ? kResizeBorder : 0; }

QAbstractButton* DesktopFrame::minimizeButton() const { return titleBar_ != nullptr ? titleBar_->minimizeButton() : nullptr; }
QAbstractButton* DesktopFrame::maximizeButton() const { return titleBar_ != nullptr ? titleBar_->maximizeButton() : nullptr; }
QAbstractButton* DesktopFrame::closeButton() const { return titleBar_ != nullptr ? titleBar_->closeButton() : nullptr; }
QWidget* DesktopFrame::titleBar() const { return titleBar_; }

void DesktopFrame::toggleMaximize() {
    DesktopWindowNative* desktop = desktop_;
    DesktopWindowNative::runWindowAction("toggle maximise", [desktop]() {
        WindowManagerPlugin& window = DesktopTitleBar::windowOf(desktop);
        // Asks the window itself, since maximized_ changes only once the event has arrived.
        if (window.isMaximized()) {
            window.unmaximize();
        } else {
            window.maximize();
        }
    });
}

void DesktopFrame::onWindowEvent(WindowEvent event) {
    if (event == WindowEvent::maximize) {
        setMaximized(true);
    } else if (event == WindowEvent::unmaximize) {
        setMaximized(false);
    }
}

void DesktopFrame::setMaximized(bool maximized) {
    // A repeated event costs no relabelling or relayout.
    if (maximized == maximized_) {
        return;
    }
    maximized_ = maximized;
    if (titleBar_ != nullptr) {
        titleBar_->showMaximized(maximized);
    }
    // Must follow the assignment to maximized_, which resizeBorderWidth() reads. Called directly
    // so that the handles do not depend on a resize event arriving after the state change.
    layoutResizeHandles();
    update();
}

void DesktopFrame::paintEvent(QPaintEvent*) {
    if (!hasChrome()) {
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), BrandColors::surface());
    painter.setPen(QPen(BrandColors::border(), 1));
    // A 1-wide outline extends one pixel past the rectangle's width and height. At 800 × 600 the
    // rectangle shrinks to 799 × 599, which puts the right line in column 799, the last visible
    // one.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void DesktopFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutResizeHandles();
}

void DesktopFrame::layoutResizeHandles() {
    const int border = resizeBorderWidth();
    const int w = width();
    const int h = height();
    for (QWidget* widget : resizeHandles_) {
        // The array holds ResizeHandle objects or, without chrome, nulls; the cast keeps a null as
        // null.
        auto* handle = static_cast<ResizeHandle*>(widget);
        if (handle == nullptr) {
            continue;
        }
        // While maximised the handles are hidden, so presses at the window's edge reach the
        // content.
        if (border == 0) {
            handle->hide();
            continue;
        }
        const Qt::Edges edges = handle->edges();
        const bool left = edges.testFlag(Qt::LeftEdge);
        const bool right = edges.testFlag(Qt::RightEdge);
        const bool top = edges.testFlag(Qt::TopEdge);
        const bool bottom = edges.testFlag(Qt::BottomEdge);
        // For a 1000 × 700 frame with border 5, the right edge lands at (995, 0) sized 5 × 700,
        // the top edge at (0, 0) sized 1000 × 5, and the bottom-left corner at (0, 695) sized 5 ×
        // 5.
        const int x = right ? w - border : 0;
        const int y = bottom ? h - border : 0;
        const int width = (left || right) ? border : w;
        const int height = (top || bottom) ? border : h;
        handle->setGeometry(x, y, width, height);
        handle->show();
        handle->raise();
    }
}
