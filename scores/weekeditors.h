#pragma once

// The commands of the scores grid's popup menu that change a week already
// entered: the game editor (frmEditGame), the week editor (frmEditWeek) and
// deleting a week. Each takes the grid's current cell: row = week slot 1..99,
// column = game 1..GamesPerWeek. The grid offers them only for a bowled week
// (and a game column); a call for any other cell does nothing.
//
// Every change is saved at once (SaveWorkingCopy) and the views are refreshed.
// A save that fails is shown in a message box; the datafile then keeps its
// previous content and the working copy is read back from it, so the screen
// never shows what was not saved. An editor whose save failed stays open
// with its entries, so the user can try again or cancel.
//
// An entry that cannot be stored is refused with a message naming it, and
// the editor stays open with the entry: a score that is not a whole number
// from -1 to 300, team points that are not a number from 0 to 9999, and
// notes or a ball name with a character outside Windows-1252.

namespace pv {

// Opens frmEditGame modally for game `column` of week `row`. After a save:
// summary panel, grid, and the open graph windows.
void EditGameCommand(int row, int column);

// Opens frmEditWeek modally for week `row`. After a save: summary panel and
// grid.
void EditWeekCommand(int row);

// Asks for confirmation (No is the default), empties week `row` and saves;
// the save closes the gap, and the weeks are read back so every later week
// moves up one slot. Then summary panel, grid and open graph windows.
void DeleteWeekCommand(int row);

}  // namespace pv
