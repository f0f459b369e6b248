#pragma once
// A reader of JWC files of its own, written from the public description of the layout
// and from what the files of Jw_cad show, independent of the program's reader and
// writer: it lists every way a file departs from what Jw_cad writes and reads.

#include <string>
#include <vector>

namespace kvtest {

// The departures of the file Bytes from the layout, one line each; empty for a file as
// Jw_cad writes it.
std::vector<std::string> JwcLayoutProblems(const std::string& Bytes);

// The problems joined by line breaks ("" for none), for test messages.
std::string JwcLayoutReport(const std::string& Bytes);

}  // namespace kvtest
