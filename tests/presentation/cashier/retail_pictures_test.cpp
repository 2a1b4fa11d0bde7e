// The counter sale's product and SKU pictures, fetched from the addresses in the catalogue
// replies: on the cards, in the SKU chooser and on the cart lines.

#include "retail_fixture.h"

#include "presentation/cashier/views/retail_cart_panel.h"
#include "presentation/cashier/views/retail_workspace.h"
#include "presentation/kit/kit_fixture.h"
#include "presentation/shared/kit/icon_button.h"
#include "presentation/shared/kit/remote_picture.h"
#include "presentation/shared/sheet_host.h"
#include "support/test_pictures.h"

#include <QTest>

using namespace retail_testing;

namespace {

// The 50 ms delay keeps a request open for a while, so a second card can ask for the same address
// before the first answer is in.
FakeReply picture(QColor color, QSize size = QSize(320, 240)) {
    return FakeReply::raw(200, testing_support::pngBytes(size, color), "image/png").after(50ms);
}

// Like catalogueRow but with a picture address; stock and pick-up are fixed so that a tap on the
// card opens the product.
Json productRow(int id, const QString& picUrl) {
    return Json{{"id", id},
                {"name", QStringLiteral("鸡肉冻干 猫犬通用 营养零食 %1 号").arg(id).toStdString()},
                {"picUrl", picUrl.toStdString()},
                {"price", 5900 + id},
                {"stock", 12},
                {"deliveryTypes", Json::array({1, 2})}};
}

// Passes a null widget through as null, so a card or line that was not found shows up in the
// caller's null check. The search covers nested children too.
RemotePicture* pictureOf(QWidget* widget) {
    return widget ? widget->findChild<RemotePicture*>() : nullptr;
}

class RetailPicturesTest : public kit_testing::ThemedTest {
protected:
    Sale sale;
    // Built on the server's root, outside both API prefixes, so the path matches the "/pics/..."
    // entries the test scripts.
    QString pic(const char* name) const { return sale.backend.rootUrl() + QStringLiteral("/pics/") + QLatin1String(name); }
};

} // namespace

TEST_F(RetailPicturesTest, CardsChooserAndLinesShowPicturesFetchedWithoutTheClientsHeaders) {
    sale.backend.script("/pics/food.png", {picture(QColor(0xF5, 0x9E, 0x0B))});
    sale.backend.script("/pics/toy.png", {picture(QColor(0x38, 0xBD, 0xF8))});
    // Answers with status 200, so only the content can tell that this is no picture.
    sale.backend.script("/pics/broken.png", {FakeReply::raw(200, "<html></html>", "text/html")});
    sale.backend.script("/pics/sku-a.png", {picture(QColor(0x10, 0xB9, 0x81), QSize(64, 64))});
    sale.backend.script("/pics/sku-b.png", {picture(QColor(0xEC, 0x48, 0x99), QSize(64, 64))});
    // Rows 1 and 2 share one address. Row 3 names the same toy.png that row 6 loads over HTTP, so
    // only its ftp scheme can keep the picture away. Row 4 gets HTML and row 5 has no address.
    Json rows = Json::array({productRow(1, pic("food.png")), productRow(2, pic("food.png")),
                             productRow(3, QStringLiteral("ftp://127.0.0.1:%1/pics/toy.png").arg(sale.backend.port())),
                             productRow(4, pic("broken.png")), productRow(5, QString()), productRow(6, pic("toy.png"))});
    sale.backend.script(kProducts, {FakeReply::data({{"list", rows}, {"total", 6}})});
    RetailViewModel* vm = sale.make();
    // A local, so window and page are destroyed before the fixture's Sale deletes the view model
    // they show.
    QWidget window;
    window.resize(1280, 800);
    auto* page = new RetailWorkspace(vm, nullptr, nullptr, &window);
    page->resize(window.size());
    window.show();
    SheetHost::install(page);
    // Nothing here calls initialize(): the workspace starts the sale itself, and the test waits
    // for the first product page.
    ASSERT_TRUE(testing_support::spinUntil([&] { return vm->initialized() && !vm->loadingProducts(); }));

    // Looks the card up anew on each call, so no pointer is kept from one wait to the next.
    const auto card = [&](const char* id) { return pictureOf(page->productCard(QString::fromLatin1(id))); };
    ASSERT_NE(card("6"), nullptr);
    // Card 4 never gets a picture, so the end of its loading is the only thing to wait for.
    ASSERT_TRUE(testing_support::spinUntil([&] {
        return card("1")->showsPicture() && card("2")->showsPicture() && card("6")->showsPicture() &&
               !card("4")->loading();
    }));
    EXPECT_EQ(sale.backend.countOf("/pics/food.png"), 1) << "two cards, one address, one request";
    for (const char* id : {"3", "4", "5"}) {
        EXPECT_FALSE(card(id)->showsPicture()) << id;
    }
    // The counterpart to the checks below: because the client does send tenant-id, its absence
    // from the picture requests means something.
    EXPECT_TRUE(sale.backend.requestsTo(kProducts).at(0).hasHeader("tenant-id")) << "the client's own requests carry it";
    for (const RecordedRequest& request : sale.backend.requests()) {
        if (request.path.startsWith(QStringLiteral("/pics/"))) {
            EXPECT_FALSE(request.hasHeader("Authorization")) << request.path.toStdString();
            EXPECT_FALSE(request.hasHeader("tenant-id")) << request.path.toStdString();
        }
    }
    kit_testing::shoot(&window, QStringLiteral("retail-pictures-cards"));

    // The chooser's rows and then the cart line show the SKU's own picture.
    Json detail = productRow(6, pic("toy.png"));
    detail["status"] = 1;
    // Two SKUs, because a product with a single one goes straight into the cart without a chooser.
    // S-B is out of stock, and S-A is the one added.
    detail["skus"] = Json::array({{{"id", "S-A"}, {"picUrl", pic("sku-a.png").toStdString()}, {"price", 5900}, {"stock", 5}},
                                  {{"id", "S-B"}, {"picUrl", pic("sku-b.png").toStdString()}, {"price", 6900}, {"stock", 0}}});
    // Scripted before the click, which starts the detail request at once.
    sale.backend.script(kDetail, {FakeReply::data(detail)});
    QTest::mouseClick(page->productCard(QStringLiteral("6")), Qt::LeftButton);
    QWidget* chooser = nullptr;
    ASSERT_TRUE(testing_support::spinUntil([&] {
        chooser = window.findChild<QWidget*>(QStringLiteral("retail-sku-chooser"));
        return chooser != nullptr;
    }));
    RemotePicture* skuA = pictureOf(chooser->findChild<QWidget*>(QStringLiteral("retail-sku-S-A")));
    ASSERT_NE(skuA, nullptr);
    // Also prepares the cart check: once this picture has arrived, the line can take it without a
    // request of its own.
    ASSERT_TRUE(testing_support::spinUntil([&] { return skuA->showsPicture(); }));
    kit_testing::shoot(&window, QStringLiteral("retail-pictures-sku-chooser"));
    chooser->findChild<IconButton*>(QStringLiteral("retail-sku-add-S-A"))->click();
    ASSERT_TRUE(testing_support::spinUntil([&] { return vm->itemCount() == 1; }));
    // The cast is unchecked and relies on cartSlot() returning the cart panel itself.
    auto* cart = static_cast<RetailCartPanel*>(page->cartSlot());
    RemotePicture* line = pictureOf(cart->line(QStringLiteral("S-A")));
    ASSERT_NE(line, nullptr);
    // Checked without waiting, so a picture that had to be fetched again would fail here; the
    // count below confirms that sku-a.png was requested once for chooser and line together.
    EXPECT_TRUE(line->showsPicture()) << "the chooser's picture is in the cache at the line's size";
    EXPECT_EQ(sale.backend.countOf("/pics/sku-a.png"), 1);
}
