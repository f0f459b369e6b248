#pragma once
// What a running command shows over the drawing without it being part of the drawing:
// the main window's working record set (measured points and the like) with the
// temporary blocks, block contents and pictures its records refer to, the command
// host's record sets, the print tool's range, the pending reference segment and cut
// point. The main window owns one; the whole-drawing painter reads it.

#include <array>
#include <cstdint>

#include "model/records/cad_arrays.h"

struct TWorkingRecords {
  TAry_CadRec Recs;
  TAry_BlockG Blocks;
  TAry_CadRec BlockRecs;
  TAry_PicRec Pictures;
};

struct TCommandMarks {
  TWorkingRecords Working;
  // The first record set of each of the command host's three record-set arrays; the
  // flag says they are still to be drawn and is cleared when they are.
  std::array<TAry_CadRec, 3> CommandRecs;
  bool CommandRecordsPending = false;
  // The print tool window is shown; the printable frame of the print range (world
  // rectangle X1, Y1, X2, Y2) that operation 43 places.
  bool PrintToolShown = false;
  double PrintFrame[4] = {0, 0, 0, 0};
  // Pending reference segment (X1, Y1, X2, Y2) and cut point (X, Y), when set.
  bool HasRefSegment = false, HasCutPoint = false;
  double RefSegment[4] = {0, 0, 0, 0};
  double CutPoint[2] = {0, 0};
};
