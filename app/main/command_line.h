#pragma once
// The drawing program's command line: switches /C (a list file of drawings), /F (a
// folder that replaces the data folders), /N (a save name), /R (re-apply the paper's
// frame after opening), /P (print without showing the main window), and drawing files.
//
// Only the switches and the extensions are compared without regard to case; file
// names and switch values keep the case they were typed in, since the file system
// tells names apart by case.

#include <string>
#include <vector>

// The token list: a switch is its two bytes upper-cased ("/C"), a value attached to a
// switch ("/Cx.csv") becomes the token after it, every other argument stays as given.
std::vector<std::string> CommandLineTokens(const std::vector<std::string>& Arguments);

// The last three bytes, ASCII upper-cased, are one of Extensions.
bool HasExtension(const std::string& Name, const std::vector<std::string>& Extensions);
// The seven kinds the command line opens: KVD, DXF, JWC, JWW, DWG, P21, SFC.
bool IsCommandLineDrawing(const std::string& Name);

struct TCommandLinePlan {
  std::string ListFile;                // /C with an existing .CSV file: open the drawings it names
  std::vector<std::string> Files;      // otherwise the drawings on the command line
  bool Reframe = false;                // /R
  std::string DataFolder;              // /F value
  std::string SaveName;                // /N value
  bool PrintOnly = false;              // /P
};

// What the tokens ask for. ListFileExists says whether a token names an existing file.
TCommandLinePlan PlanCommandLine(const std::vector<std::string>& Tokens,
                                 bool (*ListFileExists)(const std::string& Name));

// The drawings a list file names: one a line, those of the seven kinds that exist.
std::vector<std::string> ListFileDrawings(const std::string& Text, bool (*Exists)(const std::string& Name));

// The path with every component as the file system stores it: a network path and an
// empty one come back unchanged; a final single-byte delimiter is dropped; a relative
// path is taken against the current folder.
std::string ExpandLongPath(const std::string& Path);

// The hand-over text of a second start: each argument wrapped in double quotes unless
// it holds one, separated by one blank, with one NUL at the end.
std::string HandOverText(const std::vector<std::string>& Arguments);
// The arguments back from a hand-over text (blanks and commas separate, double quotes
// group), the NUL and anything after it dropped.
std::vector<std::string> SplitHandOverText(const std::string& Text);
