// The README's first analysis and doc/using.md's girder, followed through
// the main window's menus and dialogs as a newcomer follows them: the values,
// labels, edges and corners their steps give are read from their sentences
// (tests/dialogs/GuideSteps.h), and so are the numbers they say the runs
// give. A page that the window would not follow, or whose numbers a run does
// not give, fails here instead of leading a reader astray.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/ui/frmEigen.h"
#include "app/Globals.h"
#include "app/frmMenu.h"
#include "model/Analysis.h"
#include "model/BeamShape.h"
#include "model/Material.h"
#include "model/Mesh.h"
#include "model/Nodes.h"
#include "platform/MessageBox.h"
#include "platform/qt/GLSurface.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/dialogs/GuideSteps.h"
#include "tests/dialogs/MenuDrivenTest.h"
#include "view/View.h"

namespace {

using guide::kNumber;
using guide::Match;
using guide::NumberedSteps;
using guide::OneLine;
using guide::Section;
using guide::SourceFile;

constexpr double kPi = 3.14159265358979323846;
// What the pages call "a few %": a mesh twice as fine that moves a result by
// more has not converged.
constexpr double kFewPercent = 3.0;

// The number in a group of Match, NaN when the match failed.
double Number(const std::vector<std::string>& m, std::size_t group) {
  return group < m.size() && !m[group].empty() ? std::stod(m[group]) : std::nan("");
}

// The eigenvalue a box text shows ("Eigenvalue of 3.1792E+02" gives 317.92).
double ShownValue(const std::string& box) {
  const auto m = Match(box, "Eigenvalue of ([0-9.E+-]+)");
  return m.empty() ? std::nan("") : std::stod(m[1]);
}

// The difference a stated percentage may have from the exact one: half a
// unit of its last digit.
double HalfLastDigit(const std::string& stated) {
  const std::size_t dot = stated.find('.');
  return dot == std::string::npos ? 0.5 : 0.5 * std::pow(10.0, -double(stated.size() - dot - 1));
}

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

// The node where the mode shape deflects most, by its x.
double CrestX() {
  double largest = 0, x = 0;
  for (const model::Nodeb& n : globals::Mesh().Nodes())
    if (std::fabs(n.zcoord()) > largest) {
      largest = std::fabs(n.zcoord());
      x = n.xcoord();
    }
  return x;
}

// Every node of the right edge carries the load of its strip, half at the
// corners, and no other node a load.
void ExpectStripLoads(double edgeLoad, const std::string& where) {
  const auto e = guide::ModelExtent();
  for (const model::Nodeb& n : globals::Mesh().Nodes()) {
    const double expected = !e.Right(n) ? 0 : (e.Bottom(n) || e.Top(n)) ? edgeLoad / 2 : edgeLoad;
    EXPECT_NEAR(n.XLoad(), expected, 1e-6) << where << ", node " << n.ID();
    EXPECT_EQ(n.YLoad(), 0.0f) << where << ", node " << n.ID();
  }
}

class FirstAnalysis : public guide::GuideTest {
 protected:
  // A mesh in memory goes when the generator lays a new one: the pages say
  // OK to replacing it and No to saving it.
  void AnswerForNewMesh() {
    if (globals::Mesh().Nodes().Count() == 0) return;
    prompter.QueueAnswer(platform::Answer::Ok);
    prompter.QueueAnswer(platform::Answer::No);
  }
  QImage Frame() {
    window->Paint();
    return window->Surface()->grabFramebuffer();
  }
  void Trigger(const std::string& path) { Do({{guide::Action::kMenu, path}}); }
};

// ------------------------------------------------------------ the README

TEST_F(FirstAnalysis, TheReadmePlateGivesTheEigenvalueItStatesNearTheTextbookValue) {
  const std::string section = Section(SourceFile("README.md"), "## A first analysis");
  ASSERT_FALSE(section.empty()) << "README.md has no section \"A first analysis\"";
  const auto steps = NumberedSteps(section, "README.md");
  const std::string text = OneLine(section);

  Follow(steps, 1, 5);
  ASSERT_TRUE(globals::Analysis().HasResult());
  ASSERT_FALSE(globals::Analysis().EigenValueNotConverged) << "the options as a first start has them converge";
  const double eigenvalue = globals::Analysis().EigenValue;
  model::Mesh& mesh = globals::Mesh();
  const auto e = guide::ModelExtent();

  // Step 1: the plate it lays, the web as it stays, and no stiffener.
  const auto laid = Said(steps, 1, "lays a " + kNumber + " x " + kNumber + " plate of ([0-9]+) x ([0-9]+) elements");
  EXPECT_DOUBLE_EQ(e.x1 - e.x0, Number(laid, 1)) << laid[0];
  EXPECT_DOUBLE_EQ(e.y1 - e.y0, Number(laid, 2)) << laid[0];
  EXPECT_EQ(mesh.Nodes().NumberNodesX(), Number(laid, 3) + 1) << laid[0];
  EXPECT_EQ(mesh.Nodes().NumberNodesY(), Number(laid, 4) + 1) << laid[0];
  const auto web = Said(steps, 1, "the web stays " + kNumber + " high, " + kNumber + " thick");
  EXPECT_DOUBLE_EQ(e.y1 - e.y0, Number(web, 1)) << web[0];
  for (const model::fourNode& plate : mesh.fourNodes()) EXPECT_FLOAT_EQ(plate.Thickness(), float(Number(web, 2)));
  EXPECT_EQ(mesh.twoNodes().MaxvID(), 0) << "a flange with a zero box has none";

  // Steps 2 and 3: every edge held out of its plane and free to turn, the
  // left edge bearing the load, one node stopping the plate sliding.
  long heldInY = 0;
  for (const model::Nodeb& n : mesh.Nodes()) {
    const bool edge = e.Left(n) || e.Right(n) || e.Bottom(n) || e.Top(n);
    EXPECT_EQ(n.ZTDir() != 0, edge) << "held out of its plane: node " << n.ID();
    EXPECT_FALSE(n.XRDir() != 0 || n.YRDir() != 0) << "free to turn: node " << n.ID();
    EXPECT_EQ(n.XTDir() != 0, e.Left(n)) << "the left edge bears the load: node " << n.ID();
    heldInY += n.YTDir() != 0;
  }
  const auto held = Said(steps, 3, "([a-z]+) node stops the plate sliding");
  EXPECT_EQ(heldInY, guide::CountWord(held[1])) << held[0];

  // Step 4: the loads are the strips of a stress, the stress the Stress tab
  // shows, and the plate widens freely: nothing across.
  const auto strip = Said(steps, 4, "its strip of the edge \\(" + kNumber + " wide, " + kNumber +
                                       " thick; half a strip at a corner\\): a stress of " + kNumber);
  ASSERT_FALSE(strip[0].empty());
  const double stress = Number(strip, 3);
  EXPECT_DOUBLE_EQ(Number(strip, 1), (e.y1 - e.y0) / (mesh.Nodes().NumberNodesY() - 1)) << strip[0];
  EXPECT_FLOAT_EQ(float(Number(strip, 2)), mesh.fourNodes().Item(1).Thickness()) << strip[0];
  ExpectStripLoads(-stress * Number(strip, 1) * Number(strip, 2), strip[0]);
  const auto sx = Said(steps, 5, "shows SX ([-0-9.E+]+) at every node");
  ASSERT_FALSE(sx[0].empty());
  EXPECT_DOUBLE_EQ(Number(sx, 1), -stress) << sx[0];
  for (const model::Nodeb& n : mesh.Nodes()) {
    EXPECT_NEAR(n.Sx(), Number(sx, 1), 1e-5) << n.ID();
    EXPECT_NEAR(n.Sy(), 0.0, 1e-5) << n.ID();
    EXPECT_NEAR(n.SXY(), 0.0, 1e-5) << n.ID();
  }

  // The textbook's plate, from the README's own values: they are the
  // model's, and its sigma_cr is the formula's.
  const auto value = [&](const std::string& name) {
    const auto m = Match(text, "\\b" + name + " = " + kNumber);
    EXPECT_FALSE(m.empty()) << "the README gives no " << name;
    return Number(m, 1);
  };
  const double k = value("k"), E = value("E"), nu = value("nu"), t = value("t"), b = value("b");
  EXPECT_FLOAT_EQ(float(E), globals::Material().MOE()) << "E of the generator's Material tab";
  EXPECT_FLOAT_EQ(float(nu), globals::Material().PR()) << "nu of the generator's Material tab";
  EXPECT_FLOAT_EQ(float(t), mesh.fourNodes().Item(1).Thickness());
  EXPECT_DOUBLE_EQ(b, e.y1 - e.y0);
  const double textbook = k * kPi * kPi * E * t * t / (12 * (1 - nu * nu) * b * b);
  EXPECT_NEAR(value("sigma_cr"), textbook, 0.05) << "the README's textbook value";
  // The elements are stiffer than the plate, so the run lies above the
  // closed form; on 8 x 8 of them, by less than 3 % (the validation runs of
  // square plates in compression).
  const double above = 100 * (eigenvalue - textbook) / textbook;
  EXPECT_GT(above, 0.0);
  EXPECT_LT(above, 3.0);
  const auto stated = Match(text, "([0-9]+\\.[0-9]+) % above");
  ASSERT_FALSE(stated.empty());
  EXPECT_NEAR(Number(stated, 1), above, 0.05 + 1e-9) << "the README's agreement";

  // One half-wave each way: the plate bulges to one side, most at its centre.
  const auto bent = Said(steps, 6, "bent in one half-wave");
  double largest = 0, centre = 0, lowest = 0, highest = 0;
  for (const model::Nodeb& n : mesh.Nodes()) {
    const double w = n.zcoord();
    lowest = std::min(lowest, w);
    highest = std::max(highest, w);
    if (std::fabs(w) > std::fabs(largest)) largest = w;
    if (std::fabs(n.xcoord() - (e.x0 + e.x1) / 2) < 1e-3 && std::fabs(n.ycoord() - (e.y0 + e.y1) / 2) < 1e-3)
      centre = w;
  }
  EXPECT_LT(std::min(-lowest, highest), 1e-6 * std::fabs(largest)) << "w changes sign, not " << bent[0];
  EXPECT_NEAR(centre, largest, 1e-6) << "the largest deflection is the centre's";

  // Step 6: from the left the shape stands out of the plate's edge by the
  // magnified deflection; Zoom All looks straight on again.
  const QImage straight = Frame();
  Follow(steps, 6, 6);
  const auto magnification = Said(steps, 6, "\"Out-of-plane Magnification Factor\" " + kNumber);
  EXPECT_FLOAT_EQ(globals::View().OptionOutpMagFactor, float(Number(magnification, 1)));
  const std::string show = Said(steps, 6, "^Results > Show Buckled Shape")[0];
  Trigger(show);
  EXPECT_TRUE(Frame() == straight) << "after Zoom All, the plain plate straight on as before the run";
  Do({{guide::Action::kToolbar, Said(steps, 6, "toolbar's [^\"0-9]*\"([^\"]+)\"")[1]}});
  const QImage plain = Frame();
  Trigger(show);
  const QImage buckled = Frame();
  float topX = 0, topY = 0, bottomX = 0, bottomY = 0;
  testsupport::PointerAt(*window, e.x0, e.y1, topX, topY);
  testsupport::PointerAt(*window, e.x0, e.y0, bottomX, bottomY);
  const double pixelsPerUnit = std::fabs(bottomY - topY) / (e.y1 - e.y0);
  const auto [first, end] = ChangedColumns(plain, buckled);
  EXPECT_GT(end - first, 0.5 * Number(magnification, 1) * std::fabs(largest) * pixelsPerUnit)
      << "the bulge spans columns " << first << " to " << end << " at " << pixelsPerUnit << " pixels a unit";

  // Step 7: the same plate twice as fine each way, its loads shared out by
  // the strip rule, comes closer to the textbook, from above.
  const std::string seven = steps.at(7);
  const auto again = Said(steps, 7, "Do steps ([0-9]+) to ([0-9]+) again with ([A-Za-z ]+?) ([0-9]+),");
  guide::Changes finer;
  const int n = std::stoi(again[4]);
  for (const std::string& label : {std::string("Longitudinal"), std::string("Transverse")})
    if (again[3].find(label) != std::string::npos) finer.boxes[label] = again[4];
  EXPECT_EQ(finer.boxes.size(), 2u) << "twice as fine each way: " << again[3];
  const auto loads = Said(steps, 7, kNumber + " on the right edge, " + kNumber + " at its corners");
  Said(steps, 7, "the stress times its strip, t b / n, half at a corner");
  EXPECT_DOUBLE_EQ(Number(loads, 1), -stress * t * b / n) << "the strip rule";
  EXPECT_DOUBLE_EQ(Number(loads, 2), Number(loads, 1) / 2) << "half at a corner";
  finer.edgeLoad = loads[1];
  finer.cornerLoad = loads[2];
  const std::regex answer("\\b(OK|No) to ");
  for (auto a = std::sregex_iterator(seven.begin(), seven.end(), answer); a != std::sregex_iterator(); ++a)
    prompter.QueueAnswer((*a)[1] == "OK" ? platform::Answer::Ok : platform::Answer::No);
  prompter.Clear();
  Follow(steps, std::stoi(again[1]), std::stoi(again[2]), finer);
  ExpectStripLoads(Number(loads, 1), loads[0]);
  const auto box = Said(steps, 7, "The box says \"(Eigenvalue of [^\"]+)\"");
  ASSERT_FALSE(prompter.prompts().empty());
  EXPECT_EQ(prompter.prompts().back(), box[1]) << "the box of step 7";
  const double fine = globals::Analysis().EigenValue;
  EXPECT_GT(fine, textbook);
  const auto lower = Said(steps, 7, "([0-9.]+) % lower: the result of step 5 moved by less than a few %");
  EXPECT_NEAR(Number(lower, 1), 100 * (eigenvalue - fine) / eigenvalue, HalfLastDigit(lower[1]) + 1e-9);
  EXPECT_LT(Number(lower, 1), kFewPercent) << lower[0];
  ExpectEveryWordRead(steps);
}

// ------------------------------------------------------------ the generator's defaults

// doc/using.md lists the boxes a new start shows. Each sentence of the list
// gives tabs ("End 1 and End 2: ...") and, by the labels of their boxes
// (under a heading such as "Top Flange" where a label repeats), the values.
struct ListedBox {
  std::string tab, heading, label, value;  // value "not ticked" for a tick box
};
std::vector<ListedBox> ListedDefaults(QDialog& generator, const std::string& list) {
  std::vector<ListedBox> listed;
  const std::regex sentence("(?:^|\\. |- )([A-Z][A-Za-z0-9 ]*?): (.*?)(?=\\. [A-Z]|\\. -|\\.$|$)");
  for (auto s = std::sregex_iterator(list.begin(), list.end(), sentence); s != std::sregex_iterator(); ++s) {
    const std::string names = (*s)[1];
    const std::regex joint(" and ");
    const std::vector<std::string> tabs(std::sregex_token_iterator(names.begin(), names.end(), joint, -1),
                                        std::sregex_token_iterator());
    const std::string entries = (*s)[2];
    for (const std::string& tab : tabs) {
      QWidget* page = guide::ShowPage(generator, tab);
      if (!page) {
        ADD_FAILURE() << "the generator has no tab " << tab;
        continue;
      }
      std::set<std::string> headings;  // the labels that head boxes
      for (const guide::LabelledBox& b : guide::LabelledBoxes(*page)) headings.insert(b.heading);
      const std::regex group("[^;]+");
      for (auto g = std::sregex_iterator(entries.begin(), entries.end(), group); g != std::sregex_iterator(); ++g) {
        std::string heading;
        const std::string items = g->str();
        const std::regex item("\\s*([^,]+)");
        for (auto i = std::sregex_iterator(items.begin(), items.end(), item); i != std::sregex_iterator(); ++i) {
          std::string entry = (*i)[1];
          std::string starts;  // the longest heading the entry starts with
          for (const std::string& h : headings)
            if (entry.rfind(h + " ", 0) == 0 && h.size() > starts.size()) starts = h;
          if (!starts.empty()) {
            heading = starts;
            entry = entry.substr(starts.size() + 1);
          }
          const auto m = Match(entry, "^(.+?) (" + kNumber.substr(1, kNumber.size() - 2) + "|not ticked)$");
          if (m.empty()) {
            ADD_FAILURE() << "the list's entry \"" << entry << "\" gives no value";
            continue;
          }
          listed.push_back({tab, heading, m[1], m[2]});
        }
      }
    }
  }
  return listed;
}

TEST_F(FirstAnalysis, TheGeneratorStartsWithTheDefaultsTheDocumentLists) {
  const std::string menus = Section(SourceFile("doc/using.md"), "## The menus");
  const auto described = NumberedSteps(menus, "doc/using.md");
  ASSERT_TRUE(described.count(1)) << "doc/using.md describes no generator";
  const std::string generator = described.at(1);
  const auto list = Match(generator, "A new start shows it: (.*)$");
  ASSERT_FALSE(list.empty()) << generator;
  const std::string path = guide::ReadStep(generator).at(0).text;

  auto inGenerator = [&](const std::function<void(QDialog&)>& act) {
    QAction* command = guide::MenuCommand(*window->menuBar(), path);
    ASSERT_NE(command, nullptr) << path;
    testsupport::ActOnModal<QDialog>([&] { command->trigger(); }, act, path);
  };
  auto press = [](QDialog& d, const std::string& button) {
    QPushButton* b = guide::ButtonLabelled(d, button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
  };

  // Every box of a new start's generator, as the list gives it.
  auto showsTheList = [&](QDialog& d) {
    std::set<QLineEdit*> seen;
    for (const ListedBox& b : ListedDefaults(d, list[1])) {
      SCOPED_TRACE(b.tab + ": " + b.heading + " " + b.label);
      QWidget* page = guide::ShowPage(d, b.tab);
      ASSERT_NE(page, nullptr);
      if (b.value == "not ticked") {
        QCheckBox* tick = guide::CheckBoxLabelled(*page, b.label);
        ASSERT_NE(tick, nullptr) << "no tick box";
        EXPECT_FALSE(tick->isChecked());
        continue;
      }
      const std::vector<QLineEdit*> boxes = guide::BoxesLabelled(*page, b.label, b.heading);
      ASSERT_EQ(boxes.size(), 1u) << "one box by that label";
      EXPECT_DOUBLE_EQ(boxes[0]->text().toDouble(), std::stod(b.value));
      seen.insert(boxes[0]);
    }
    EXPECT_EQ(seen.size(), std::size_t(d.findChildren<QLineEdit*>().size())) << "the list gives every box";
  };
  inGenerator([&](QDialog& d) {
    showsTheList(d);
    press(d, "Cancel");
  });

  // After the README's plate, and after New Data, the boxes keep its
  // flanges and length; typed back, the list makes the default girder,
  // and the generator shows it as a new start does.
  const auto kept = Match(generator, "after the README's plate its flanges show " + kNumber + " and Beam Length " +
                                         kNumber + ", also after ([A-Za-z]+ > [A-Za-z ]+?),");
  ASSERT_FALSE(kept.empty()) << generator;
  Follow(NumberedSteps(Section(SourceFile("README.md"), "## A first analysis"), "README.md"), 1, 1);
  auto keepsThePlate = [&](QDialog& d) {
    for (const char* tab : {"End 1", "End 2"})
      for (const char* flange : {"Top Flange", "Bottom Flange"})
        for (const char* label : {"Width", "Thickness"}) {
          const auto boxes = guide::BoxesLabelled(*guide::ShowPage(d, tab), label, flange);
          ASSERT_EQ(boxes.size(), 1u) << tab << " " << flange << " " << label;
          EXPECT_DOUBLE_EQ(boxes[0]->text().toDouble(), Number(kept, 1)) << tab << " " << flange << " " << label;
        }
    const auto length = guide::BoxesLabelled(d, "Beam Length");
    ASSERT_EQ(length.size(), 1u);
    EXPECT_DOUBLE_EQ(length[0]->text().toDouble(), Number(kept, 2));
  };
  inGenerator([&](QDialog& d) {
    keepsThePlate(d);
    press(d, "Cancel");
  });
  prompter.QueueAnswer(platform::Answer::No);  // not saved
  Trigger(kept[3]);
  ASSERT_EQ(globals::Mesh().Nodes().Count(), 0) << kept[3];
  inGenerator([&](QDialog& d) {
    keepsThePlate(d);
    for (const ListedBox& b : ListedDefaults(d, list[1]))
      for (QLineEdit* box : guide::BoxesLabelled(*guide::ShowPage(d, b.tab), b.label, b.heading))
        box->setText(QString::fromStdString(b.value));
    press(d, "Create Finite Element Mesh");
  });
  EXPECT_GT(globals::Mesh().twoNodes().MaxvID(), 0) << "the girder has its flanges";
  inGenerator([&](QDialog& d) {
    showsTheList(d);
    press(d, "Cancel");
  });
}

// ------------------------------------------------------------ doc/using.md's girder

class GirderExample : public FirstAnalysis {
 protected:
  void SetUp() override {
    FirstAnalysis::SetUp();
    readme = OneLine(Section(SourceFile("README.md"), "## When a run gives no result, or one to doubt"));
    const std::string iteration = Section(SourceFile("doc/using.md"), "## The eigenvalue iteration");
    example = Section(iteration, "### An example: a girder pressed at one end");
    lowest = OneLine(Section(iteration, "### The lowest mode"));
    finer = OneLine(Section(iteration, "### A finer mesh"));
    steps = NumberedSteps(example, "doc/using.md");
    ASSERT_TRUE(steps.size() == 4u && !HasFailure()) << "doc/using.md's girder takes four steps, numbered 1 to 4";
    // The remedy the README gives, where it says to apply it.
    const auto cycles = Match(readme, "with Max\\. Cycle ([0-9]+) \\(([A-Za-z]+ > [A-Za-z ]+), ([A-Za-z]+) tab\\)");
    ASSERT_FALSE(cycles.empty()) << readme;
    maxCycle = cycles[1];
    optionMenu = cycles[2];
    optionTab = cycles[3];
  }

  // Steps 1 to 3 again on the table's mesh "nx x ny", with its loads.
  guide::Changes OnMesh(const std::string& nx, const std::string& ny) {
    guide::Changes c;
    const auto row = Match(finer, "\\| " + nx + " x " + ny + " \\| " + kNumber + ", " + kNumber + " \\|");
    EXPECT_FALSE(row.empty()) << "the table has no mesh " << nx << " x " << ny;
    if (row.empty()) return c;
    c.boxes = {{"Longitudinal", nx}, {"Transverse", ny}};
    c.edgeLoad = row[1];
    c.cornerLoad = row[2];
    return c;
  }

  // The loads are the strips of the stress step 3 names, on the web's
  // thickness and depth it gives.
  void ExpectWebStrips() {
    const auto web = Said(steps, 3, "The web is " + kNumber + " thick and its nodes span the " + kNumber + " between");
    const auto rule = Said(steps, 3, "the strips of a stress of " + kNumber + " \\(" + kNumber + " x " + kNumber +
                                         " / ([0-9]+), half at a flange\\)");
    ASSERT_FALSE(web[0].empty() || rule[0].empty());
    const auto e = guide::ModelExtent();
    const long ny = globals::Mesh().Nodes().NumberNodesY() - 1;
    EXPECT_DOUBLE_EQ(Number(web, 2), e.y1 - e.y0);
    for (const model::fourNode& plate : globals::Mesh().fourNodes())
      EXPECT_FLOAT_EQ(plate.Thickness(), float(Number(web, 1)));
    EXPECT_EQ(Number(rule, 2), Number(web, 1));
    EXPECT_EQ(Number(rule, 3), Number(web, 2));
    ExpectStripLoads(-Number(rule, 1) * Number(web, 1) * Number(web, 2) / ny, "a mesh of " + std::to_string(ny));
  }

  std::string readme, example, lowest, finer;
  guide::Steps steps;
  std::string maxCycle, optionMenu, optionTab;
};

// The default girder as the generator leaves it, then held and loaded as
// the example says: the boxes say what is missing; with the options as they
// start the run does not converge, and the README's remedies do, to the
// values the example quotes.
TEST_F(GirderExample, TheDocumentedRemediesConvergeWhereTheDefaultsDoNot) {
  const std::string text = OneLine(example);
  Follow(steps, 1, 1);
  const auto laid = Said(steps, 1, "\\(([0-9]+) x ([0-9]+) elements\\)");
  EXPECT_EQ(globals::Mesh().Nodes().NumberNodesX(), Number(laid, 1) + 1) << laid[0];
  EXPECT_EQ(globals::Mesh().Nodes().NumberNodesY(), Number(laid, 2) + 1) << laid[0];

  // Run before it is held, and before it is loaded: the boxes say what is
  // missing, in the words the README quotes.
  const auto quote = Match(readme, "\\(\"(the model has no in-plane supports[^\"]*)\"\\)");
  ASSERT_FALSE(quote.empty()) << readme;
  EXPECT_NE(readme.find("(Analysis > Run, \"" + guide::kEstimateBox + "\")"), std::string::npos)
      << "the README names the estimate's box";
  EXPECT_EQ(RunFrom("0"), "Error: Divide by Zero!");
  EXPECT_NE(prompter.messages().back().detail.find(quote[1]), std::string::npos) << prompter.messages().back().detail;
  Follow(steps, 2, 2);
  EXPECT_EQ(RunFrom("0"), "Error: Divide by Zero!");
  EXPECT_NE(prompter.messages().back().detail.find("nothing to buckle"), std::string::npos);

  prompter.Clear();
  Follow(steps, 3, 4);
  ExpectWebStrips();
  const auto strips = Said(steps, 3, "/ ([0-9]+), half at a flange");
  EXPECT_EQ(Number(strips, 1), globals::Mesh().Nodes().NumberNodesY() - 1) << "the web's strips on this mesh";
  const auto defaults = Match(text, "With the options as they start the box says \"([^\"]+)\"");
  ASSERT_FALSE(defaults.empty()) << text;
  ASSERT_FALSE(prompter.prompts().empty());
  EXPECT_EQ(prompter.prompts().back(), defaults[1]) << "step 4, with the options as they start";
  EXPECT_TRUE(globals::Analysis().EigenValueNotConverged);

  // The next mode, and how slowly the cycles from 0 bring the lowest out.
  const auto next = Match(text, "The estimate " + kNumber + " finds the next mode, \"([^\"]+)\"");
  ASSERT_FALSE(next.empty()) << text;
  EXPECT_EQ(RunFrom(next[1]), next[2]);
  const auto ratio = Match(text, "brings the lowest out by no more than ([0-9]+)/([0-9]+) = " + kNumber);
  ASSERT_FALSE(ratio.empty()) << text;
  EXPECT_EQ(Number(ratio, 1), std::round(ShownValue(defaults[1])));
  EXPECT_EQ(Number(ratio, 2), std::round(ShownValue(next[2])));
  EXPECT_NEAR(Number(ratio, 3), ShownValue(defaults[1]) / ShownValue(next[2]), HalfLastDigit(ratio[3]));

  // The README's remedies: the value shown as the estimate, and Max. Cycle
  // from the estimate the example gives.
  const auto shown = Match(text, "Run again with that value as the estimate and the box says \"([^\"]+)\"");
  ASSERT_FALSE(shown.empty()) << text;
  EXPECT_EQ(RunFrom(defaults[1].substr(std::string("Eigenvalue of ").size(), 10)), shown[1]);
  EXPECT_FALSE(globals::Analysis().EigenValueNotConverged);
  // The converged mode's crest lies nearer the end step 3 names than the middle.
  const auto buckles = Said(steps, 3, "the eigenvalue is the stress at which the web buckles at End ([12])\\.$");
  const auto e = guide::ModelExtent();
  EXPECT_LT(std::fabs(CrestX() - (buckles[1] == "1" ? e.x0 : e.x1)), (e.x1 - e.x0) / 2) << buckles[0];
  const auto cycles = Match(text, "from the estimate " + kNumber + " with Max\\. Cycle ([0-9]+) it says \"([^\"]+)\"");
  ASSERT_FALSE(cycles.empty()) << text;
  EXPECT_EQ(cycles[2], maxCycle) << "the README's Max. Cycle";
  SetOption(optionMenu, optionTab, "Max. Cycle", cycles[2]);
  ASSERT_EQ(globals::Analysis().MaxCycle, std::stoi(cycles[2]));
  EXPECT_EQ(RunFrom(cycles[1]), cycles[3]);
  EXPECT_FALSE(globals::Analysis().EigenValueNotConverged);
  ExpectEveryWordRead(steps);
}

// From an estimate above the buckling load the run, and both remedies,
// converge on a higher mode; only a run from 0 finds the lowest.
TEST_F(GirderExample, AnEstimateAboveTheBucklingLoadFindsAHigherMode) {
  const auto mesh = Match(lowest, "On the ([0-9]+) x ([0-9]+) mesh below");
  ASSERT_FALSE(mesh.empty()) << lowest;
  Follow(steps, 1, 3, OnMesh(mesh[1], mesh[2]));
  ExpectWebStrips();

  const auto above = Match(lowest, "the estimate " + kNumber + " gives \"([^\"]+)\"");
  ASSERT_FALSE(above.empty()) << lowest;
  EXPECT_EQ(RunFrom(above[1]), above[2]);
  const auto shown = Match(lowest, "with that value as the estimate the box says \"([^\"]+)\"");
  ASSERT_FALSE(shown.empty()) << lowest;
  EXPECT_EQ(RunFrom(above[2].substr(std::string("Eigenvalue of ").size(), 10)), shown[1]);
  EXPECT_FALSE(globals::Analysis().EigenValueNotConverged);
  const auto cycles = Match(lowest, "from the estimate " + kNumber + " with Max\\. Cycle ([0-9]+) \"([^\"]+)\"");
  ASSERT_FALSE(cycles.empty()) << lowest;
  EXPECT_EQ(cycles[1], above[1]) << "both remedies start from the same estimate";
  EXPECT_EQ(cycles[2], maxCycle) << "the README's Max. Cycle";
  SetOption(optionMenu, optionTab, "Max. Cycle", cycles[2]);
  EXPECT_EQ(RunFrom(cycles[1]), cycles[3]);
  EXPECT_FALSE(globals::Analysis().EigenValueNotConverged);
  const double higher = globals::Analysis().EigenValue;

  const auto zero = Match(lowest, "From the estimate " + kNumber + " the box says \"([^\"]+)\", the buckling load");
  ASSERT_FALSE(zero.empty()) << lowest;
  EXPECT_LE(Number(zero, 1), 0.0);
  EXPECT_EQ(RunFrom(zero[1]), zero[2]);
  const double buckling = globals::Analysis().EigenValue;
  EXPECT_LT(buckling, Number(above, 1)) << "the estimate lay above the buckling load";
  const auto percent = Match(lowest, "on a mode ([0-9]+) % above the buckling load");
  ASSERT_FALSE(percent.empty()) << lowest;
  EXPECT_NEAR(Number(percent, 1), 100 * (higher / buckling - 1), 0.5);
}

// The default mesh's result converged in its cycles is far above the
// buckling stress: each mesh of the table, twice as fine, gives the value
// it quotes, and the README's figure is the table's.
TEST_F(GirderExample, AFinerMeshMovesTheGirderResultUntilItConverges) {
  const auto again = Match(finer, "do steps ([0-9]+) to ([0-9]+) again with its Longitudinal and Transverse");
  ASSERT_FALSE(again.empty()) << finer;
  const auto run = Match(finer, "run from the estimate " + kNumber + " with Max\\. Cycle ([0-9]+)");
  ASSERT_FALSE(run.empty()) << finer;
  EXPECT_EQ(run[2], maxCycle);
  const auto crest = Match(finer, "its crest at most " + kNumber + " from the end \\(one element of ([0-9]+) x");
  ASSERT_FALSE(crest.empty()) << finer;

  struct Row {
    std::string nx, ny, box, change;
    double value = 0;
  };
  std::vector<Row> rows;
  const std::regex row("\\| ([0-9]+) x ([0-9]+) \\| [^|]+ \\| \"([^\"]+)\" \\| (?:(-?[0-9.]+) %)? ?\\|");
  for (auto r = std::sregex_iterator(finer.begin(), finer.end(), row); r != std::sregex_iterator(); ++r)
    rows.push_back({(*r)[1], (*r)[2], (*r)[3], (*r)[4]});
  ASSERT_GE(rows.size(), 3u) << finer;
  EXPECT_EQ(rows[0].nx + " x " + rows[0].ny, "14 x 3") << "the table starts from the default mesh";

  for (std::size_t k = 0; k < rows.size(); ++k) {
    Row& r = rows[k];
    SCOPED_TRACE(r.nx + " x " + r.ny);
    if (k > 0) {
      EXPECT_EQ(std::stoi(r.nx), 2 * std::stoi(rows[k - 1].nx)) << "twice as fine";
      EXPECT_EQ(std::stoi(r.ny), 2 * std::stoi(rows[k - 1].ny)) << "twice as fine";
    }
    AnswerForNewMesh();
    Follow(steps, std::stoi(again[1]), std::stoi(again[2]), OnMesh(r.nx, r.ny));
    ExpectWebStrips();
    SetOption(optionMenu, optionTab, "Max. Cycle", run[2]);
    EXPECT_EQ(RunFrom(run[1]), r.box);
    EXPECT_FALSE(globals::Analysis().EigenValueNotConverged);
    r.value = globals::Analysis().EigenValue;
    const auto e = guide::ModelExtent();
    EXPECT_LE(e.x1 - CrestX(), Number(crest, 1) + 1e-3) << "the crest near End 2";
    if (k > 0) {
      ASSERT_FALSE(r.change.empty());
      const double moved = 100 * (r.value / rows[k - 1].value - 1);
      EXPECT_NEAR(std::stod(r.change), moved, HalfLastDigit(r.change) + 1e-9);
    }
  }
  EXPECT_NEAR(Number(crest, 1), 120.0 / std::stoi(crest[2]), 0.05) << "one element of the default mesh";
  const auto converged = Match(finer, "The ([0-9.]+) of the default mesh");
  ASSERT_FALSE(converged.empty());
  EXPECT_NEAR(Number(converged, 1), rows[0].value, 0.005 + 1e-9);

  // More than a few % until the mesh the text names, then no more.
  const auto until = Match(finer, "moves by more than a few % until ([0-9]+) x ([0-9]+)");
  ASSERT_FALSE(until.empty()) << finer;
  bool reached = false;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const double moved = std::fabs(std::stod(rows[k].change));
    EXPECT_EQ(moved > kFewPercent, !reached) << rows[k].nx << " x " << rows[k].ny;
    reached = reached || (rows[k].nx == until[1] && rows[k].ny == until[2]);
  }
  EXPECT_TRUE(reached) << "the table has no " << until[1] << " x " << until[2];
  const auto high = Match(finer, "the 14 x 3 mesh gives a buckling stress ([0-9]+) % above that of ([0-9]+) x ([0-9]+)");
  ASSERT_FALSE(high.empty()) << finer;
  EXPECT_EQ(high[2] + " x " + high[3], rows.back().nx + " x " + rows.back().ny);
  EXPECT_NEAR(Number(high, 1), 100 * (rows.front().value / rows.back().value - 1), 0.5);
  const auto said = Match(readme, "on its 14 x 3 mesh at a stress ([0-9]+) % above that on ([0-9]+) x ([0-9]+)");
  ASSERT_FALSE(said.empty()) << readme;
  EXPECT_EQ(said[1], high[1]) << "the README's figure";
  EXPECT_EQ(said[2] + " x " + said[3], high[2] + " x " + high[3]);
}

// ------------------------------------------------------------ the reader

// What no action of a step takes is left, with its sentence: a tick's
// "instead of", a load in a sentence of its own. A step out of its place,
// or missing, fails naming it.
TEST(GuideReader, LeavesWhatNoActionTakesAndNamesStepsOutOfPlace) {
  const std::string tick = "Set Property, tick \"Set X Displacement to\" instead of \"Set Z Displacement to\", Apply.";
  const std::string step = tick + " Click the top-right one; Set Property: -0.5, Apply. Give it -0.75.";
  std::vector<guide::Span> read;
  guide::ReadStep(step, &read);
  EXPECT_EQ(guide::Unread(step, read),
            (std::vector<std::string>{"\"Set Z Displacement to\" in \"" + tick + "\"", "-0.75 in \"Give it -0.75.\""}));
  EXPECT_NONFATAL_FAILURE(guide::NumberedSteps("1. Run.\n3. Close.\n", "Page"), "Page has step 3 where step 2 belongs");
  EXPECT_NONFATAL_FAILURE(guide::NumberedSteps("1. Run.\n", "Page").at(2), "Page has no step 2");
}

// ------------------------------------------------------------ the modal limit

// The limit on a modal dialog that every step above relies on: a dialog
// that never comes, or stays, fails within the limit and names itself.
class ModalLimit : public ::testing::Test {
 protected:
  // The failures `body` records, instead of failing this test.
  std::vector<std::string> FailuresOf(const std::function<void()>& body) {
    ::testing::TestPartResultArray results;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      body();
    }
    std::vector<std::string> messages;
    for (int k = 0; k < results.size(); ++k) messages.push_back(results.GetTestPartResult(k).message());
    return messages;
  }
  static constexpr int kLimitMs = 300;
};

TEST_F(ModalLimit, ADialogThatNeverComesFailsAtOnceNamingIt) {
  bool shown = true, acted = false;
  QElapsedTimer clock;
  clock.start();
  const auto failures = FailuresOf([&] {
    shown = testsupport::ActOnModal<frmEigen>([] {}, [&](frmEigen&) { acted = true; }, "Analysis > Run", kLimitMs);
  });
  EXPECT_FALSE(shown);
  EXPECT_FALSE(acted);
  EXPECT_LT(clock.elapsed(), kLimitMs);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("no frmEigen (Analysis > Run) came"), std::string::npos) << failures[0];
}

TEST_F(ModalLimit, ADialogLeftOpenIsClosedAtTheLimitAndFails) {
  QDialog dialog;
  bool shown = true, acted = false;
  int result = -1;
  QElapsedTimer clock;
  clock.start();
  const auto failures = FailuresOf([&] {
    shown = testsupport::ActOnModal<QDialog>([&] { result = dialog.exec(); }, [&](QDialog&) { acted = true; },
                                             "a dialog left open", kLimitMs);
  });
  EXPECT_FALSE(shown);
  EXPECT_TRUE(acted);
  EXPECT_EQ(result, QDialog::Rejected) << "closed without applying anything";
  EXPECT_GE(clock.elapsed(), kLimitMs);
  EXPECT_LT(clock.elapsed(), 20 * kLimitMs);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("QDialog (a dialog left open) was still open"), std::string::npos) << failures[0];
}

TEST_F(ModalLimit, AnotherModalWindowThatHoldsTheTestIsClosedAndNamed) {
  QDialog other;
  bool acted = false;
  const auto failures = FailuresOf([&] {
    testsupport::ActOnModal<frmEigen>([&] { other.exec(); }, [&](frmEigen&) { acted = true; }, "Analysis > Run",
                                      kLimitMs);
  });
  EXPECT_FALSE(acted);
  EXPECT_FALSE(other.isVisible());
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("no frmEigen (Analysis > Run) came"), std::string::npos) << failures[0];
  EXPECT_NE(failures[0].find("QDialog held the test"), std::string::npos) << failures[0];
}

}  // namespace
