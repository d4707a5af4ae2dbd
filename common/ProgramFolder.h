#pragma once

#include <QString>

// Where a program keeps the files it writes. Beside its executable only in a portable copy:
// when the program folder already holds the program's user entry ("userdata" for Corvane,
// "trenova.ini" for Trenova; making that entry is how a user makes a portable copy) or the
// marker file the build writes into its bin folder. An installed program uses the per-user
// folders instead, whoever runs it: nothing is ever written into an install prefix.

// The marker file of a build tree's bin folder.
inline constexpr char BuildTreeMarker[] = ".build-tree";

// True when a program in `programDir` keeps its files beside itself.
bool KeepsFilesBesideProgram(const QString &programDir, const QString &userEntry);
