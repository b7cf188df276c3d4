// The README's first analysis, followed through the main window's menus and
// dialogs as a newcomer follows it, and the remedies the documentation gives
// for a result that did not converge. The numbers the documents quote are
// read from them, so that a change to the program that moves a result fails
// here instead of leaving the documents stale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/ui/frmAnalysisOption.h"
#include "analysis/ui/frmEigen.h"
#include "app/CommandSet.h"
#include "app/Globals.h"
#include "app/MouseModes.h"
#include "app/Selection.h"
#include "app/frmMenu.h"
#include "dialogs/frmBeamShape.h"
#include "dialogs/frmBoundary.h"
#include "dialogs/frmLoad.h"
#include "dialogs/frmOption.h"
#include "model/Analysis.h"
#include "model/Material.h"
#include "model/Mesh.h"
#include "model/Nodes.h"
#include "platform/MessageBox.h"
#include "platform/qt/GLSurface.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/dialogs/MenuDrivenTest.h"
#include "ui_frmAnalysisOption.h"
#include "ui_frmBeamShape.h"
#include "ui_frmBoundary.h"
#include "ui_frmEigen.h"
#include "ui_frmLoad.h"
#include "ui_frmOption.h"
#include "view/View.h"

namespace {

using testsupport::PointerAt;

constexpr double kPi = 3.14159265358979323846;

// One section of a Markdown file, from its "## " heading to the next, with
// every run of white space made one space: a quote the text wraps over two
// lines reads as one.
std::string Section(const std::string& file, const std::string& heading) {
  std::ifstream in(std::string(VELK_SOURCE_DIR) + "/" + file);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  const std::size_t start = text.find("\n## " + heading + "\n");
  if (start == std::string::npos) return {};
  const std::size_t end = text.find("\n## ", start + 1);
  const std::string section = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return std::regex_replace(section, std::regex("\\s+"), " ");
}

// Every "Eigenvalue of ..." box text the section quotes, in order.
std::vector<std::string> QuotedBoxes(const std::string& section) {
  static const std::regex box("\"(Eigenvalue of [0-9]\\.[0-9]{4}E[+-][0-9]{2}( \\(did not converge\\))?)\"");
  std::vector<std::string> found;
  for (auto m = std::sregex_iterator(section.begin(), section.end(), box); m != std::sregex_iterator(); ++m)
    found.push_back((*m)[1]);
  return found;
}

// The number after `lead` in the section, NaN when it is not there.
double NumberAfter(const std::string& section, const std::string& lead) {
  std::smatch m;
  if (!std::regex_search(section, m, std::regex(lead + " ?([0-9]+\\.[0-9]+)"))) return std::nan("");
  return std::stod(m[1]);
}

class FirstAnalysis : public testsupport::MenuDrivenTest {
 protected:
  long Picked() { return globals::Selection().SelectedCounter(); }
  // The nodes picked, each once: a node in two Shift-added boxes is in the
  // selection twice.
  std::size_t PickedNodes() {
    std::set<const model::Nodeb*> nodes;
    for (long k = 1; k <= Picked(); ++k) nodes.insert(app::AsNode(globals::Selection().Item(k)));
    nodes.erase(nullptr);
    return nodes.size();
  }

  // Property > Set Property in the Boundary dialog: the rows to tick on top
  // of what it shows of the first picked node, or, with `alone`, instead.
  void Tick(const std::vector<int>& rows, bool alone = false, std::vector<bool>* shown = nullptr) {
    RunWithDialog<frmBoundary>("mnuProperty_SetProperty", [rows, alone, shown](frmBoundary& d) {
      if (shown)
        for (int k = 0; k < 5; ++k) shown->push_back(d.Check1(k)->isChecked());
      if (alone)
        for (int k = 0; k < 5; ++k) d.Check1(k)->setChecked(false);
      for (int k : rows) d.Check1(k)->setChecked(true);
      QTest::mouseClick(d.form().Command1, Qt::LeftButton);
    });
  }
  void LoadInX(const char* load) {
    RunWithDialog<frmLoad>("mnuProperty_SetProperty", [load](frmLoad& d) {
      d.form().txtLoadX->setText(load);
      QTest::mouseClick(d.form().cmdApply, Qt::LeftButton);
    });
  }

  // Analysis > Run with the estimate as typed into "Estimated"; the box the
  // run ends in.
  std::string Run(const char* estimate = nullptr) {
    prompter.Clear();
    RunWithDialog<frmEigen>("mnuRun_Run", [estimate](frmEigen& d) {
      if (estimate) d.form().txtEstimation->setText(estimate);
      QTest::mouseClick(d.form().cmdApply, Qt::LeftButton);
      QTest::mouseClick(d.form().cmdClose, Qt::LeftButton);
    });
    return prompter.prompts().empty() ? std::string() : prompter.prompts().back();
  }

  // The README's steps 1 to 5 on an n x n mesh (8 in the README): the loads
  // are the stress 1 times the edge strip of a node, t b / n.
  std::string BuildAndRunThePlate(int n) {
    const double b = 16, t = 0.5, h = 0.4;  // h: a margin around the picked nodes
    if (globals::Mesh().Nodes().Count() != 0) {
      prompter.QueueAnswer(platform::Answer::Ok);  // the mesh there goes
      prompter.QueueAnswer(platform::Answer::No);  // unsaved
    }
    RunWithDialog<frmBeamShape>("mnuBeam_Beam", [n](frmBeamShape& d) {
      Ui::frmBeamShape& f = d.form();
      f.txtBTFW->setText("0");
      f.txtBBFW->setText("0");
      f.txtBL->setText("16");
      f.SSTab1->setCurrentIndex(1);
      QTest::mouseClick(f.setEqual, Qt::LeftButton);
      f.SSTab1->setCurrentIndex(3);
      f.txtNumXElements->setText(QString::number(n));
      f.txtNumYElements->setText(QString::number(n));
      QTest::mouseClick(f.cmdGenerate, Qt::LeftButton);
    });
    model::Mesh& mesh = globals::Mesh();
    EXPECT_EQ(mesh.Nodes().Count(), (n + 1) * (n + 1));
    EXPECT_EQ(mesh.twoNodes().MaxvID(), 0) << "a flange of zero width lays no stiffener";
    EXPECT_FLOAT_EQ(mesh.fourNodes().Item(1).Thickness(), static_cast<float>(t));

    commands().Run("mnuElements_Boundary");
    DragBox(-h, -h, h, b + h);
    EXPECT_EQ(Picked(), n + 1);
    DragBox(b - h, -h, b + h, b + h, 1);
    DragBox(-h, -h, b + h, h, 1);
    DragBox(-h, b - h, b + h, b + h, 1);
    EXPECT_EQ(PickedNodes(), 4u * n);
    Tick({2}, true);
    DragBox(-h, -h, h, b + h);
    std::vector<bool> shown;
    Tick({0}, false, &shown);
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false})) << "Z stays ticked";
    Click(0, 0);
    EXPECT_EQ(Picked(), 1);
    Tick({1});

    commands().Run("mnuElements_Load");
    DragBox(b - h, -h, b + h, b + h);
    EXPECT_EQ(Picked(), n + 1);
    const std::string strip = QString::number(-t * b / n).toStdString();
    const std::string corner = QString::number(-t * b / n / 2).toStdString();
    LoadInX(strip.c_str());
    Click(b, 0);
    Click(b, b, 1);
    EXPECT_EQ(Picked(), 2);
    LoadInX(corner.c_str());

    // Held as the README says: every edge in w, the left edge in x, one
    // corner in y, and nothing else.
    auto at = [](double coordinate, double value) { return std::fabs(coordinate - value) < 1e-3; };
    for (const model::Nodeb& node : mesh.Nodes()) {
      const bool left = at(node.xcoord(), 0), bottom = at(node.ycoord(), 0);
      const bool edge = left || bottom || at(node.xcoord(), b) || at(node.ycoord(), b);
      EXPECT_EQ(node.ZTDir() != 0, edge) << node.ID();
      EXPECT_EQ(node.XTDir() != 0, left) << node.ID();
      EXPECT_EQ(node.YTDir() != 0, left && bottom) << node.ID();
      EXPECT_FALSE(node.XRDir() != 0 || node.YRDir() != 0) << node.ID();
    }

    const model::Analysis& a = globals::Analysis();
    const model::Analysis start;
    EXPECT_EQ(a.EigenValueEstimation, 0.0f);
    EXPECT_EQ(a.MaxShift, start.MaxShift);
    EXPECT_EQ(a.MaxCycle, start.MaxCycle);
    EXPECT_EQ(a.ShiftFactor, start.ShiftFactor);
    EXPECT_EQ(a.OptionInitialB, start.OptionInitialB);
    return Run();
  }
};

// The pixel columns where two frames of the same size differ: the first and
// one past the last, both 0 when they do not.
std::pair<int, int> ChangedColumns(const QImage& a, const QImage& b) {
  int first = a.width(), last = -1;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return last < 0 ? std::pair{0, 0} : std::pair{first, last + 1};
}

}  // namespace

TEST_F(FirstAnalysis, TheReadmePlateGivesTheEigenvalueItStatesNearTheTextbookValue) {
  const std::string readme = Section("README.md", "A first analysis");
  ASSERT_FALSE(readme.empty()) << "README.md has no section \"A first analysis\"";
  const std::vector<std::string> quoted = QuotedBoxes(readme);
  ASSERT_EQ(quoted.size(), 1u) << "the README's first analysis quotes one eigenvalue box";

  const std::string box = BuildAndRunThePlate(8);
  EXPECT_EQ(box, quoted[0]) << "the box of the README's step 5";
  ASSERT_FALSE(globals::Analysis().EigenValueNotConverged) << "the defaults converge";
  const double eigenvalue = globals::Analysis().EigenValue;

  // Loads of a unit stress: the eigenvalue is the buckling stress, and the
  // stress tab shows SX -1 at every node, with no stress across.
  model::Mesh& mesh = globals::Mesh();
  for (const model::Nodeb& node : mesh.Nodes()) {
    EXPECT_NEAR(node.Sx(), -1.0, 1e-5) << node.ID();
    EXPECT_NEAR(node.Sy(), 0.0, 1e-5) << node.ID();
    EXPECT_NEAR(node.SXY(), 0.0, 1e-5) << node.ID();
  }

  // The closed form for a square plate simply supported all round (k = 4),
  // from the model's own material and sizes.
  const model::Material& material = globals::Material();
  const double E = material.MOE(), nu = material.PR(), t = mesh.fourNodes().Item(1).Thickness(), b = 16;
  const double textbook = 4 * kPi * kPi * E * t * t / (12 * (1 - nu * nu) * b * b);
  EXPECT_NEAR(NumberAfter(readme, "sigma_cr ="), textbook, 0.05) << "the README's textbook value";
  // The elements are stiffer than the plate, so the run lies above the
  // closed form; on 8 x 8 of them, by less than 3 % (the validation runs of
  // square plates in compression).
  const double above = 100 * (eigenvalue - textbook) / textbook;
  EXPECT_GT(above, 0.0);
  EXPECT_LT(above, 3.0);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(readme, m, std::regex("([0-9]+\\.[0-9]+) % above")));
  EXPECT_NEAR(std::stod(m[1]), above, 0.05 + 1e-9) << "the README's agreement";

  // One half-wave each way: the plate bulges to one side, most at its centre.
  double largest = 0, centre = 0, lowest = 0, highest = 0;
  for (const model::Nodeb& node : mesh.Nodes()) {
    const double w = node.zcoord();
    lowest = std::min(lowest, w);
    highest = std::max(highest, w);
    if (std::fabs(w) > std::fabs(largest)) largest = w;
    if (std::fabs(node.xcoord() - 8) < 1e-3 && std::fabs(node.ycoord() - 8) < 1e-3) centre = w;
  }
  EXPECT_LT(std::min(-lowest, highest), 1e-6 * std::fabs(largest)) << "w changes sign";
  EXPECT_NEAR(centre, largest, 1e-6) << "the largest deflection is the centre's";

  // Step 6: straight on, the shape hides in the plate's plane; from the left
  // it stands out of the plate's edge by the magnified deflection.
  RunWithDialog<frmOption>("mnuOption", [](frmOption& d) {
    d.form().txtOutpMag->setText("4");
    QTest::mouseClick(d.form().cmdApply, Qt::LeftButton);
    QTest::mouseClick(d.form().cmdClose, Qt::LeftButton);
  });
  EXPECT_FLOAT_EQ(globals::View().OptionOutpMagFactor, 4.0f);
  auto frame = [this] {
    window->Paint();
    return window->Surface()->grabFramebuffer();
  };
  commands().Run("mnuResult_Show");
  const QImage straight = frame();
  commands().Run("mnuResult_Show");
  commands().Toolbar1_ButtonClick("leftview");
  const QImage plain = frame();
  commands().Run("mnuResult_Show");
  const QImage buckled = frame();
  float topX = 0, topY = 0, bottomX = 0, bottomY = 0;
  PointerAt(*window, 0, b, topX, topY);
  PointerAt(*window, 0, 0, bottomX, bottomY);
  const double pixelsPerUnit = std::fabs(bottomY - topY) / b;
  const auto [first, end] = ChangedColumns(plain, buckled);
  EXPECT_GT(end - first, 0.5 * 4 * std::fabs(largest) * pixelsPerUnit)
      << "the bulge spans columns " << first << " to " << end << " at " << pixelsPerUnit << " pixels a unit";
  commands().Run("mnuView_ZoomAll");
  EXPECT_TRUE(frame() == straight) << "Zoom All looks straight on again";

  // A finer mesh comes closer, from above.
  const std::string finer = BuildAndRunThePlate(16);
  EXPECT_EQ(finer.find("did not converge"), std::string::npos) << finer;
  EXPECT_GT(globals::Analysis().EigenValue, textbook);
  EXPECT_LT(globals::Analysis().EigenValue, eigenvalue);
}

// The default girder, first as the generator leaves it (the boxes say what
// is missing), then with the supports a tester guessed: pressed end to end,
// with two buckling modes 2.5 % apart, it does not converge with the
// defaults. The remedies the documentation gives converge, to the values it
// quotes.
TEST_F(FirstAnalysis, TheDocumentedRemediesConvergeWhereTheDefaultsDoNot) {
  const std::vector<std::string> quoted = QuotedBoxes(Section("doc/using.md", "The eigenvalue iteration"));
  ASSERT_EQ(quoted.size(), 4u) << "doc/using.md quotes the boxes of four runs of its example";

  RunWithDialog<frmBeamShape>("mnuBeam_Beam", [](frmBeamShape& d) {
    QTest::mouseClick(d.form().cmdGenerate, Qt::LeftButton);
  });
  ASSERT_EQ(globals::Mesh().Nodes().Count(), 60);

  // Run before it is held, and before it is loaded: the boxes say what is
  // missing, in the words the README quotes.
  const std::string readme = Section("README.md", "When a run gives no result, or one to doubt");
  std::smatch quote;
  ASSERT_TRUE(std::regex_search(readme, quote, std::regex("\\(\"(the model has no in-plane supports[^\"]*)\"\\)")));
  EXPECT_EQ(Run(), "Error: Divide by Zero!");
  const std::string unheld = prompter.messages().back().detail;
  EXPECT_NE(unheld.find(quote[1]), std::string::npos) << unheld;

  const double L = 120, depth = 16.5, h = 2;
  commands().Run("mnuElements_Boundary");
  DragBox(-h, -h, h, depth + h);
  ASSERT_EQ(Picked(), 4);
  Tick({0, 1, 2}, true);
  DragBox(L - h, -h, L + h, depth + h);
  ASSERT_EQ(Picked(), 4);
  Tick({1, 2}, true);
  EXPECT_EQ(Run(), "Error: Divide by Zero!");
  const std::string unloaded = prompter.messages().back().detail;
  EXPECT_NE(unloaded.find("nothing to buckle"), std::string::npos) << unloaded;
  commands().Run("mnuElements_Load");
  DragBox(L - h, -h, L + h, depth + h);
  LoadInX("-10");

  const std::string defaults = Run();
  EXPECT_EQ(defaults, quoted[0]) << "with the options as they start";
  ASSERT_EQ(defaults.rfind("Eigenvalue of ", 0), 0u) << defaults;
  ASSERT_TRUE(globals::Analysis().EigenValueNotConverged);
  // The value as the box shows it, typed in as the next run's estimate.
  const std::string shown = defaults.substr(14, 10);
  EXPECT_EQ(Run(shown.c_str()), quoted[1]) << "from the value shown as the estimate";
  EXPECT_FALSE(globals::Analysis().EigenValueNotConverged);
  EXPECT_EQ(Run("72"), quoted[3]) << "from an estimate nearer the next mode";
  RunWithDialog<frmAnalysisOption>("mnuRunOption", [](frmAnalysisOption& d) {
    d.form().txtCycle->setText("30");
    QTest::mouseClick(d.form().cmdApply, Qt::LeftButton);
  });
  ASSERT_EQ(globals::Analysis().MaxCycle, 30);
  EXPECT_EQ(Run("0"), quoted[2]) << "from 0 with Max. Cycle 30";
  EXPECT_FALSE(globals::Analysis().EigenValueNotConverged);
}
