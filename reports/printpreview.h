#pragma once

// frmPrintPreview: the modal window that shows a print job's pages before
// the print dialog. It draws them with the job's own routine on a
// PrinterSurface over Qt's preview printer, so it shows exactly the pages
// the printer gets. "&Print" (btnPrint) accepts, "&Close" (btnClose) and
// closing the window reject.

#include <functional>

namespace pv {

class DrawingSurface;

// Draws the whole document on `surface` (page header and body, with its page
// breaks), without ending it.
using DocumentRoutine = std::function<void(DrawingSurface& surface)>;

// Shows the preview of `document` through the prompter. True when the user
// chose "&Print".
bool ShowPrintPreview(const DocumentRoutine& document);

}  // namespace pv
