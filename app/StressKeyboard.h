#pragma once

// The keyboard of the main window: Enter in any input calculates, as "Расчёт" does; the items
// of the menu "Расчёт" (F9, Ctrl+R, Ctrl+Shift+S) press the buttons of the command bar and are
// enabled exactly when those are; Tab leaves a grid for the next control, and Ctrl+Tab
// (Ctrl+Shift+Tab) moves from cell to cell inside it.

class QTableView;
class TFStackingStrength;

void InstallKeyboard(TFStackingStrength &window);

// Tab leaves this grid; Ctrl+Tab and Ctrl+Shift+Tab move its current cell (wrapping to the
// next or previous row).
void LetTabLeaveGrid(QTableView *grid);
