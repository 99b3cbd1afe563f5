#pragma once

namespace orvelo {

// Tells assistive technology (a screen reader) what the controller's own controls are: a
// set-point bar is a slider whose value is in °C, from -100 to 100 in steps of 2, and a
// value set through it moves the bar as the operator would; a value box or a status line is
// text that is read as it stands; a picture that opens a screen is a button; the trend is a
// chart, described on the control window with its last value and the band. Once per process,
// before the first window; later calls do nothing.
void installShellAccessibles();

} // namespace orvelo
