#pragma once

// A fixture on top of an application fixture that shows MovikApp in a prepared, frameless window
// on a full-HD display and saves pictures of it under <build>/gallery/.
#include "app_fixture.h"

#include <QVBoxLayout>

#include <memory>

namespace app_testing {

template <class Base>
class WindowedApp : public Base {
protected:
    void openWindow() {
        desktop = std::make_unique<DesktopWindowNative>(window.windowManager, &display);
        desktop->prepareDesktopWindow();
        this->app = std::make_unique<MovikApp>(AppConfig{this->backend.baseUrl()}, this->services(desktop.get()));
        auto* layout = new QVBoxLayout(window.view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(this->app.get());
        window.show();
        settle();
    }

    void shoot(const QString& name, QSize size) {
        window.resize(size);
        settle();
        settle();
        EXPECT_TRUE(window.grab().save(kit_testing::galleryPath(name))) << name.toStdString();
    }

    void TearDown() override {
        this->app.reset();
        Base::TearDown();
    }

    FixtureWindow window;
    FixtureDisplay display{DisplayInfo{QSize(1920, 1080), QSize(1920, 1040)}};
    std::unique_ptr<DesktopWindowNative> desktop;
};

} // namespace app_testing
