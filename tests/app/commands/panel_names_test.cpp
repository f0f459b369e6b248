// Every control the command code reaches by name exists where it looks for it, and a
// name that no form created stops the program, naming the form and the control.
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <map>
#include <set>
#include <utility>

#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/commands/work/command_panels.h"
#include "app/panels/line_panels.h"
#include "app/panels/sub_panel_form.h"
#include "app/panels/sub_panel_table.h"
#include "support/test_support.h"

namespace {

using TNamedControl = std::pair<int, std::string>;

// The (form, name) pairs the sources of the command code spell out: direct lookups and
// the panel views of the show routines with the names they show, enable or index.
std::set<TNamedControl> NamesInSources() {
  std::set<TNamedControl> found;
  // A form is a number or a constant of the file named ...Form (PointForm = 6).
  const QRegularExpression direct(QStringLiteral(R"re(PanelControl\(\s*(\d+|\w+Form)\s*,\s*"(\w+)"(?!\s*\+))re"));
  const QRegularExpression view(QStringLiteral(R"re(\b(\w+)\((?:\*this|Host),\s*(\d+|\w+Form)\))re"));
  const QRegularExpression formConstant(QStringLiteral(R"re(\b(\w+Form)\s*=\s*(\d+)\b)re"));
  const QRegularExpression quoted(QStringLiteral(R"re("(\w+)")re"));
  QDirIterator it(QString::fromStdString(::kvtest::DataPath("../../app")), {QStringLiteral("*.cpp")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    std::map<QString, int> constants;
    for (auto m = formConstant.globalMatch(text); m.hasNext();) {
      const auto hit = m.next();
      constants[hit.captured(1)] = hit.captured(2).toInt();
    }
    const auto formOf = [&](const QString& Form) {
      const auto named = constants.find(Form);
      return named != constants.end() ? named->second : Form.toInt();
    };
    for (auto m = direct.globalMatch(text); m.hasNext();) {
      const auto hit = m.next();
      found.emplace(formOf(hit.captured(1)), hit.captured(2).toStdString());
    }
    if (!text.contains(QStringLiteral("TPanelView"))) continue;
    std::map<QString, int> forms;  // view variable -> form (one meaning per file)
    for (auto m = view.globalMatch(text); m.hasNext();) {
      const auto hit = m.next();
      forms[hit.captured(1)] = formOf(hit.captured(2));
    }
    for (const auto& [var, form] : forms) {
      const QRegularExpression use(QStringLiteral(R"re(\b%1(?:\.(?:Show|Enable)\(\{([^}]*)\}|\.ShowAt\(("\w+")|\[("\w+")\]))re")
                                       .arg(var));
      for (auto m = use.globalMatch(text); m.hasNext();) {
        const auto hit = m.next();
        const QString names = hit.captured(1) + hit.captured(2) + hit.captured(3);
        for (auto q = quoted.globalMatch(names); q.hasNext();) found.emplace(form, q.next().captured(1).toStdString());
      }
    }
  }
  return found;
}

class PanelNamesTest : public kvtest::TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    RegisterLinePanels();
    Start();
    Sub = Main->CadSub;
    ASSERT_NE(Sub, nullptr);
  }
  void TearDown() override {
    for (int n = 1; n <= SubPanelLast; ++n) RegisterSubPanelFactory(n, nullptr);
    TAppTest::TearDown();
  }
  TFCadSub* Sub = nullptr;
};

TEST_F(PanelNamesTest, EveryNameTheCommandCodeAsksForIsFound) {
  const std::set<TNamedControl> names = NamesInSources();
  ASSERT_GT(names.size(), 200u);  // the scan reads the sources
  for (const auto& [form, name] : names) {
    SCOPED_TRACE(std::to_string(form) + " " + name);
    if (form == 0) {
      EXPECT_NE(Sub->PanelControl(0, name), nullptr);
      continue;
    }
    const TSubPanelInfo* info = SubPanelInfo(form);
    ASSERT_NE(info, nullptr);
    bool listed = false;
    for (const char* c : info->Controls) listed = listed || name == c;
    EXPECT_TRUE(listed) << "not in the row of " << info->ClassName;
    // The forms the program builds hold it.
    if (TFCadSubPanel* panel = Sub->Panels().EnsureSubPanel(form)) {
      EXPECT_NE(panel->Find(name), nullptr);
    }
  }
}

TEST_F(PanelNamesTest, ANameNoFormCreatedStopsTheProgramNamingFormAndControl) {
  ASSERT_NE(Sub->Panels().EnsureSubPanel(2), nullptr);
  EXPECT_NE(Sub->PanelControl(2, "GE_CB_SnapAng"), nullptr);
  EXPECT_EQ(Sub->PanelControl(9, "EB_Div"), nullptr);  // that form is not created
  EXPECT_DEATH(Sub->PanelControl(2, "GE_CB_NoSuch"), "GE_CB_NoSuch.*TFCadSubS02");
  EXPECT_DEATH(Sub->PanelControl(0, "SI_NoSuch"), "SI_NoSuch.*command host");
  // The form's own lookups and the main window's buttons are as loud; the explicit
  // queries only answer.
  TFCadSubPanel* form = Sub->SubPanel(2);
  EXPECT_DEATH(form->Find("GE_CB_NoSuch"), "GE_CB_NoSuch.*TFCadSubS02");
  EXPECT_DEATH(form->Get<QComboBox>("GE_SW_SnapAng"), "GE_SW_SnapAng.*TFCadSubS02");
  EXPECT_FALSE(form->Has("GE_CB_NoSuch"));
  EXPECT_TRUE(Sub->Panels().HasPanelControl(2, "GE_CB_SnapAng"));
  EXPECT_FALSE(Sub->Panels().HasPanelControl(2, "GE_CB_NoSuch"));
  EXPECT_FALSE(Sub->Panels().HasPanelControl(9, "EB_Div"));
  EXPECT_NE(Main->FindModeButton("SB_Mode01"), nullptr);
  EXPECT_FALSE(Main->HasModeButton("SB_Mode12"));
  EXPECT_DEATH(Main->FindModeButton("SB_Mode12"), "SB_Mode12.*FCadMain");
  // What the rooms below the main window reach through its link is as loud.
  EXPECT_NE(Main->PaletteButton("SB_Sun8"), nullptr);
  EXPECT_NE(Main->PaletteButton("SB_Sun8"), Main->FindModeButton("SB_Mode11"));
  EXPECT_DEATH(Main->PaletteButton("SB_Sun9"), "SB_Sun9");
  EXPECT_DEATH(Main->EditMenuItem("PMK_ComNoSuch"), "PMK_ComNoSuch");
  EXPECT_DEATH(Sub->Panels().Control("SI_NoSuch"), "SI_NoSuch.*command host");
}

}  // namespace
