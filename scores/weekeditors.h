#pragma once

// The commands of the scores grid's popup menu that change a week already
// entered: the game editor (frmEditGame), the week editor (frmEditWeek) and
// deleting a week. Each takes the grid's current cell: row = week slot 1..99,
// column = game 1..GamesPerWeek. The grid offers them only for a bowled week
// (and a game column); a call for any other cell does nothing.

class frmMain;

namespace pv {

// Opens frmEditGame modally for game `column` of week `row`.
void EditGameCommand(int row, int column);

// Opens frmEditWeek modally for week `row`.
void EditWeekCommand(int row);

// Asks for confirmation, empties week `row`, saves (the save closes the gap)
// and reloads the weeks, so every later week moves up one slot.
void DeleteWeekCommand(int row);

}  // namespace pv
