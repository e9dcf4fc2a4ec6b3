#pragma once

// The busy notice, a one-line yellow window that says what a long operation
// is doing ("Backing up Datafile..."), and the busy mouse pointer.

#include <QString>

namespace pv {

// Shows the notice centred on the screen with `text` and returns at once:
// width = the text's width in screen font 16 + 600 twips, height 1100 twips,
// the text centred across it 400 twips from the top. Not modal; a second
// call replaces the text. Callers pair it with HideBusyNotice, also when
// their work failed.
void ShowBusyNotice(const QString& text);

// Closes the notice; harmless when none is shown.
void HideBusyNotice();

// The busy mouse pointer over the whole program for as long as the object
// lives. Nests: the pointer is normal again when the last one ends.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace pv
