#pragma once

// Shared by the kit's tests: the brand theme for the length of a test, and PNG shots of widgets
// under <build>/gallery/ for a person to look at.

#include "presentation/shared/brand_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace kit_testing {

inline QString galleryPath(const QString& name) {
    QDir build(QCoreApplication::applicationDirPath());
    build.cdUp();
    build.mkpath(QStringLiteral("gallery"));
    return build.filePath(QStringLiteral("gallery/") + name + QStringLiteral(".png"));
}

// Lays `widget` out at `size` (shown offscreen), lets it settle and saves it as a PNG.
inline void shoot(QWidget* widget, const QString& name, QSize size = {}) {
    if (size.isValid()) {
        widget->resize(size);
    }
    widget->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget->grab().save(galleryPath(name))) << name.toStdString();
}

// Puts the brand theme on the application for one test and takes it off again, so that the
// other tests of this executable see the plain application.
class ThemedTest : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = QApplication::font();
        palette_ = QApplication::palette();
        styleSheet_ = qApp->styleSheet();
        Brand::apply(*qApp);
    }
    void TearDown() override {
        qApp->setStyleSheet(styleSheet_);
        QApplication::setPalette(palette_);
        QApplication::setFont(font_);
    }

private:
    QFont font_;
    QPalette palette_;
    QString styleSheet_;
};

} // namespace kit_testing
