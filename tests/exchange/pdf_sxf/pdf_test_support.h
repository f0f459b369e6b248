#pragma once
// Helpers of the PDF writer tests: documents written to memory with a fixed clock, the
// objects and streams of the bytes, and the outside PDF tools.

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/pdf_sxf/pdf_maker.h"

namespace pdftest {

// The font table of the installed faces, built once for the whole test program.
void EnsureFontTable();

// A maker whose clock says 2024-02-03 09:05:07.
void UseFixedClock(TPDFMaker& Maker);

// Opens a document in memory, lets Draw draw, ends it and returns the file's bytes.
template <class TDraw>
std::string WriteDocument(TPDFMaker& Maker, TDraw Draw) {
  TMemoryStream stream;
  UseFixedClock(Maker);
  Maker.BeginDoc(&stream);
  Draw(Maker);
  Maker.EndDoc(false);
  return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

// The text between "<n> 0 obj" CR LF and "endobj" of object n; "" when missing.
std::string ObjectBody(const std::string& File, int Number);
// The decompressed data of the stream in object n's body.
std::string StreamData(const std::string& File, int Number);
// The bytes between "stream" CR LF and "endstream" of object n, compressed.
std::string RawStream(const std::string& File, int Number);

// Splits a content stream's operator text into its CR-ended lines.
std::vector<std::string> OperatorLines(const std::string& Ops);

// Runs a program with arguments; returns its exit code (-1 when it did not run) and
// collects its standard output followed by its error output.
int RunTool(const std::string& Program, const std::vector<std::string>& Args, std::string* Output = nullptr);

}  // namespace pdftest
