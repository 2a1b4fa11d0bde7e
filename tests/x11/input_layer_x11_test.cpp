// The input layer where Qt's own X11 layer makes the key events: the X server itself makes the
// keys (XTest) and stamps them on its own clock, as it does for a keyboard or a barcode scanner.
//
// A scanner's CR LF: Qt's X11 layer marks a key press as a repeat of a held key when it is already
// queued behind the same key's release and carries the same stamp; a scanner's CR and LF are two
// Return presses that often share a millisecond, so its LF comes marked so. The form moves on with
// Enter from field to field, as the sign-in form does.
//
// Scans over sheets: a guarded confirmation refuses a scan and takes a person's Return after it; a
// chooser gives way to one; a scan typed right behind the Enter that closes a quantity sheet, while
// the program is busy, reaches the page whole. And a held Return repeats as the keyboard repeats
// it, with the layer as without.
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "presentation/shared/sheet_host.h"
#include "x11_fixture.h"
#include "xtest_keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <X11/keysym.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

using x11_testing::KeyLog;
using x11_testing::started;
using x11_testing::waitUntil;

namespace {

// Counts the Return presses that reach a window marked as repeats.
class RepeatCounter final : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return && key->isAutoRepeat()) {
                ++count;
            }
        }
        return false;
    }
};

class ScannerOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(keyboard_.error().empty()) << keyboard_.error();
        auto* column = new QVBoxLayout(&window_);
        for (int i = 0; i < 3; ++i) {
            fields_.push_back(new QLineEdit(&window_));
            column->addWidget(fields_.back());
        }
        for (int i = 0; i < 2; ++i) {
            QLineEdit* next = fields_[i + 1];
            QObject::connect(fields_[i], &QLineEdit::returnPressed, next, [next] { next->setFocus(Qt::TabFocusReason); });
        }
        window_.resize(400, 200);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        qApp->installEventFilter(&repeats_);
    }
    void TearDown() override { qApp->removeEventFilter(&repeats_); }

    // A new form: the fields empty, the focus in the first.
    void begin() {
        for (QLineEdit* field : fields_) {
            field->clear();
        }
        fields_.front()->setFocus(Qt::OtherFocusReason);
        QTest::qWait(20);
    }
    // Handles the keys until `text` has landed in a field (2 s at most, then a little longer, for
    // anything still coming); which field holds it, or -1.
    int whereLanded(const QString& text) {
        QElapsedTimer waited;
        waited.start();
        const auto landed = [&] {
            for (int i = 0; i < int(fields_.size()); ++i) {
                if (fields_[i]->text().endsWith(text)) {
                    return i;
                }
            }
            return -1;
        };
        while (landed() < 0 && waited.elapsed() < 2000) {
            QTest::qWait(5);
        }
        QTest::qWait(30);
        return landed();
    }
    QString texts() const {
        QStringList all;
        for (const QLineEdit* field : fields_) {
            all << QLatin1Char('"') + field->text() + QLatin1Char('"');
        }
        return all.join(QLatin1Char(' '));
    }

    XTestKeyboard keyboard_{qEnvironmentVariable("DISPLAY").toStdString()};
    QWidget window_;
    std::vector<QLineEdit*> fields_;
    RepeatCounter repeats_;
};

} // namespace

TEST_F(ScannerOnX11, AScannersCrLfMovesOneFieldInEveryTry) {
    // "abc", CR LF with no gap between the two Enters, "zz": "zz" lands in the second field each
    // time. In every other try the program is busy while the keys come, so that they wait in the
    // queue together (where Qt finds the LF behind the CR's release); the others are handled as
    // they come.
    QStringList wrong;
    for (int attempt = 0; attempt < 20; ++attempt) {
        begin();
        keyboard_.type("abc");
        keyboard_.tapReturn();
        keyboard_.tapReturn();
        keyboard_.type("zz");
        keyboard_.flush();
        if (attempt % 2 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const int landed = whereLanded(QStringLiteral("zz"));
        if (landed != 1 || fields_[0]->text() != QStringLiteral("abc") || !fields_[2]->text().isEmpty()) {
            wrong << QStringLiteral("try %1: %2").arg(attempt + 1).arg(texts());
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " of 20 tries went wrong:\n" << wrong.join('\n').toStdString();
    EXPECT_GT(repeats_.count, 0) << "no LF came marked as a repeat: the X server never made the shape under test";
}

TEST_F(ScannerOnX11, APersonsTwoEntersAHundredAndFiftyMillisecondsApartMoveTwoFields) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        begin();
        keyboard_.type("abc");
        keyboard_.tapReturn();
        keyboard_.flush();
        QTest::qWait(150);
        keyboard_.tapReturn();
        keyboard_.type("zz");
        keyboard_.flush();
        EXPECT_EQ(whereLanded(QStringLiteral("zz")), 2) << "try " << attempt + 1 << ": " << texts().toStdString();
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

const QString kProductCode = QStringLiteral("6900201010000");

// A scanner's burst: the code, CR and LF, each key right after the one before.
void scan(XTestKeyboard& keyboard, const QString& code) {
    keyboard.type(code.toStdString());
    keyboard.tapReturn();
    keyboard.tapReturn();
    keyboard.flush();
}

class SheetsOnX11 : public x11_testing::PageOnX11 {};

} // namespace

// A scan while a guarded confirmation is on top, long after it was drawn: the code is not used,
// the confirmation stays and says so, and its Return (the scanner's CR) confirms nothing; the
// page under it takes nothing. A person's Return after that confirms.
TEST_F(SheetsOnX11, AScanUnderAGuardedConfirmationIsRefusedAndAPersonsReturnConfirms) {
    const auto confirmed = started(confirmGuarded(page_, QStringLiteral("确认收款"), QStringLiteral("¥158.00")));
    QPointer<Sheet> confirmation = topSheet();
    ASSERT_NE(confirmation, nullptr);
    ASSERT_EQ(confirmation->title(), QStringLiteral("确认收款"));
    QTest::qWait(1500);

    KeyLog keys;
    scan(keyboard_, kProductCode);
    waitUntil([&] { return !confirmation || !confirmation->scanRefusal().isEmpty(); });
    QTest::qWait(150); // anything still on its way
    ASSERT_TRUE(confirmation && !confirmation->isClosed()) << "closed by the scan\n" << keys.text().toStdString();
    EXPECT_FALSE(confirmed->has_value()) << keys.text().toStdString();
    EXPECT_EQ(confirmation->scanRefusal(), kScanNotUsedText) << keys.text().toStdString();
    EXPECT_EQ(scanField_->text(), QString());
    EXPECT_EQ(searches_, 0);

    QTest::qWait(400);
    keys.clear();
    keyboard_.tapReturn();
    keyboard_.flush();
    ASSERT_TRUE(waitUntil([&] { return confirmed->has_value(); })) << "a person's Return did not confirm\n"
                                                                   << keys.text().toStdString();
    EXPECT_TRUE(**confirmed);
}

// A scan while a chooser is on top (a pet to pick; its default button chooses): the chooser closes
// with nothing chosen, and the code goes whole to the page's scan field, whose Enter runs once.
TEST_F(SheetsOnX11, AScanClosesAChooserWithNothingChosenAndSearchesThePageOnce) {
    auto* pets = new QListWidget;
    pets->addItems({QStringLiteral("豆豆"), QStringLiteral("咪咪")});
    pets->setCurrentRow(0);
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    const auto chosen = std::make_shared<int>(0);
    auto* choose = new ActionButton(QStringLiteral("选择"), [footer, pets, chosen] {
        ++*chosen;
        closeSheet(footer, pets->currentItem()->text());
    });
    choose->setDefault(true);
    row->addWidget(choose);
    const auto picked = started(
        sheetDialog(page_, pets, QStringLiteral("选择宠物"), footer, Sheet::ScanRule::giveWay));
    ASSERT_NE(topSheet(), nullptr);
    QTest::qWait(400);

    KeyLog keys;
    scan(keyboard_, kProductCode);
    waitUntil([&] { return picked->has_value() && searches_ > 0; });
    QTest::qWait(150);
    ASSERT_TRUE(picked->has_value()) << "the chooser is still open\n" << keys.text().toStdString();
    EXPECT_FALSE(picked->value().has_value()) << "chose " << picked->value()->toString().toStdString();
    EXPECT_EQ(*chosen, 0);
    EXPECT_EQ(topSheet(), nullptr);
    EXPECT_EQ(scanField_->text(), kProductCode) << keys.text().toStdString();
    EXPECT_EQ(searches_, 1) << keys.text().toStdString();
}

namespace {

struct CartLine {
    QString code;
    QString quantity;
};

// The page's flow for a code: a sheet asks its quantity (Enter in its one field gives it), then
// the line is added.
QCoro::Task<void> addWithQuantity(QPointer<QWidget> page, QString code, std::shared_ptr<std::vector<CartLine>> cart) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* quantity = new QLineEdit(content);
    quantity->setObjectName(QStringLiteral("quantity"));
    markQuantityField(quantity);
    QObject::connect(quantity, &QLineEdit::returnPressed, quantity,
                     [quantity] { closeSheet(quantity, quantity->text()); });
    column->addWidget(quantity);
    auto asking = sheetDialog(page, content, QStringLiteral("数量"));
    const std::optional<QVariant> taken = co_await std::move(asking);
    if (taken) {
        cart->push_back({code, taken->toString()});
    }
}

} // namespace

// The quantity typed, its Enter, and the next item's code scanned right behind it, all while the
// program is busy, so that they wait in the queue together: the Enter closes the quantity sheet
// and the scan comes before the flow has taken the quantity. The quantity is taken once, and the
// code reaches the page's scan field whole, which runs its Enter once (and asks the next
// quantity). Each try starts from the quantity sheet the try before left open.
TEST_F(SheetsOnX11, AScanRightBehindAQuantitysEnterWhileBusyReachesThePageWhole) {
    const auto cart = std::make_shared<std::vector<CartLine>>();
    onSearch_ = [this, cart] {
        addWithQuantity(page_, scanField_->text(), cart); // goes on by itself once its sheet closes
    };
    const QString code = QStringLiteral("1234567890123");
    QString asked = kProductCode; // the code whose quantity the open sheet asks
    scanField_->setText(asked);
    onSearch_(); // the first item's quantity sheet, as its scan opens it

    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_TRUE(waitUntil([] {
            const QWidget* focused = QApplication::focusWidget();
            return focused && focused->objectName() == QStringLiteral("quantity");
        })) << "try " << attempt + 1 << ": no quantity sheet with the focus in its field";
        scanField_->clear();
        const std::size_t lines = cart->size();
        const int searches = searches_;

        KeyLog keys;
        keyboard_.type("2");
        keyboard_.tapReturn();
        keyboard_.type(code.toStdString());
        keyboard_.tapReturn();
        keyboard_.flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // busy while they come

        waitUntil([&] { return cart->size() > lines && searches_ > searches && topSheet(); });
        QTest::qWait(150);
        const bool right = cart->size() == lines + 1 && cart->back().code == asked &&
                           cart->back().quantity == QStringLiteral("2") && scanField_->text() == code &&
                           searches_ == searches + 1 && topSheet() != nullptr;
        if (!right) {
            QStringList added;
            for (std::size_t i = lines; i < cart->size(); ++i) {
                added << (*cart)[i].code + QStringLiteral(" × ") + (*cart)[i].quantity;
            }
            const Sheet* top = topSheet();
            const auto* focused = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
            ADD_FAILURE() << "try " << attempt + 1 << ": lines added ["
                          << added.join(QStringLiteral(", ")).toStdString()
                          << "], the scan field holds \"" << scanField_->text().toStdString() << "\" and ran its Enter "
                          << searches_ - searches << " times; on top: "
                          << (top ? (top->title() + QStringLiteral(" (") + top->scanRefusal() + QLatin1Char(')'))
                                  : QStringLiteral("no sheet"))
                                 .toStdString()
                          << "; the focus in a field holding \""
                          << (focused ? focused->text() : QStringLiteral("(none)")).toStdString() << "\"\n"
                          << keys.text().toStdString();
            break; // the next try would start from somewhere else
        }
        asked = code;
    }
}

namespace {

// The input layer taken off the application while this lives, as if the program had none.
class WithoutInputLayer {
public:
    WithoutInputLayer() : layer_(qApp->findChild<InputLayer*>()) {
        if (layer_) {
            qApp->removeEventFilter(layer_);
        }
    }
    ~WithoutInputLayer() {
        if (layer_) {
            qApp->installEventFilter(layer_);
        }
    }
    WithoutInputLayer(const WithoutInputLayer&) = delete;
    WithoutInputLayer& operator=(const WithoutInputLayer&) = delete;
    bool removed() const { return layer_ != nullptr; }

private:
    QPointer<InputLayer> layer_;
};

class KeyRepeatOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(keyboard_.error().empty()) << keyboard_.error();
        ASSERT_TRUE(keyboard_.repeatKeys()) << "the X server does not repeat held keys";
        window_.resize(500, 400);
        auto* column = new QVBoxLayout(&window_);
        notes_ = new QPlainTextEdit(&window_);
        column->addWidget(notes_);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    // Holds Return down 1.5 s in the empty notes (the server times the hold, and the program
    // handles the repeats as they come); the line breaks it made.
    int linesFromAHeldReturn() {
        notes_->clear();
        notes_->setFocus(Qt::OtherFocusReason);
        QTest::qWait(50);
        keys_.clear();
        keyboard_.hold(XK_Return, 1500);
        keyboard_.flushWithoutWaiting();
        QTest::qWait(1500);
        keyboard_.flush(); // until the server has let the key go
        QTest::qWait(150);
        return int(notes_->toPlainText().count(QLatin1Char('\n')));
    }

    XTestKeyboard keyboard_{qEnvironmentVariable("DISPLAY").toStdString()};
    QWidget window_;
    QPlainTextEdit* notes_ = nullptr;
    KeyLog keys_;
};

} // namespace

// A held Return repeats as the keyboard repeats it: the layer passes the repeats on, as many as
// come without it. Give or take one: Qt's X11 layer now and then hands on a repeat's press
// unmarked (its press was not yet queued behind its release when Qt looked), and the repeat 40 ms
// after such a press may be taken for a scanner's LF.
TEST_F(KeyRepeatOnX11, AHeldReturnBreaksAsManyLinesAsWithoutTheInputLayer) {
    const int withLayer = linesFromAHeldReturn();
    const QString withLayerKeys = keys_.text();
    int withoutLayer = 0;
    {
        WithoutInputLayer off;
        ASSERT_TRUE(off.removed()) << "the application has no input layer";
        withoutLayer = linesFromAHeldReturn();
    }
    EXPECT_GT(withLayer, 5) << withLayerKeys.toStdString();
    EXPECT_NEAR(withLayer, withoutLayer, 1) << "with the layer:\n"
                                            << withLayerKeys.toStdString() << "\nwithout:\n"
                                            << keys_.text().toStdString();
}
