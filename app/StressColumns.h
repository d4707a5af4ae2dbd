#pragma once

// Which columns of a grid the user sees. A grid shows the columns its model does not mark as
// hidden by default; the header's context menu lists every column with a check mark to show
// or hide it, and "Столбцы по умолчанию" brings back the first choice. The window keeps each
// grid's choice in its settings file.

#include <QHash>
#include <QStringList>

#include <optional>

class QTableView;
class TIniFile;

// Adds the context menu to the grid's header and shows the default columns. Call it once the
// grid has its model (a TDatasetModel or TDatasetViewModel).
void InstallColumnChooser(QTableView *view);

// The fields of the columns shown, in column order; nullopt while the grid shows its defaults.
std::optional<QStringList> ColumnChoice(const QTableView *view);
// Shows exactly the columns of these fields (letter case ignored; at least one column stays),
// or the defaults for nullopt.
void SetColumnChoice(QTableView *view, const std::optional<QStringList> &fields);

// The choices of the window's grids (by their names) from the settings file, and back.
void ReadGridColumns(const TIniFile &ini, const QHash<QString, QTableView *> &grids);
void WriteGridColumns(TIniFile &ini, const QHash<QString, QTableView *> &grids);
