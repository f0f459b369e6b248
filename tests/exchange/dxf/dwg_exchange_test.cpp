// DWG import and export through the converter script of the tests: the command lines
// each converter kind gets, which kind runs, what the import makes of the converter's
// DXF, and failures that must lose nothing.
#include "exchange/dxf/dwg_exchange.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdlib>
#include <sys/stat.h>

#include "dxf_entity_test_support.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "model/environment/data_folders.h"
#include "model/environment/main_settings.h"
#include "platform/file_system.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "support/test_support.h"

namespace {

// A test DWG is this marker followed by plain DXF text. The export test looks for its first 16
// characters in the written file.
const std::string cMarker = "KIVADO-FAKE-DWG test\n";

// Builds a small drawing with three layers and one entity on each, which is where the record
// counts of 3 come from. A negative colour switches HIDDEN off and flag 4 locks LOCKED. Header has
// to be finished group pairs, as it is put inside the HEADER section.
std::string TestDxf(const std::string& Header = "") {
  return DxfText({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}}) + Header +
         DxfText({{0, "ENDSEC"}, {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {70, "3"},
                  {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
                  {0, "LAYER"}, {2, "HIDDEN"}, {70, "0"}, {62, "-1"}, {6, "CONTINUOUS"},
                  {0, "LAYER"}, {2, "LOCKED"}, {70, "4"}, {62, "3"}, {6, "CONTINUOUS"},
                  {0, "ENDTAB"}, {0, "ENDSEC"}}) +
         DxfSectionText("ENTITIES", {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "50"},
                                 {0, "LINE"}, {8, "LOCKED"}, {10, "5"}, {20, "5"}, {11, "5"}, {21, "80"},
                                 {0, "CIRCLE"}, {8, "HIDDEN"}, {10, "30"}, {20, "30"}, {40, "12"}}) +
         DxfText({{0, "EOF"}});
}

// Gives each test its own working folder, program folder and argument log. Import and Export run
// the real exchange code against a scripted converter; what it was called with is read back
// through Calls.
class DwgExchangeTest : public DxfTest {
protected:
  void SetUp() override {
    DxfTest::SetUp();
    ResetDwgExchange();
    // A private run folder of this test's own: the working names never meet another
    // test's. Its name holds what a shell would read, to show paths arrive unchanged.
    Run = Scratch.Os("run dir \"q\";$x");
    QDir().mkpath(QString::fromStdString(Run));
    // A std::string must not be built from a null pointer, so an unset variable is stored as an
    // empty string, which TearDown turns back into unset.
    SavedRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    // The exchange puts its working files into a kivado folder below this directory, so
    // redirecting it makes them visible to the test.
    setenv("XDG_RUNTIME_DIR", Run.c_str(), 1);
    setenv("KV_FAKE_DWG_LOG", Scratch.Os("args.log").c_str(), 1);
    // These variables steer the script; a value inherited from outside would change its result.
    for (const char* v : {"KV_FAKE_DWG_EXIT", "KV_FAKE_DWG_DELAY", "KV_FAKE_DWG_OUTPUT"}) unsetenv(v);
    QDir().mkpath(QString::fromStdString(Scratch.Os("prog $a;\"b\"")));
    // The program folder has the same awkward characters, since the converter's own path has to
    // reach the system unchanged too.
    ExeDir = Scratch.Path("prog $a;\"b\"") + "\\";
  }
  void TearDown() override {
    // Has to come before the folders are removed, or leftover working files would vanish
    // unnoticed. This check thereby applies to each test of the fixture.
    ExpectNoWorkFiles();
    RemoveDwgWorkFolders();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Run + "/kivado/~kivad_dwg")));
    if (SavedRuntime.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", SavedRuntime.c_str(), 1);
    for (const char* v : {"KV_FAKE_DWG_LOG", "KV_FAKE_DWG_EXIT", "KV_FAKE_DWG_DELAY", "KV_FAKE_DWG_OUTPUT"}) unsetenv(v);
    ResetDwgExchange();
    DxfTest::TearDown();
  }

  // The converter script under Name in the program folder; the found kind looked up again.
  std::string Install(const std::string& Name, const std::string& Folder = "prog $a;\"b\"") {
    const QString to = QString::fromStdString(Scratch.Os(Folder + "/" + Name));
    QDir().mkpath(QFileInfo(to).path());
    // QFile::copy refuses to overwrite, so an earlier installation is removed first.
    QFile::remove(to);
    QFile::copy(QString::fromStdString(::kvtest::SourcePath("tests/tools/fake_dwg_converter.py")), to);
    // Set explicitly, so the script can be run whatever permissions its source has.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The kind found is kept in a variable, so it has to be looked up again whenever the folder
    // changes.
    DwgConverterKind = FindDwgConverter();
    return Scratch.Path(Folder + "/" + Name);
  }
  // Type 1 selects the program named in the settings instead of the one found in the program
  // folder.
  void Name(const std::string& Program) {
    DrawingSettings.DwgType = 1;
    DrawingSettings.DwgFile = Program;
  }
  std::string Dwg(const std::string& File, const std::string& Dxf = TestDxf()) { return Put(File, cMarker + Dxf); }

  // The argument lists the script recorded, in order.
  std::vector<std::vector<std::string>> Calls() const {
    std::vector<std::vector<std::string>> calls;
    QFile f(QString::fromStdString(Scratch.Os("args.log")));
    // No log file means that no converter was started, which is an empty list and not an error.
    if (!f.open(QIODevice::ReadOnly)) return calls;
    while (!f.atEnd()) {
      std::vector<std::string> args;
      // Each line of the log is one JSON array of arguments, turned into Shift_JIS to compare with
      // the program's own strings.
      for (const QJsonValue& v : QJsonDocument::fromJson(f.readLine()).array()) args.push_back(QStringToSjis(v.toString()));
      calls.push_back(args);
    }
    return calls;
  }
  std::vector<std::string> LastCall() const {
    const auto c = Calls();
    return c.empty() ? std::vector<std::string>() : c.back();
  }
  std::string WorkOs(const std::string& Name = std::string()) const { return Run + "/kivado/" + Name; }
  std::string Work(const std::string& Name) const { return OsPathToProgramPath(WorkOs(Name)); }

  // Empties the drawing first, so record counts belong to this import alone. The return value
  // carries a special code and may be 0 on failure too; Failed is what tells success.
  std::int32_t Import(const std::string& File, bool& Failed, bool ShowErrors = true) {
    Drawing.Reset();
    TDwgImportArgs a;
    a.FileName = File;
    a.ShowErrors = ShowErrors;
    a.DrawData = &Data;
    a.KeepLayerAttrs = KeepLayers;
    a.Entities = Drawing.Target;
    Failed = false;
    const std::int32_t r = ImportDwg(a, Failed);
    // Copied after the call, because ImportDwg reports back through Reported in the same
    // structure.
    LastImport = a;
    return r;
  }
  // Writes whatever the last import left in Drawing. Version 0 asks for R12 and the default 2 for
  // R14.
  bool Export(const std::string& Target, std::uint8_t Version = 2) {
    TDwgExportArgs a;
    a.FileName = Target;
    a.Options.Version = Version;
    a.Drawing.DrawData = &Data;
    a.Drawing.DrawRecs = &Drawing.Recs;
    a.Drawing.DrawRecCount = Drawing.Recs.Count();
    a.Drawing.StrPool = &Drawing.Pool;
    return ExportDwg(a);
  }
  void ExpectNoWorkFiles() const {
    // Looks in the working folder itself and in the two folders of the kind-3 runs.
    for (const char* sub : {"", "~kivad_dwg", "~kivad_dxf"}) {
      const QDir d(QString::fromStdString(WorkOs(sub)));
      EXPECT_TRUE(d.entryList({QStringLiteral("KV_*")}, QDir::Files).isEmpty()) << sub;
    }
  }
  std::string Message(std::size_t I = 0) const {
    // A box that never appeared gives a text that matches no expected message, instead of reading
    // past the end.
    return ShownMessageBoxes().size() > I ? ShownMessageBoxes()[I].Request.Text : std::string("<none>");
  }

  std::string Run, SavedRuntime;
  TDrawData Data;
  TDxfDrawing Drawing;
  bool KeepLayers = false;
  TDwgImportArgs LastImport;
};

std::string Suffix(const std::string& S, std::size_t N) { return S.size() < N ? S : S.substr(S.size() - N); }

TEST_F(DwgExchangeTest, EachKindGetsItsCommandLines) {
  const std::string dwg = Dwg("plan.dwg");
  // The version setting affects the import alone; the export arguments follow the version asked
  // for. It is compared with its case: "R12" gives -acad11, while "r12" falls back to -acad15. For
  // the named converter, an empty setting means ACAD2007 and "2010" becomes ACAD2010.
  struct Case {
    const char* program;  // converter in the program folder, "" for one named in the settings
    const char* version;  // "DWGToDXFVersion"
    std::vector<std::string> importTail;  // the arguments after the paths
    std::vector<std::string> exportR12Tail, exportR14Tail;
  } cases[] = {
      {"DConvertCon.exe", "", {"-acad15", "-dxf"}, {"-acad11", "-dwg"}, {"-acad14", "-dwg"}},
      {"DConvertCon.exe", "R12", {"-acad11", "-dxf"}, {"-acad11", "-dwg"}, {"-acad14", "-dwg"}},
      {"DConvertCon.exe", "r12", {"-acad15", "-dxf"}, {"-acad11", "-dwg"}, {"-acad14", "-dwg"}},
      {"", "", {"ACAD2007", "dxf", "0", "0", "*.dwg"}, {"ACAD12", "dwg", "0", "0", "*.dxf"},
       {"ACAD14", "dwg", "0", "0", "*.dxf"}},
      {"", "R12", {"ACAD12", "dxf", "0", "0", "*.dwg"}, {"ACAD12", "dwg", "0", "0", "*.dxf"},
       {"ACAD14", "dwg", "0", "0", "*.dxf"}},
      {"", "2010", {"ACAD2010", "dxf", "0", "0", "*.dwg"}, {"ACAD12", "dwg", "0", "0", "*.dxf"},
       {"ACAD14", "dwg", "0", "0", "*.dxf"}},
  };
  // Lies outside the program folder, so the lookup there never finds it and it runs just in the
  // cases that name it.
  const std::string named = Install("EveryDWG.exe", "other");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " / " + c.version);
    // The log grows with each run, so it is cleared to leave this case's calls alone.
    QFile::remove(QString::fromStdString(Scratch.Os("args.log")));
    // Removes what an earlier case installed, so the cases with a named program start from a
    // folder without a converter.
    QFile::remove(QString::fromStdString(Scratch.Os("prog $a;\"b\"/DConvertCon.exe")));
    DrawingSettings.DwgType = 0;
    if (*c.program) Install(c.program);
    else Name(named);
    DrawingSettings.DwgToDxfVersion = c.version;
    bool failed = true;
    EXPECT_EQ(Import(dwg, failed), 0);
    EXPECT_FALSE(failed);
    const std::string target = Scratch.Path("out.dwg");
    EXPECT_TRUE(Export(target, 0));
    EXPECT_TRUE(Export(target, 2));
    const auto calls = Calls();
    // One call for the import and one for each export, in that order.
    ASSERT_EQ(calls.size(), 3u);
    const bool kind3 = !*c.program;
    // The paths each arrive as one argument, blanks, quotes, ";" and "$" included.
    const std::size_t paths = kind3 ? 2 : 1;
    const std::string work = ProgramPathToOsPath(Work(""));
    if (kind3) {
      // The import converts from the DWG folder to the DXF folder, and the export goes the other
      // way.
      EXPECT_EQ(calls[0][0], Utf8ToSjis(work + "~kivad_dwg"));
      EXPECT_EQ(calls[0][1], Utf8ToSjis(work + "~kivad_dxf"));
      EXPECT_EQ(calls[1][0], Utf8ToSjis(work + "~kivad_dxf"));
      EXPECT_EQ(calls[1][1], Utf8ToSjis(work + "~kivad_dwg"));
    } else {
      // Number 0 comes up again for the export because the import has already removed its own
      // working file.
      EXPECT_EQ(calls[0][0], Utf8ToSjis(work + "KV_0.dwg"));
      EXPECT_EQ(calls[1][0], Utf8ToSjis(work + "KV_0.dxf"));
    }
    EXPECT_EQ(std::vector<std::string>(calls[0].begin() + paths, calls[0].end()), c.importTail);
    EXPECT_EQ(std::vector<std::string>(calls[1].begin() + paths, calls[1].end()), c.exportR12Tail);
    EXPECT_EQ(std::vector<std::string>(calls[2].begin() + paths, calls[2].end()), c.exportR14Tail);
  }
  EXPECT_TRUE(ShownMessageBoxes().empty()) << Message();
}

TEST_F(DwgExchangeTest, WhichConverterRuns) {
  const std::string dwg = Dwg("plan.dwg");
  bool failed = false;
  // None at all: the import and the export fail, saying so (see below).
  EXPECT_EQ(Import(dwg, failed), 0);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(LastImport.Reported);
  EXPECT_FALSE(Export(Scratch.Path("out.dwg")));
  // One box from the import and one from the export.
  EXPECT_EQ(ShownMessageBoxes().size(), 2u);
  EXPECT_EQ(Message(1).rfind("AutoCAD 図面データの出力は出来ません！\r\r", 0), 0u) << Message(1);
  EXPECT_TRUE(Calls().empty());
  ResetMessageBoxTestState();

  // The one named in the settings wins over what the program folder holds.
  Install("DConvertCon.exe");
  Name(Install("conv", "elsewhere"));
  EXPECT_EQ(Import(dwg, failed), 0);
  EXPECT_FALSE(failed);
  // Seven arguments are two folders and five options, the form of the named converter.
  // DConvertCon.exe would get three.
  EXPECT_EQ(LastCall().size(), 7u);
  // A named program that is gone: no converter, whatever the folder holds.
  DrawingSettings.DwgFile = Scratch.Path("gone");
  EXPECT_EQ(Import(dwg, failed), 0);
  EXPECT_TRUE(failed);
  // Still the single call from before: the DConvertCon.exe in the program folder does not step in
  // for a missing named program.
  EXPECT_EQ(Calls().size(), 1u);
  // Back to searching the program folder.
  DrawingSettings.DwgType = 0;

  // Only dconvert with its ADINIT.DAT: reads, cannot write.
  QFile::remove(QString::fromStdString(Scratch.Os("prog $a;\"b\"/DConvertCon.exe")));
  Install("dconvert.exe");
  EXPECT_EQ(DwgConverterKind, 0);  // not without ADINIT.DAT
  Scratch.Put("prog $a;\"b\"/ADINIT.DAT", "");
  // The data file was added after Install had looked, so the search is repeated and now gives kind
  // 1.
  DwgConverterKind = FindDwgConverter();
  ASSERT_EQ(DwgConverterKind, 1);
  EXPECT_EQ(Import(dwg, failed), 0);
  EXPECT_FALSE(failed);
  EXPECT_EQ(Drawing.Recs.Count(), 3);
  EXPECT_EQ(LastCall(), (std::vector<std::string>{Utf8ToSjis(ProgramPathToOsPath(Work("KV_0.dwg"))), "dxf"}));
  // Clears the boxes and beeps, so the checks below see the export's own.
  ResetMessageBoxTestState();
  EXPECT_FALSE(Export(Scratch.Path("out.dwg")));
  // A converter is present here, so the message ends without the explanation given when there is
  // none.
  EXPECT_EQ(Message(), "AutoCAD 図面データの出力は出来ません！");
  EXPECT_EQ(SoundedBeeps().size(), 1u);
  EXPECT_FALSE(Scratch.Exists("out.dwg"));
}

// Without a converter that can run, the open and the save say why and which setting
// chooses it, and start nothing; without showing errors the import only beeps.
TEST_F(DwgExchangeTest, AMissingConverterIsNamedWithItsSetting) {
  const std::string dwg = Dwg("plan.dwg");
  // A folder in the place of the program, for the case that must report it as not found.
  QDir().mkpath(QString::fromStdString(Scratch.Os("conv.d")));
  const std::string plain = Scratch.Path("plain");
  Scratch.Put("plain", "#!/bin/sh\nexit 0\n");  // not executable
  DwgConverterKind = 0;
  // Each message has to lead the user to this place in the settings, whatever the cause.
  const std::string setting = "環境設定の「ＣＡＤ詳細設定」→「外部データ入出力設定」→「DWG設定...」";
  const struct {
    // Type and File are the two settings. Says is the beginning of the expected text, and the
    // setting's location is looked for separately.
    const char* Name;
    std::uint8_t Type;
    std::string File, Says;
  } cases[] = {
      {"NoneConfigured", 0, "", "DWG変換プログラムが設定されていません（"},
      {"NamedButEmpty", 1, "", "DWG変換プログラムが設定されていません（"},
      {"NamedAndGone", 1, Scratch.Path("gone"), "DWG変換プログラム \"" + Scratch.Path("gone") + "\" が見つかりません（"},
      {"NamedAFolder", 1, Scratch.Path("conv.d"), "DWG変換プログラム \"" + Scratch.Path("conv.d") + "\" が見つかりません（"},
      {"NamedNotExecutable", 1, plain, "DWG変換プログラム \"" + plain + "\" を実行できません（実行の権限がありません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    DrawingSettings.DwgType = c.Type;
    DrawingSettings.DwgFile = c.File;
    const std::string problem = DwgConverterProblem();
    // Finding the text at position 0 means that the message starts with it.
    EXPECT_EQ(problem.rfind(c.Says, 0), 0u) << problem;
    EXPECT_NE(problem.find(setting), std::string::npos) << problem;
    ResetMessageBoxTestState();
    bool failed = false;
    EXPECT_EQ(Import(dwg, failed), 0);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(LastImport.Reported);
    EXPECT_FALSE(Export(Scratch.Path("out.dwg")));
    ASSERT_EQ(ShownMessageBoxes().size(), 2u);
    // Import and export each put their own first line before the same explanation, so
    // DwgConverterProblem is the one source of the reason.
    EXPECT_EQ(Message(0), "ファイル " + dwg + " を開けません。\r\r" + problem);
    EXPECT_EQ(Message(1), "AutoCAD 図面データの出力は出来ません！\r\r" + problem);
    EXPECT_FALSE(Scratch.Exists("out.dwg"));
    // Quietly (previews, thumbnails): a beep, no box.
    ResetMessageBoxTestState();
    EXPECT_EQ(Import(dwg, failed, false), 0);
    EXPECT_TRUE(failed);
    // Reported stays false, which tells the caller that the user has seen no message yet.
    EXPECT_FALSE(LastImport.Reported);
    EXPECT_TRUE(ShownMessageBoxes().empty());
    EXPECT_EQ(SoundedBeeps().size(), 1u);
  }
  EXPECT_TRUE(Calls().empty());
  // A ready converter has no problem.
  Name(Install("conv", "elsewhere"));
  // An empty text is the sign that conversion can go ahead.
  EXPECT_EQ(DwgConverterProblem(), "");
}

TEST_F(DwgExchangeTest, ATakenWorkingNumberIsSkipped) {
  const std::string dwg = Dwg("plan.dwg");
  QFile stale(QString::fromStdString(WorkOs("KV_0.dwg")));
  // The working folder does not exist before the first conversion, and opening a file for writing
  // does not create it.
  QDir().mkpath(QString::fromStdString(WorkOs()));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  // Tried with both converters that work on a single file; kind 3 works on folders.
  for (const char* program : {"dconvert.exe", "DConvertCon.exe"}) {
    SCOPED_TRACE(program);
    Scratch.Put("prog $a;\"b\"/ADINIT.DAT", "");
    Install(program);
    bool failed = true;
    EXPECT_EQ(Import(dwg, failed), 0);
    EXPECT_FALSE(failed);
    // The last nine characters are the separator and the file name, so KV_0 was passed over for
    // KV_1.
    EXPECT_EQ(Suffix(LastCall().at(0), 9), "/KV_1.dwg");
  }
  EXPECT_TRUE(stale.exists());  // someone else's file stays
  // TearDown accepts no KV_ files, so the test removes the one it planted.
  stale.remove();
}

TEST_F(DwgExchangeTest, KindThreeExitCodes) {
  const std::string dwg = Dwg("plan.dwg");
  Install("DConvertCon.exe");
  Install("EveryDWG.exe");
  // With both converters in the program folder, EveryDWG.exe comes first.
  ASSERT_EQ(DwgConverterKind, 3);
  bool failed = true;
  setenv("KV_FAKE_DWG_EXIT", "1", 1);  // counts as success for this kind
  EXPECT_EQ(Import(dwg, failed), 0);
  EXPECT_FALSE(failed);
  EXPECT_EQ(Drawing.Recs.Count(), 3);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  setenv("KV_FAKE_DWG_EXIT", "2", 1);
  EXPECT_EQ(Import(dwg, failed), 0);
  EXPECT_TRUE(failed);
  // The failed kind is given up for the next lower one, though the import that met the failure
  // still fails.
  EXPECT_EQ(DwgConverterKind, 2);  // the next import takes the next converter
  unsetenv("KV_FAKE_DWG_EXIT");
  // Nothing is installed again before this, so success shows that the lowered kind lasts beyond
  // the failed import.
  EXPECT_EQ(Import(dwg, failed), 0);
  EXPECT_FALSE(failed);
  // The option of DConvertCon.exe; the kind-3 command line would end in a file pattern.
  EXPECT_EQ(LastCall().back(), "-dxf");
  // Exit 1 is no success for the other kinds.
  setenv("KV_FAKE_DWG_EXIT", "1", 1);
  EXPECT_EQ(Import(dwg, failed), 0);
  EXPECT_TRUE(failed);
}

TEST_F(DwgExchangeTest, TheImportReadsTheConvertedDxf) {
  Install("DConvertCon.exe");
  // What the import gives is what the DXF passes give on the converter's DXF.
  const std::string dxf = Put("direct.dxf", TestDxf());
  // Reads the same DXF directly, tables first and then entities, as a reference for what the
  // import should give.
  TDrawData direct;
  ASSERT_TRUE(ReadDxfTables(true, dxf, DrawingSettings.InputLayerNameTable, direct));
  TDxfDrawing reference;
  reference.Read(dxf);
  bool failed = true;
  EXPECT_EQ(Import(Dwg("plan.dwg"), failed), 0);
  EXPECT_FALSE(failed);
  ASSERT_EQ(Drawing.Recs.Count(), reference.Recs.Count());
  // Record numbers start at 1.
  for (std::int32_t i = 1; i <= Drawing.Recs.Count(); ++i) {
    EXPECT_EQ(Drawing.Recs[i].Kind, reference.Recs[i].Kind);
    EXPECT_EQ(Drawing.Recs[i].X2, reference.Recs[i].X2);
    EXPECT_EQ(Drawing.Recs[i].Attr.Layer, reference.Recs[i].Attr.Layer);
  }
  // Layer states follow each layer's flags; the two further entries are 2.
  TLayerStates states{};
  // Works out the states from the imported flags, so the test does not depend on the values of the
  // states themselves.
  LayerFlagsToStates(Data.Layers, states);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(Data.LayerStates[i], states[i]) << i;
  EXPECT_EQ(Data.LayerStates[256], 2);
  EXPECT_EQ(Data.LayerStates[257], 2);
  EXPECT_NE(Data.LayerStates[1], Data.LayerStates[0]);  // the hidden layer
  EXPECT_NE(Data.LayerStates[2], Data.LayerStates[0]);  // the locked one
  EXPECT_EQ(Data.Layers[2].Color, direct.Layers[2].Color);

  // Kept layer attributes: colour, width and line type stay; names come from the file.
  KeepLayers = true;
  // Gives the layers a colour that the file does not use, so taking over the file's colour would
  // show.
  for (TIni_Layer& l : Data.Layers) l.Color = 0x010203;
  EXPECT_EQ(Import(Dwg("plan.dwg"), failed), 0);
  EXPECT_EQ(Data.Layers[2].Color, 0x010203);
  // The name still comes from the file, because entities refer to their layers by name.
  EXPECT_EQ(Data.Layers[2].Name, "LOCKED");
}

TEST_F(DwgExchangeTest, TheDrawingScaleFromTheLineTypeScale) {
  Install("DConvertCon.exe");
  DrawingSettings.DxfScaleSetting = true;
  // A scale of 50 is taken over; a missing one and a 0 both become 1, since a drawing scale of 0
  // could not be used to divide.
  struct Case {
    std::string header;
    double scale;
  } cases[] = {{DxfText({{9, "$LTSCALE"}, {40, "50"}}), 50}, {"", 1}, {DxfText({{9, "$LTSCALE"}, {40, "0"}}), 1}};
  for (const Case& c : cases) {
    // Starts from 7 in each case, so an expected 1 has to be written by the import and cannot be
    // left over.
    Data.DrawScale = 7;
    bool failed = true;
    EXPECT_EQ(Import(Dwg("plan.dwg", TestDxf(c.header)), failed), 0);
    EXPECT_FALSE(failed);
    EXPECT_EQ(Data.DrawScale, c.scale) << c.header;
  }
  // Off: the scale stays.
  DrawingSettings.DxfScaleSetting = false;
  Data.DrawScale = 7;
  bool failed = true;
  Import(Dwg("plan.dwg", TestDxf(DxfText({{9, "$LTSCALE"}, {40, "50"}}))), failed);
  EXPECT_EQ(Data.DrawScale, 7);
}

TEST_F(DwgExchangeTest, AReadOnlyDwgImportsAndLeavesNoCopy) {
  Install("DConvertCon.exe");
  const std::string dwg = Dwg("plan.dwg");
  ::chmod(Scratch.Os("plan.dwg").c_str(), 0444);
  bool failed = true;
  // The source has mode 0444 by now. Reading it must be enough, and its permissions must not keep
  // the working copy from being removed.
  EXPECT_EQ(Import(dwg, failed), 0);
  EXPECT_FALSE(failed);
  EXPECT_EQ(Drawing.Recs.Count(), 3);
  ExpectNoWorkFiles();
  // So does the kind-3 run, whose working copy lies in its folder.
  Name(Install("EveryDWG.exe", "other"));
  // TearDown looks through the kind-3 folders as well, so a copy left by this run would fail
  // there.
  EXPECT_EQ(Import(dwg, failed), 0);
  EXPECT_FALSE(failed);
}

TEST_F(DwgExchangeTest, NoOutputIsAnUnsupportedVersion) {
  Install("DConvertCon.exe");
  setenv("KV_FAKE_DWG_OUTPUT", "none", 1);
  bool failed = false;
  const std::string dwg = Dwg("plan.dwg");
  // This failure has a code of its own and shows no box. The caller gets the text from
  // DwgOpenFailedMessage, which is empty for a cancelled read so that nothing is shown.
  EXPECT_EQ(Import(dwg, failed), DwgImportNoOutput);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(LastImport.Reported);
  EXPECT_EQ(DwgOpenFailedMessage(DwgImportNoOutput, dwg), "ファイル " + dwg + "は\r\r未対応データバージョンです");
  EXPECT_EQ(DwgOpenFailedMessage(DxfReadCancelled, dwg), "");
}

// Every way a converter run can fail: a message naming the converter and the cause; an
// export leaves an existing target exactly as it was and makes no backup.
TEST_F(DwgExchangeTest, FailedRunsLoseNothing) {
  // Without this no backup would be made anyway, and the check for a missing one would prove
  // nothing.
  DrawingSettings.MakeBackup = true;
  const std::string dwg = Dwg("plan.dwg");
  bool stop = false;
  // The second hook is asked whether to stop the run. It reads stop by reference, so each case can
  // set it in the loop.
  SetDwgRunHooks({nullptr, [&stop] { return stop; }, nullptr});
  // Each row sets up one failure through the script's variables, the stop flag or the state of the
  // program file. The cause is the text the user must find in the message.
  struct Case {
    const char* name;
    const char* exitCode;
    const char* output;
    const char* delay;
    bool stop;
    int mode;  // 0 as installed, 1 the program removed, 2 not executable
    std::string cause;
  } cases[] = {
      {"missing", "0", "", "", false, 1, "変換プログラムが見つかりません"},
      {"not executable", "0", "", "", false, 2, "変換プログラムを実行する権限がありません"},
      {"exit 3", "3", "", "", false, 0, "変換プログラムがエラーで終了しました（終了コード 3）"},
      {"signal", "signal", "", "", false, 0, "変換プログラムが異常終了しました"},
      {"past the limit", "0", "", "30", false, 0, "変換が制限時間（1 秒）内に終わらなかったため、変換プログラムを終了させました"},
      {"stopped", "0", "", "30", true, 0, "変換を中止しました"},
      {"no output", "0", "none", "", false, 0, "変換プログラムが DWG ファイルを出力しませんでした"},
      {"empty output", "0", "empty", "", false, 0, "変換プログラムが空の DWG ファイルを出力しました"},
  };
  for (const bool kind3 : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (kind3 ? " kind 3" : " kind 2"));
      ResetMessageBoxTestState();
      // Installed anew each time, because some cases delete the program or take away its
      // permission.
      const std::string program = kind3 ? Install("conv", "named") : Install("DConvertCon.exe");
      if (kind3) Name(program);
      else DrawingSettings.DwgType = 0;
      if (c.mode == 1) QFile::remove(QString::fromStdString(ProgramPathToOsPath(program)));
      if (c.mode == 2) ::chmod(ProgramPathToOsPath(program).c_str(), 0644);
      if (kind3 && c.mode == 1) DrawingSettings.DwgType = 0;  // a named program that is gone is no converter
      setenv("KV_FAKE_DWG_EXIT", c.exitCode, 1);
      setenv("KV_FAKE_DWG_OUTPUT", c.output, 1);
      setenv("KV_FAKE_DWG_DELAY", c.delay, 1);
      stop = c.stop;
      // Only the case that must run past the limit gets a short one: the others must
      // finish within theirs even on a loaded machine.
      DwgConverterTimeLimitMs = *c.delay != 0 && !c.stop ? 1000 : 60000;
      // The file an export would replace; its text is compared afterwards to show that it was not
      // touched.
      Scratch.Put("old.dwg", "the earlier drawing");
      // Skipped, as AMissingConverterIsNamedWithItsSetting covers a named program that is gone.
      if (kind3 && c.mode == 1) continue;
      // A program that is gone or cannot be run is found out before anything starts,
      // naming the setting that chooses it.
      const std::string failure = "DWG 変換プログラム \"" + program + "\" による変換に失敗しました。\r\r" + c.cause;
      const std::string notRun = c.mode != 0 ? DwgConverterProblem() : std::string();
      if (c.mode != 0) {
        EXPECT_NE(notRun.find(program), std::string::npos) << notRun;
      }
      EXPECT_FALSE(Export(Scratch.Path("old.dwg")));
      EXPECT_EQ(Scratch.Get("old.dwg"), "the earlier drawing");
      EXPECT_FALSE(FileExists(BackupFileName(Scratch.Path("old.dwg"))));
      // A converter that never started is explained by the settings message; one that started and
      // failed is named together with its cause.
      EXPECT_EQ(Message(), c.mode != 0 ? "AutoCAD 図面データの出力は出来ません！\r\r" + notRun : failure);
      ExpectNoWorkFiles();
      // For an import, no output is a code without a box, and empty output speaks of a DXF file,
      // so neither matches the text expected here.
      if (std::string(c.output) == "none" || std::string(c.output) == "empty") continue;  // the import's own cases
      ResetMessageBoxTestState();
      bool failed = false;
      EXPECT_EQ(Import(dwg, failed), 0);
      EXPECT_TRUE(failed);
      EXPECT_TRUE(LastImport.Reported);
      EXPECT_EQ(Message(), c.mode != 0 ? "ファイル " + dwg + " を開けません。\r\r" + notRun : failure);
    }
  }
  // The import's empty output.
  unsetenv("KV_FAKE_DWG_DELAY");
  // Exit code 0 alone is not enough: the output is examined as well.
  setenv("KV_FAKE_DWG_EXIT", "0", 1);
  setenv("KV_FAKE_DWG_OUTPUT", "empty", 1);
  ResetMessageBoxTestState();
  bool failed = false;
  EXPECT_EQ(Import(dwg, failed), 0);
  EXPECT_TRUE(failed);
  EXPECT_NE(Message().find("空の DXF ファイル"), std::string::npos) << Message();
}

TEST_F(DwgExchangeTest, ASuccessfulExportReplacesTheTargetAfterItsBackup) {
  DrawingSettings.MakeBackup = true;
  Install("DConvertCon.exe");
  bool failed = true;
  // Fills Drawing, so the export below has elements to write.
  ASSERT_EQ(Import(Dwg("plan.dwg"), failed), 0);
  Scratch.Put("old.dwg", "the earlier drawing");
  EXPECT_TRUE(Export(Scratch.Path("old.dwg")));
  // The backup still holds the old text, so it was made before the new file took the target's
  // place.
  EXPECT_EQ(Scratch.Get(SjisToUtf8(ExtractFileName(BackupFileName(Scratch.Path("old.dwg"))))), "the earlier drawing");
  const std::string written = Scratch.Get("old.dwg");
  EXPECT_EQ(written.substr(0, 16), "KIVADO-FAKE-DWG ");
  // What was written reads back as the same elements.
  const std::size_t before = static_cast<std::size_t>(Drawing.Recs.Count());
  // The record count is saved first because Import empties the drawing.
  EXPECT_EQ(Import(Scratch.Path("old.dwg"), failed), 0);
  EXPECT_FALSE(failed);
  EXPECT_EQ(static_cast<std::size_t>(Drawing.Recs.Count()), before);
}

TEST_F(DwgExchangeTest, OneConversionAtATime) {
  Install("DConvertCon.exe");
  const std::string dwg = Dwg("plan.dwg");
  int begun = 0, ended = 0;
  // The results of the inner calls start at the opposite of what is expected, so a hook that never
  // ran cannot pass.
  bool secondExport = true, runningInside = false;
  std::int32_t secondImport = -1;
  bool secondFailed = false;
  TDwgRunHooks hooks;
  // Runs while the conversion counts as running, which is the moment a user might start another
  // one.
  hooks.Begin = [&] {
    ++begun;
    runningInside = DwgConversionRunning();
    // What the user could start while the converter runs is refused.
    secondExport = Export(Scratch.Path("second.dwg"));
    // The inner import gets a drawing of its own and calls ImportDwg directly; the Import helper
    // would reset the drawing that the outer import is filling.
    TDxfDrawing other;
    TDwgImportArgs a;
    a.FileName = dwg;
    a.DrawData = &Data;
    a.Entities = other.Target;
    secondImport = ImportDwg(a, secondFailed);
  };
  hooks.End = [&] { ++ended; };
  SetDwgRunHooks(hooks);
  bool failed = true;
  EXPECT_EQ(Import(dwg, failed), 0);
  EXPECT_FALSE(failed);
  // The refused calls do not reach the hooks. If they did, Begin would call itself again.
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(runningInside);
  EXPECT_FALSE(secondExport);
  EXPECT_EQ(secondImport, 0);
  EXPECT_TRUE(secondFailed);
  // The running mark must be cleared at the end, or later conversions would be refused.
  EXPECT_FALSE(DwgConversionRunning());
  EXPECT_FALSE(Scratch.Exists("second.dwg"));
  // One refusal for the inner export and one for the inner import; the outer import itself shows
  // nothing.
  ASSERT_EQ(ShownMessageBoxes().size(), 2u);
  EXPECT_EQ(Message(0), "DWG の変換中です。\r\r変換が終わってから、もう一度操作してください。");
  // The converter was started once, so the refusals came before any process was run.
  EXPECT_EQ(Calls().size(), 1u);
}

}  // namespace
