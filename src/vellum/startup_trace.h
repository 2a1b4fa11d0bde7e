#pragma once

class QWidget;

// With the environment variable VELLUM_TRACE_STARTUP set, the engine writes one line to standard
// output when the first frame of its shown window has been painted:
//     vellum-first-frame ms=<since the engine started> visible=<0|1> frameless=<0|1> size=<w>x<h>
// so that a benchmark or a test can see when, and how, the window first appeared. Off by default.
void watchFirstFrame(QWidget* view);
