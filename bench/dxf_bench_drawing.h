#pragma once
// The 100,000-entity DXF drawing of the DXF benchmarks (60,000 lines, 20,000 circles,
// 10,000 arcs, 10,000 five-point polylines, written by ezdxf from a seeded generator
// with tests/tools/make_dxf_fixtures.py), written into the build folder on the first
// run and reused afterwards.

#include <string>

// The drawing's program path; empty when it could not be written.
const std::string& DxfBenchDrawing();
// Its OS path.
std::string DxfBenchDrawingOs();
// The same mix of N entities (a multiple of ten), written on the first call for N;
// empty when it could not be written.
std::string DxfBenchDrawingOf(int N);
