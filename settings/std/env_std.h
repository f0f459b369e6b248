#pragma once
// The settings program's form: the pages on which the standard settings of the drawing
// program are edited, the buttons that end the program with or without saving, and the
// program's side of the message link to the drawing program.
//
// The form edits the settings globals in place. Filling a page copies the globals into
// its controls, collecting it copies the controls back. "保存終了" checks the data
// folders, collects every page (a value that cannot be read stops it, naming its field)
// and only then writes the settings files, all of them or none.

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/environment/line_patterns.h"
#include "settings/common/named_set_lists.h"
#include "settings/common/program_link.h"
#include "settings/common/settings_form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QTreeWidget;
class QTableWidget;
class QColor;
class TSaNumEdit;
struct TPaperSize;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TFocusManager;
class TPCheck;
class TPageControlEx;
class TRxCalcEdit;
class TSCheckBox;
class TSHBrowseForFolderEx;
class TSUpDown;
class TImeStrGrid;

// A value of an edit that is not what its field takes; the text names the field.
class EEnvConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The settings program's own message of the link (program_link.h has the others).
constexpr std::uint32_t LinkLimitPages = 9238;
constexpr const char* EnvStdLinkID = "Kivado-ENV-STD";

// The kinds of named settings sets.
enum TSetKind { SetWhole, SetPaths, SetUI, SetDrawing, SetExchange, SetPens, SetLayers, SetTextStyles, SetLineTypes, SetPaper };
constexpr int SetKindCount = 10;

// The data-path page's folders, numbered by the Tag of their edit.
constexpr int DataPathCount = 7;
// The top of the named-set row at the foot of a page; the page's content ends above it.
constexpr int NamedSetRowY = 440;

// A stored face name as the text-style grid shows it: itself when that face is
// installed, else followed by the family that draws it in its place
// ("ＭＳ ゴシック（IPAGothic）"). The stored name is never rewritten.
QString ShownFaceName(const QString& Stored);

class TFEnv_Std : public TSettingsForm {
public:
  // Arguments: the program's command line without the program name.
  explicit TFEnv_Std(std::vector<std::string> Arguments = {});

  // The five patterns a new "LPat.Ini" gets (1..5).
  std::array<TLPat, 6> DefaultLinePats{};

  // Pages.
  TPageControlEx *PC_1 = nullptr, *PC_2 = nullptr;
  QWidget *TS_01 = nullptr, *TS_02 = nullptr, *TS03 = nullptr, *TS_Std = nullptr, *TS_Format = nullptr,
          *TS_Pen = nullptr, *TS_Lay = nullptr, *TS_Txt = nullptr, *TS_LineType = nullptr, *TS_Siyo = nullptr,
          *TS_Paper = nullptr;
  TFocusManager* FocusManager1 = nullptr;
  std::array<TSHBrowseForFolderEx*, 5> SHBrowseForFolderEx{};  // 1..4

  // Data paths page.
  std::array<QLabel*, DataPathCount + 1> LB_DataPath{};
  std::array<QLineEdit*, DataPathCount + 1> EB_DataPath{};
  std::array<QPushButton*, DataPathCount + 1> SB_DataPath{};
  QLabel* LB_00 = nullptr;
  QCheckBox* CB_Temp = nullptr;
  QLabel* LB_Temp = nullptr;
  QLineEdit* EB_TempPath = nullptr;
  QPushButton* SB_TempPath = nullptr;
  QRadioButton *RB_LastPath1 = nullptr, *RB_LastPath2 = nullptr;

  // Display and input page.
  QLineEdit *EB_DataSearchDist = nullptr, *EB_CDDist = nullptr, *EB_ArrowMove = nullptr, *EB_XorLimit = nullptr,
            *EB_ZoomRatio = nullptr, *EB_BSpace = nullptr;
  TSCheckBox *CHB_Guide = nullptr, *CHB_XorText = nullptr, *CHB_MDIMax = nullptr, *CHB_CC = nullptr,
             *CHB_FontNameFontUseFlag = nullptr, *CHB_TextBoxFontUseFlag = nullptr, *CHB_1PDragInpFlag = nullptr,
             *CHB_RulerT = nullptr, *CHB_RulerB = nullptr, *CHB_RulerL = nullptr, *CHB_RulerR = nullptr,
             *CHB_Grid = nullptr, *CHB_GridSubVisible = nullptr;
  QRadioButton *RB_Genten1 = nullptr, *RB_Genten2 = nullptr, *RB_GridScale1 = nullptr, *RB_GridScale2 = nullptr;
  std::array<QRadioButton*, 4> RB_GridPtn{}, RB_GridSubPtn{};  // 1..3
  TRxCalcEdit *EB_GridMainPitchX = nullptr, *EB_GridMainPitchY = nullptr, *EB_GridMainKkd = nullptr,
              *EB_GridMainKx = nullptr, *EB_GridMainKy = nullptr, *EB_GridSubPitchX = nullptr,
              *EB_GridSubPitchY = nullptr, *EB_GridSubKkd = nullptr, *EB_GridSubKx = nullptr, *EB_GridSubKy = nullptr;

  // General drawing defaults page.
  QComboBox *CB_IniScale = nullptr, *CB_IniPSize = nullptr, *CB_End = nullptr, *CB_Marume = nullptr,
            *CB_Kanma = nullptr, *CB_Ika = nullptr, *CB_TextType = nullptr, *CB_LineEdge = nullptr,
            *CB_PolyJoin = nullptr;
  QLineEdit *EB_Uki = nullptr, *EB_YaDai = nullptr, *EB_YaAng = nullptr, *EB_RTomeDai = nullptr, *EB_HIK = nullptr,
            *EB_AsiFix = nullptr, *EB_AsiClr = nullptr, *EB_AsiTuki = nullptr, *EB_Ika = nullptr, *EB_Tome = nullptr,
            *EB_XOffs = nullptr, *EB_YOffs = nullptr;
  std::array<QLineEdit*, 4> EB_Keta{};  // 1..3
  std::array<TSUpDown*, 4> UD_Keta{};   // 1..3
  QRadioButton *RB_Hik1 = nullptr, *RB_Hik2 = nullptr, *RB_Hik3 = nullptr, *RB_Mono = nullptr, *RB_Color = nullptr,
               *RB_Prn1 = nullptr, *RB_Prn2 = nullptr, *RB_Prn3 = nullptr, *RB_View1 = nullptr, *RB_View2 = nullptr;
  TPCheck* CHB_AsiFix = nullptr;
  QLabel *LB_AsiFix = nullptr, *LB_AsiFixUnit = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  // The switches of the page, in the order of their table.
  QCheckBox *CHB_R = nullptr, *CHB_TextScale = nullptr, *CHB_BackUp = nullptr, *CHB_PolyLine = nullptr,
            *CHB_HFontRot = nullptr, *CHB_SaveXML = nullptr, *CHB_WBColRevPrn = nullptr, *CHB_BGColRevDsp = nullptr,
            *CHB_BGColRevFillDsp = nullptr, *CHB_WBColRevFillPrn = nullptr, *CHB_AreaScale = nullptr,
            *CHB_AreaGenten = nullptr, *CHB_MirrorText = nullptr, *CHB_SubCmdKeep = nullptr,
            *CHB_ArrowFixed = nullptr, *CHB_NotSelectLayer = nullptr;

  // External data exchange page: the choices by their group, radios 1..3.
  struct TChoice {
    std::array<QRadioButton*, 4> RB{};
    int Count = 2;
  };
  TChoice RB_InBlock, RB_InDspScale, RB_InDataScaleA, RB_InDataScaleB, RB_InLayer, RB_OutLayer, RB_OutDxfText,
      RB_OutTextSw, RB_InTextSw, RB_OutLayerTbl;
  QRadioButton *RB_InLTScale1 = nullptr, *RB_InLTScale2 = nullptr;
  QCheckBox *CHB_H = nullptr, *CHB_Hide = nullptr, *CHB_AreaToBlock = nullptr, *CHB_Ins = nullptr;
  TRxCalcEdit *EB_BezPolyDist = nullptr, *EB_InDefPenWidth = nullptr;
  QGroupBox* GB_InputDWGVersion = nullptr;
  QComboBox* CB_InputDWGVersion = nullptr;
  QPushButton* btnDWG = nullptr;

  // Line types page.
  QTreeWidget* LV = nullptr;
  QLineEdit *EName = nullptr, *EDXFName = nullptr;
  TSaNumEdit* EScale = nullptr;
  std::array<TSaNumEdit*, 11> E{};  // 1..10
  QWidget* PB1 = nullptr;
  QPushButton *BRegist = nullptr, *BDelete = nullptr, *BitBtn1 = nullptr;
  int CurrentLineType = 1;

  // Paper page.
  QListWidget* LB_Paper = nullptr;
  QLineEdit* EB_PaperName = nullptr;
  QRadioButton *RB_PaperH = nullptr, *RB_PaperW = nullptr;
  TSaNumEdit *EB_PaperW = nullptr, *EB_PaperH = nullptr, *EB_UP = nullptr, *EB_L = nullptr, *EB_DN = nullptr,
             *EB_R = nullptr;
  // Width and height x 100 (5000..1000000), the margins top, left, bottom, right x 100
  // (0..10000), each beside its edit and kept in step with it.
  TSUpDown *SpinBtnW = nullptr, *SpinBtnH = nullptr;
  std::array<TSUpDown*, 5> SUD{};  // 1 SUD_Up, 2 SUD_L, 3 SUD_Dn, 4 SUD_R
  bool LinkingPaperEdits = false;
  QPushButton *btnPaperAdd = nullptr, *btnPaperChg = nullptr, *btnPaperDel = nullptr;

  // Default grids.
  QTableWidget *SG_IniPens = nullptr, *SG_IniLays = nullptr, *SG_IniText = nullptr;
  // Asks for a colour starting from Initial; false when cancelled. Tests replace it.
  std::function<bool(QColor& Colour)> OnChooseColor;

  // Named sets: the list of each kind; the name query, which tests replace.
  std::array<QComboBox*, SetKindCount> SetLists{};
  TAskSetNameEvent OnAskSetName;

  // Scale list of the general page.
  TImeStrGrid* SG = nullptr;
  QPushButton* BB_IniSaveScale = nullptr;
  std::string LastScaleCell;

  // The life cycle (TSettingsForm has the rest).
  void FormActivate() override;
  void qcmMsg(const std::string& MsgSenderID, std::uint32_t Msg, std::int32_t WParam, std::int32_t LParam,
              std::int32_t& MsgResult) override;
  void BB_SaveEndClick() override;

  // Data paths page.
  void FillDataPathPage();
  void CollectDataPathPage();
  bool CheckDataFolders();
  void CreateDataFoldersAtActivation();
  void SB_DataPathClick(int Tag);
  void SB_TempPathClick();
  void EB_DataPathExit(int Tag);
  void EB_TempPathExit();
  void CB_TempClick();
  void RB_LastPath1Click();
  // The folder setting of a Tag (1..7).
  static std::string& DataPathOf(int Tag);

  // Display and input page.
  void FillUIPage();
  void CollectUIPage();
  void EB_GridMainPitchXExit(TRxCalcEdit* Edit);

  // General drawing defaults page.
  void FillDrawingPage();
  void CollectDrawingPage();
  void FillScaleLists();
  void FillPaperLists();
  void FillDimTextStyleList();
  void CHB_AsiFixClick();
  void EB_IkaExit();
  void SpeedButton1Click();
  void CB_IniPSizeChange();

  // External data exchange page.
  void FillExchangePage();
  void CollectExchangePage();
  void BuildDwgVersionList();
  void btnDWGClick();

  // Line types page.
  void FillLineTypeList();
  void LineTypeNameEnter();  // Enter in EName or EDXFName
  void LVSelectItem();
  void BRegistClick();
  void BDeleteClick();
  void AddLineType();
  void PaintLinePreview(QPainter& P);

  // Paper page.
  void FillPaperList();
  void ShowPaper(const TPaperSize& P);
  // An up-down beside Edit with the range and step of the paper page, linked both ways.
  TSUpDown* PaperUpDown(QWidget* Parent, const std::string& Name, TSaNumEdit* Edit, int Min, int Max);
  void SetPaperUpDowns();
  void LB_PaperClick();
  void btnPaperAddClick(int Tag);  // 1 add, 2 change, 3 delete

  // Default grids.
  void FillGrids();
  void CollectGrids();  // throws EEnvConvertError naming a cell that is no number
  void GridMouseDown(QTableWidget* Grid, int Row, int Column);

  // Named sets.
  void FillSetLists();
  void ShowSetNames();
  void CollectSetNames();
  void SetListClick(int Kind);
  void SetSaveClick(int Kind);
  void SetDeleteClick(int Kind);

  // Scale list.
  void FillScaleGrid();
  void CollectScaleGrid();
  void NormalizeScaleCell(int Row, bool ReduceAlways);
  void SGSelectCell(int Row, int PrevRow);
  void BB_IniSaveScaleClick();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void FormCreate();
  void CreateDefaultLinePatternFile();
  void BuildDataPathPage();
  void BuildUIPage();
  void BuildDrawingPage();
  void BuildExchangePage();
  void BuildMemoPage();
  void BuildLineTypePage();
  void BuildPaperPage();
  void BuildScaleGroup(QWidget* Parent, int X, int Y);
  // The named-set list of a page with its save and delete buttons.
  void BuildSetRow(QWidget* Parent, int Kind, int X, int Y);
  void BuildSetRows();
  void BuildGridPages();
  void WriteSet(int Kind, const std::string& Name);
  // Enter in an edit moves the focus to the next control and is dropped.
  void WatchEnter(QWidget* W);
  // Handler runs when W loses the focus.
  void OnExit(QWidget* W, std::function<void()> Handler);
  std::map<QObject*, std::function<void()>> ExitHandlers;
};

// A scale-list cell to its denominator (0 for none, at most 1000) and factor (1 for an
// empty cell, 0 for none, at most 1000), and a cell typed put into the form factor "/"
// denominator (empty when it makes no scale); a plain number is always reduced to
// lowest terms, a ratio only when ReduceAlways.
std::int32_t ScaleCellDenominator(const std::string& Cell);
double ScaleCellFactor(const std::string& Cell);
std::string NormalizedScaleCell(const std::string& Cell, bool ReduceAlways);

// The integer an edit holds; anything else throws EEnvConvertError naming Field.
std::int32_t EditInteger(const QLineEdit* Edit, const std::string& Field);
