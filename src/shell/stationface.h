#pragma once

namespace orvelo {

class Station;
class frmPrimero;

// talvor's station: one for the run, made at the first call, so that the data log and the
// broker session live across closings and reopenings of the control window. Its failures come
// up as notices over the control window (or the main window), once per run of failures.
Station &controllerStation();
// The station goes (tests start each case from nothing).
void dropControllerStation();

// A control window of the station's: its status lines show the log's and the broker's states.
void showStationOn(frmPrimero *window, Station &station);

} // namespace orvelo
