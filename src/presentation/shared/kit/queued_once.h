#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>

// A call run once after the event being handled, however often it is asked for before then:
// a layout fitted after a resize, a page rebuilt after the pass that paints it, the focus moved
// once a sheet's controls have all come back. Kept as a member of the object it calls; a call
// still queued is dropped with the object.
class QueuedOnce {
public:
    // `method` of `object`, which is the context too.
    template <typename T>
    QueuedOnce(T* object, void (T::*method)())
        : context_(object), call_([object, method] { (object->*method)(); }) {}
    QueuedOnce(const QueuedOnce&) = delete;
    QueuedOnce& operator=(const QueuedOnce&) = delete;

    void request() {
        if (queued_) {
            return;
        }
        queued_ = true;
        QMetaObject::invokeMethod(
            context_,
            [this] {
                queued_ = false;
                call_();
            },
            Qt::QueuedConnection);
    }

private:
    QObject* context_;
    std::function<void()> call_;
    bool queued_ = false;
};
