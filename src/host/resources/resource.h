#pragma once

// Resource ids of movik_pos.exe (shared by the resource script and the code).
#define IDI_APP_ICON 101
