#pragma once

#include "presentation/shared/app_lifecycle.h"

#include <QObject>
#include <QPointer>

// The last steps of a page that follows the application and drives a view model it does not own:
// it stops following the application first (the page hidden on its way out is no change to act
// on), then stops listening to the view model and deactivates it.
template <typename ViewModel>
void releaseViewModel(QObject* page, AppLifecycle*& lifecycle, const QPointer<ViewModel>& viewModel) {
    delete lifecycle;
    lifecycle = nullptr;
    if (viewModel) {
        QObject::disconnect(viewModel, nullptr, page, nullptr);
        viewModel->deactivate();
    }
}
