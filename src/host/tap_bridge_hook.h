#pragma once

#include "host/tap/tap_bridge.h"

#include <QEvent>

#include <functional>
#include <memory>

class Messenger;
class QWidget;

// The private window message through which the tap-reader bridge hands SDK completions from its
// worker threads to the window thread: an event of this type posted to the top-level window.
inline constexpr QEvent::Type kTapResultMessage = static_cast<QEvent::Type>(0x83A1);

// Makes the bridge once the engine runs: with the engine's messenger and the window that is to
// receive kTapResultMessage. An empty factory: the host runs without a bridge.
using TapBridgeFactory = std::function<std::unique_ptr<TapBridge>(Messenger& messenger, QWidget* window)>;
