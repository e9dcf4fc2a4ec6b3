#pragma once

// The one list of the pieces installed into the main window: each piece
// that needs the main window installs its views and fills its controls and
// popup menus. The program and the whole-program tests both install through
// it, so a test runs the program as it ships.

namespace pv {

class frmMain;

// Installs every piece into `window`. Call once per window, after it is made
// and before its Load (which builds the season tree and fills the summary).
void InstallPieces(frmMain& window);

}  // namespace pv
