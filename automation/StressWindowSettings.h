#pragma once

// How the main window's size, position and grid columns are kept in the settings file, in
// its section [Interface]: "Geometry" holds the window's geometry as Qt saves it (its
// saveGeometry() bytes, base64), and "Columns.<grid>" the fields of the columns the user shows
// in a grid, separated by commas. Missing or unreadable values mean: as designed.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class TIniFile;

QByteArray ReadWindowGeometry(const TIniFile &ini);
void WriteWindowGeometry(TIniFile &ini, const QByteArray &geometry);

// The shown columns of a grid (by its design name, "DBGrid1"); nullopt: the defaults.
std::optional<QStringList> ReadColumnChoice(const TIniFile &ini, const QString &grid);
// Writes the choice, or an empty value (the defaults) for nullopt.
void WriteColumnChoice(TIniFile &ini, const QString &grid, const std::optional<QStringList> &fields);
