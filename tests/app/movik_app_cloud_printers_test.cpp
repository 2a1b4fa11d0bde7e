// The cloud printers in the application: who gets the view model, its list loaded with the store,
// and the panel on the settings page; renders of the panel and its sheets under <build>/gallery/.

#include "app_fixture.h"
#include "app_window.h"

#include "data/repositories/backend_paths.h"
#include "presentation/management/views/settings_page.h"
#include "presentation/printing/viewmodels/cloud_printers_view_model.h"
#include "presentation/printing/views/cloud_printer_forms.h"
#include "presentation/printing/views/cloud_printers_panel.h"
#include "presentation/shared/sheet_host.h"
#include "presentation/shared/text_scale.h"
#include "presentation/shell/views/workspace_pages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace app_testing;
using testing_support::runTask;
using testing_support::spinUntil;

namespace {

// Opens live stores with different permissions and looks at the cloud printers in two places: the
// view model in the shell's inputs and the panel on the settings page. One fixture template adds
// the printer replies and helpers to either the plain or the windowed base. The first test runs
// its cases against one backend and builds a new application for each; the second builds the panel
// and its sheets at two text scales and saves pictures. In both, the replies must be scripted
// before the sign-in or reload that reads them.
const QString kDevices = QString::fromLatin1(BackendPath::kOnlineDevices);
const QString kTemplates = QString::fromLatin1(BackendPath::kOnlineTemplates);
const QString kStatus = QString::fromLatin1(BackendPath::kOnlineDeviceStatus);

// The serial number is a fixed prefix followed by the id, so "P-1" gives "0091851P-1" and two
// printers with different ids never share one. The cashier template id is the one the gallery test
// later adds to its template list.
Json cloudPrinter(const char* id, const char* name, const char* status, const char* provider, int width) {
    return Json{{"id", id},          {"storeId", "11"},       {"sn", std::string("0091851") + id},
                {"name", name},      {"status", status},      {"provider", provider},
                {"enabled", true},   {"autoNew", true},       {"autoCancel", false},
                {"allowBasicLayout", true}, {"autoCashier", true}, {"copies", 2},
                {"paperWidth", width}, {"version", 1},        {"cashierTemplateId", "T-C80"},
                {"newTemplateId", nullptr}, {"cancelTemplateId", nullptr}};
}
Json printTemplate(const char* id, const char* name, const char* scene, int width) {
    return Json{{"id", id}, {"name", name}, {"scene", scene}, {"paperWidth", width}, {"enabled", true}};
}

// The base is a template parameter, so its members are not found by plain name lookup: they need
// "this->", and the call to home<StoreShell>() also needs the "template" keyword to parse.
template <typename Base>
class CloudPrintersInApp : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        // Empty lists are the starting point for both reads, so a test that scripts nothing more
        // opens a store without printers or templates.
        this->backend.script(kDevices, {FakeReply::data(Json::array())});
        this->backend.script(kTemplates, {FakeReply::data(Json::array())});
    }
    CloudPrintersViewModel* printers() { return this->state().shellInputs().cloudPrintersViewModel; }
    SettingsPage* settingsPage() {
        auto* shell = this->template home<StoreShell>();
        if (!shell) {
            // Null means that no store shell is on screen or that the current page is of another
            // type, so callers check the result before using it.
            return nullptr;
        }
        shell->navigate(ModuleKey::settings);
        settle();
        return qobject_cast<SettingsPage*>(shell->workspace()->currentPage());
    }
    // Signs in with one store and waits for its printers to load.
    void openStore(const QStringList& permissions) {
        this->signIn(permissions, 1);
        // Without the query permission no view model is made, and the wait ends at once; otherwise
        // it lasts until the first load is over. The ASSERT leaves only this helper, not the test
        // that called it.
        ASSERT_TRUE(spinUntil([this] { return !printers() || !printers()->busy(); }));
        settle();
    }
};

using MovikAppCloudPrinters = CloudPrintersInApp<MovikAppTest>;
using MovikAppCloudPrintersGallery = CloudPrintersInApp<WindowedApp<MovikAppTest>>;

} // namespace

TEST_F(MovikAppCloudPrinters, TheOnlineQueryMakesThePrintersAndTheSettingsPageShowsThem) {
    struct Case {
        QStringList permissions;
        bool made;
        bool canConfigure;
        bool testPrint;
    };
    // The last case holds the configuration permission without the query, and expects no view
    // model: the query alone decides whether printers exist, and the others only switch on what
    // can be done with them.
    const std::vector<Case> cases{
        {{"movik:online:query"}, true, false, false},
        {{"movik:online:query", "movik:online:config", "movik:online:print"}, true, true, true},
        {{"*:*:*"}, true, true, true},
        {{"movik:online:config"}, false, false, false},
    };
    backend.script(kDevices, {FakeReply::data(Json::array({cloudPrinter("P-1", "前台小票机", "BOUND", "FEIE", 80)}))});
    for (const Case& c : cases) {
        const std::string what = c.permissions.join(',').toStdString();
        start();
        // The backend outlives the application and goes on counting, so each case compares with
        // its own start. The third case, for example, begins at 2 reads and expects 3.
        const int readsBefore = backend.countOf(kDevices);
        openStore(c.permissions);
        SettingsPage* settings = settingsPage();
        ASSERT_TRUE(settings) << what;
        auto* panel = qobject_cast<CloudPrintersPanel*>(settings->cloudPrinters());
        EXPECT_EQ(printers() != nullptr, c.made) << what;
        EXPECT_EQ(panel != nullptr, c.made) << what;
        if (panel) {
            EXPECT_EQ(printers()->canConfigure(), c.canConfigure) << what;
            EXPECT_EQ(printers()->storeId(), QStringLiteral("11")) << what;
            EXPECT_EQ(backend.countOf(kDevices), readsBefore + 1) << what << ": loaded with the store";
            EXPECT_EQ(panel->rowCount(), 1) << what;
            EXPECT_EQ(panel->addButton()->isEnabled(), c.canConfigure) << what;
            EXPECT_EQ(panel->testPrintButton() != nullptr, c.testPrint) << what;
        } else {
            auto* note = settings->findChild<Note*>(QStringLiteral("settings-printers-note"));
            ASSERT_TRUE(note) << what;
            EXPECT_EQ(note->text(), QStringLiteral("云打印机配置需要渠道查询权限，请联系管理员授权。"));
        }
        // The application is destroyed before the next case starts another, so the next
        // permissions begin with a new sign-in and no shell left from this one.
        app.reset();
        settle();
    }
}

// At 1440 x 900, and in the compact layout that large text brings at the window's minimum size.
TEST_F(MovikAppCloudPrintersGallery, SettingsPanelAndSheets) {
    struct Look {
        qreal scale;
        QSize size;
        QString suffix;
    };
    for (const Look& look : {Look{1.0, {1440, 900}, QStringLiteral("1440x900")},
                             Look{1.6, {760, 600}, QStringLiteral("compact-760x600")}}) {
        ScopedTextScale scale(look.scale);
        const auto shootPanel = [&](const QString& name) {
            window.resize(look.size);
            settle();
            SettingsPage* settings = settingsPage();
            auto* scroll = settings ? settings->findChild<QScrollArea*>() : nullptr;
            if (scroll && settings->cloudPrinters()) {
                settle();
                // The panel's top at the top of the view.
                scroll->verticalScrollBar()->setValue(
                    settings->cloudPrinters()->mapTo(scroll->widget(), QPoint(0, 0)).y() - 16);
            }
            shoot(QStringLiteral("cloud-printers-") + name + u'-' + look.suffix, look.size);
        };

        // The previous look ended with two printers in the script, so the list is emptied again
        // before the picture without printers.
        backend.script(kDevices, {FakeReply::data(Json::array())});
        if (!desktop) {
            openWindow();
        } else {
            // The second look keeps the window and puts a new application into it. The layout
            // makes the window its parent, but the unique pointer still deletes it; Qt then
            // removes it from the parent, so it is not deleted twice.
            app = std::make_unique<MovikApp>(AppConfig{backend.baseUrl()}, services(desktop.get()));
            window.view->layout()->addWidget(app.get());
            settle();
        }
        openStore({QStringLiteral("*:*:*")});
        shootPanel(QStringLiteral("none"));

        // A bound printer with its vendor state, and one still to verify with a long name.
        backend.script(kDevices,
                       {FakeReply::data(Json::array(
                           {cloudPrinter("P-1", "前台小票机", "BOUND", "FEIE", 80),
                            cloudPrinter("P-2", "二楼美容区等候处靠窗那台用于打印寄养交接单的小票打印机", "UNBOUND", "XPRINTER", 58)}))});
        backend.script(kTemplates, {FakeReply::data(Json::array({printTemplate("T-C80", "收银小票 80 标准版", "CASHIER", 80),
                                                                 printTemplate("T-N80", "平台新单 80", "NEW", 80)}))});
        backend.script(kStatus, {FakeReply::data("ONLINE")});
        // The replies were changed after the store had loaded, so they show only after a reload.
        // It must finish before the next line, which takes the first printer from the new list.
        runTask(printers()->reload());
        runTask(printers()->queryStatus(printers()->printers().at(0)));
        shootPanel(QStringLiteral("bound"));

        // The Feie bind sheet with the masked key and a refused scan.
        openBindPrinterSheet(settingsPage(), printers(), std::nullopt);
        settle();
        SheetHost* host = SheetHost::find(settingsPage());
        ASSERT_TRUE(host && host->top());
        auto* bind = host->top()->findChild<detail::BindPrinterForm*>();
        ASSERT_TRUE(bind);
        bind->chooseProvider(CloudPrinterProvider::feie);
        bind->snField()->setText(QStringLiteral("918510123"));
        bind->keyField()->setText(QStringLiteral("k3Y9abcd"));
        bind->takeScan(QStringLiteral("918510123"));
        shoot(QStringLiteral("cloud-printers-bind-feie-") + look.suffix, look.size);
        // Each sheet is closed before the next one opens, so host->top() always means the sheet
        // just opened.
        host->top()->dismiss();
        settle();

        // The rules of the 80 mm printer.
        openPrinterSettingsSheet(settingsPage(), printers(), printers()->printers().at(0));
        settle();
        ASSERT_TRUE(host->top());
        shoot(QStringLiteral("cloud-printers-rules-") + look.suffix, look.size);
        host->top()->dismiss();
        settle();
        // The application goes while the text scale of this look is still in force; the scale
        // object itself is destroyed at the end of the loop body.
        app.reset();
        settle();
    }
}
