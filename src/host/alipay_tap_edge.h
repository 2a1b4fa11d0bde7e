#pragma once

// The tap-reader bridge on the engine: its channel "cn.tarnel/alipay_tap" on the engine's
// messenger with the standard method codec, and its completions posted to the top-level window
// as kTapResultMessage.

#include "host/tap/alipay_touch_bridge.h"
#include "host/tap_bridge_hook.h"

#include <memory>

class Messenger;
class QWidget;

// The channel "cn.tarnel/alipay_tap" on `messenger`: a call's arguments are read as a map of
// texts, and the bridge's answers go back as the codec's values ("code" an int32, "result" a
// text holding the SDK's bytes unchanged).
std::unique_ptr<TapCallChannel> MakeMessengerTapChannel(Messenger& messenger);

// The host's bridge factory: the bridge on the engine's messenger, posting to `window`.
// `seams` (the post to the window aside) lets tests put in their own loader or thread starter.
std::unique_ptr<TapBridge> MakeAlipayTouchBridge(Messenger& messenger, QWidget* window, TapBridgeSeams seams = {});
