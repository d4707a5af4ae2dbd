#pragma once

// The ten pages of the main window (PageControl1), built from the design table: every input
// with its caption, design value, hint and "СКО" box, the factor values, the grids and the
// page buttons, in the table's reading order, which is also the tab order.

class QTabWidget;
class QWidget;
struct TControls;

QTabWidget *BuildPages(TControls &controls, QWidget *parent);
