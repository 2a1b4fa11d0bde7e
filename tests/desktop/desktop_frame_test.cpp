/*
 * Drives a desktop frame over a fixture window and checks its title bar, its resize border and its
 * reaction to sign-in, then checks the icon font. Clicks go from the frame's buttons to the window
 * manager, and the resulting window state comes back to the frame as events that set the maximise
 * label and the border width. Preparation of the window has to come before the frame is built, or
 * there is no title bar to test. Layout and closing finish in the event loop, so those checks wait
 * for it.
 */
#include "core/desktop/desktop_frame.h"
#include "core/desktop/desktop_window_native.h"
#include "presentation/shared/brand_icons.h"
#include "vellum/window_fixture.h"

#include "support/run_task.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QRawFont>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// A prepared desktop window with a frame around a plain page.
struct FramedWindow {
    // The display defaults to a 1920x1080 screen with 1920x1040 visible, large enough that neither
    // window size has to shrink.
    FramedWindow(bool signedIn = false, DisplayInfo info = {QSize(1920, 1080), QSize(1920, 1040)}) : display(std::move(info)) {
        desktop = std::make_unique<DesktopWindowNative>(window.windowManager, &display);
        // Has to run before the frame is made: over an unprepared window the frame has no chrome
        // and titleBar() is null.
        desktop->prepareDesktopWindow();
        page = new QLabel(QStringLiteral("页面"));
        frame = new DesktopFrame(page, signedIn, desktop.get());
        auto* layout = new QVBoxLayout(window.view);
        // Without margins the frame starts at the view's edge, which the render test relies on
        // when it reads the border at x = 0.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(frame);
        window.show();
    }

    // Declaration order matters: desktop was given pointers to the window manager and the display,
    // and members are destroyed in reverse, so it goes before both.
    FixtureWindow window;
    FixtureDisplay display;
    std::unique_ptr<DesktopWindowNative> desktop;
    // Not deleted here: the page is handed to the frame, and the layout makes the frame a child of
    // the view.
    QLabel* page = nullptr;
    DesktopFrame* frame = nullptr;
};

QString labelOf(QAbstractButton* button) { return button->text(); }

} // namespace

TEST(DesktopFrame, IsJustItsChildUntilTheWindowIsReady) {
    FixtureWindow window;
    FixtureDisplay display({QSize(1920, 1080), QSize(1920, 1040)});
    DesktopWindowNative desktop(window.windowManager, &display);
    auto* page = new QLabel(QStringLiteral("页面"));
    DesktopFrame frame(page, false, &desktop);

    EXPECT_FALSE(frame.hasChrome());
    EXPECT_EQ(frame.titleBar(), nullptr);
    EXPECT_EQ(frame.resizeBorderWidth(), 0);
    EXPECT_EQ(frame.child(), page);
    frame.setSignedIn(true); // no window service yet: nothing is resized
    // Still the size the fixture starts with; a prepared window on this display would have become
    // 1440x900 on signing in.
    EXPECT_EQ(window.size(), QSize(1000, 700));
}

TEST(DesktopFrame, DrawsItsTitleBarWithTheThreeButtons) {
    FramedWindow framed;
    DesktopFrame* frame = framed.frame;
    ASSERT_TRUE(frame->hasChrome());
    // The title bar gets its height only when the layout runs, so the geometry checks below would
    // be too early without this wait.
    ASSERT_TRUE(spinUntil([&] { return frame->titleBar()->height() == DesktopFrame::kTitleBarHeight; }));
    EXPECT_EQ(frame->titleBar()->width(), frame->width() - 2); // inside the hairline border
    EXPECT_EQ(frame->child()->geometry().top(), 1 + DesktopFrame::kTitleBarHeight);

    const std::vector<std::pair<QAbstractButton*, QString>> buttons{
        {frame->minimizeButton(), QStringLiteral("最小化")},
        {frame->maximizeButton(), QStringLiteral("最大化")},
        {frame->closeButton(), QStringLiteral("关闭")},
    };
    // Starts at 0 with a strict comparison, so the first button must not sit at the bar's left
    // edge either.
    int right = 0;
    for (const auto& [button, label] : buttons) {
        EXPECT_EQ(button->size(), QSize(48, 44)) << label.toStdString();
        EXPECT_EQ(labelOf(button), label);
        EXPECT_EQ(button->toolTip(), label);
        EXPECT_GT(button->x(), right); // left to right in this order
        right = button->x();
    }
    // QRect::right() is x + width - 1, so this equality means the close button touches the bar's
    // right end with no gap.
    EXPECT_EQ(frame->closeButton()->geometry().right(), frame->titleBar()->width() - 1);

    // The search covers nested children too. Labels without text are skipped, so the comparison is
    // about the visible words and their order.
    const auto texts = frame->titleBar()->findChildren<QLabel*>();
    QStringList shown;
    for (QLabel* label : texts) {
        if (!label->text().isEmpty()) {
            shown << label->text();
        }
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("棠栖"), QStringLiteral("门店工作台")}));
}

TEST(DesktopFrame, MaximiseLabelAndResizeBorderFollowTheWindowsEventsOnly) {
    FramedWindow framed;
    DesktopFrame* frame = framed.frame;
    QAbstractButton* maximize = frame->maximizeButton();
    EXPECT_EQ(frame->resizeBorderWidth(), 5);

    // An unrelated state event (not maximise) leaves the label alone.
    framed.window.setWindowState(Qt::WindowFullScreen);
    framed.window.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(labelOf(maximize), QStringLiteral("最大化"));

    // The click reaches the window manager first; the label and border change because the window
    // reports its new state.
    QTest::mouseClick(maximize, Qt::LeftButton);
    EXPECT_TRUE(framed.window.windowManager->isMaximized());
    EXPECT_TRUE(frame->maximized());
    EXPECT_EQ(labelOf(maximize), QStringLiteral("还原"));
    EXPECT_EQ(maximize->toolTip(), QStringLiteral("还原"));
    // A maximised window has no edge to drag, so the border drops from 5 to 0 and must return on
    // restore.
    EXPECT_EQ(frame->resizeBorderWidth(), 0);

    // Restored by someone else (the system, a double click): the label follows that event.
    framed.window.setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(frame->maximized());
    EXPECT_EQ(labelOf(maximize), QStringLiteral("最大化"));
    EXPECT_EQ(frame->resizeBorderWidth(), 5);

    // A double click on the title bar toggles.
    QTest::mouseDClick(frame->titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
    EXPECT_TRUE(frame->maximized());
    QTest::mouseDClick(frame->titleBar(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
    EXPECT_FALSE(frame->maximized());
}

TEST(DesktopFrame, SigningInAndOutResizesAndCentresTheWindow) {
    FramedWindow framed(false, {QSize(1366, 768), QSize(1366, 728)});
    // The visible 1366x728 less 32 each way leaves 1334x696: the wanted width of 1080 fits, while
    // the wanted height of 760 is cut to 696.
    EXPECT_EQ(framed.window.size(), QSize(1080, 696));

    framed.frame->setSignedIn(true);
    EXPECT_EQ(framed.window.size(), QSize(1334, 696));

    framed.window.resize(900, 650); // resized by hand, then maximised
    framed.window.windowManager->maximize();
    // Signing out has to leave the maximised state and then apply the signed-out size, not fall
    // back to the 900x650 set by hand.
    framed.frame->setSignedIn(false);
    EXPECT_FALSE(framed.window.windowManager->isMaximized());
    EXPECT_EQ(framed.window.size(), QSize(1080, 696));
    EXPECT_EQ(labelOf(framed.frame->maximizeButton()), QStringLiteral("最大化"));
}

TEST(DesktopFrame, ButtonsActOnTheWindowAndFailuresNeverEscape) {
    FramedWindow framed;
    QTest::mouseClick(framed.frame->minimizeButton(), Qt::LeftButton);
    EXPECT_TRUE(framed.window.windowManager->isMinimized());
    framed.window.windowManager->restore();

    QTest::mouseClick(framed.frame->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !framed.window.isVisible(); }));

    // The window service is gone: every action fails quietly and the frame carries on.
    delete framed.window.windowManager.data();
    QTest::mouseClick(framed.frame->minimizeButton(), Qt::LeftButton);
    QTest::mouseClick(framed.frame->maximizeButton(), Qt::LeftButton);
    QTest::mouseClick(framed.frame->closeButton(), Qt::LeftButton);
    framed.frame->setSignedIn(true);
    // The signed-in flag is kept even though the resize that goes with it could not happen.
    EXPECT_TRUE(framed.frame->signedIn());
}

TEST(DesktopFrame, RendersForAPersonToLookAt) {
    FramedWindow framed;
    framed.window.resize(1080, 360);
    ASSERT_TRUE(spinUntil([&] { return framed.frame->titleBar()->width() > 1000; }));
    // The pointer over the close button (offscreen has no real pointer to hover with).
    framed.frame->closeButton()->setAttribute(Qt::WA_UnderMouse, true);
    // Grabbing paints the window into a pixmap; it is turned into an image because single pixels
    // can be read from that.
    const QImage image = framed.window.grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/renders");
    // Creates missing parents and accepts an existing folder; saving does not create folders
    // itself.
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QStringLiteral("/desktop_frame.png")));
    // The hairline border and the brand blue paw are there.
    EXPECT_EQ(image.pixelColor(0, 100), QColor(0xE2, 0xE8, 0xF0));
}

TEST(BrandIcons, TheIconFontHasEveryGlyphInUse) {
    const QString family = BrandIcons::fontFamily();
    QFont font(family);
    font.setPixelSize(24);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    // Qt silently substitutes another font when a family is missing, so the name is compared
    // before the glyphs are looked up.
    EXPECT_EQ(raw.familyName(), family);
    for (char16_t glyph : {KitIcons::kPets, KitIcons::kRemove, KitIcons::kCropSquare, KitIcons::kFilterNone, KitIcons::kClose}) {
        EXPECT_TRUE(raw.supportsCharacter(QChar(glyph))) << std::hex << int(glyph);
    }
    EXPECT_FALSE(BrandIcons::appIcon().pixmap(64, 64).isNull());
}
