#pragma once

// The help viewer: one top-level window over the HTML pages installed with
// the program (share/pinvale/help), or in the "help" folder beside it in the
// build folder. A missing page or folder is reported in the viewer itself,
// never in a message box.

#include <QString>

namespace pv {

// Opens (or raises) the viewer at the contents page.
void ShowHelpContents();

// Opens the viewer at the page of a help context number (90: importing,
// 1480: the top ten tips); an unknown number opens the contents.
void ShowHelpTopic(int contextNumber);

// Closes the viewer if it is open; harmless otherwise.
void CloseHelp();

// Reads the pages from `folder` instead of the program's own "help" folder
// (tests point it at the source pages); an empty text goes back to the
// program's folder.
void UseHelpFolder(const QString& folder);

// The folder the pages are read from: the one UseHelpFolder named, else
// the installed pages' folder when it exists, else "help" beside the program.
QString HelpPagesFolder();

}  // namespace pv
