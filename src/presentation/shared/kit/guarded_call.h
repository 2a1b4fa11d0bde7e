#pragma once

#include <QPointer>

#include <functional>

// An action that calls `method` on `object` while the object lives and does nothing once it is
// gone: for buttons, sheets and shortcuts that may fire after their page was deleted.
template <typename T>
std::function<void()> guardedCall(T* object, void (T::*method)()) {
    return [target = QPointer<T>(object), method] {
        if (target) {
            (target.data()->*method)();
        }
    };
}
