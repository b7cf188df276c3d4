#pragma once
// The steps that README.md and doc/using.md give a newcomer, read from their
// sentences and done in the main window as a person does them: the menu
// commands, tabs, boxes, ticks and buttons are found by the texts the pages
// quote or name, and the nodes by the edges and corners they name. What the
// window has no control for fails the test, naming the text, and so does a
// quoted text or number of a step that no action and no check of the test read.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Selection.h"
#include "app/frmMenu.h"
#include "model/Mesh.h"
#include "model/Nodes.h"
#include "tests/dialogs/MenuDrivenTest.h"

namespace guide {

// ------------------------------------------------------------ the pages

// A number as the pages write one.
inline const std::string kNumber = "(-?[0-9]+(?:\\.[0-9]+)?)";

// A file of the source tree, whole; empty when it cannot be read.
inline std::string SourceFile(const std::string& name) {
  std::ifstream in(std::string(VELK_SOURCE_DIR) + "/" + name);
  std::stringstream whole;
  whole << in.rdbuf();
  return whole.str();
}

// The text under `heading` (with its hashes, "## A first analysis") up to the
// next heading of the same or a higher level; empty when it is missing.
inline std::string Section(const std::string& text, const std::string& heading) {
  const std::size_t level = heading.find(' ');
  const std::size_t start = text.find("\n" + heading + "\n");
  if (start == std::string::npos || level == std::string::npos) return {};
  std::size_t end = start + 1;
  for (;;) {
    end = text.find("\n#", end + 1);
    if (end == std::string::npos) break;
    const std::size_t hashes = text.find_first_not_of('#', end + 1) - (end + 1);
    if (hashes <= level && text[end + 1 + hashes] == ' ') break;
  }
  return text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start);
}

// Every run of white space made one space: a quote that the text wraps over
// two lines reads as one.
inline std::string OneLine(const std::string& text) {
  const std::string one = std::regex_replace(text, std::regex("\\s+"), " ");
  const std::size_t a = one.find_first_not_of(' '), b = one.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : one.substr(a, b - a + 1);
}

// The numbered steps of one page, by number, and the page, for the failures
// that name them.
struct Steps : std::map<int, std::string> {
  std::string page;
  // Step `n`; a missing one fails, naming it, and reads as an empty step.
  const std::string& at(int n) const {
    static const std::string none;
    if (!count(n)) ADD_FAILURE() << page << " has no step " << n;
    return count(n) ? find(n)->second : none;
  }
};

// The numbered steps of a text of `page` ("1. " at a line's start, with the
// indented lines that continue it), each made one line. They run 1, 2, 3:
// a step out of its place fails, naming it, as it would mislead a reader.
inline Steps NumberedSteps(const std::string& text, const std::string& page) {
  static const std::regex start("^([0-9]+)\\. (.*)$");
  Steps steps{{}, page};
  std::istringstream lines(text);
  std::string line;
  int open = 0, last = 0;  // the step that indented lines continue (0 for none), the last one
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_match(line, m, start)) {
      open = std::stoi(m[1]);
      if (open != last + 1)
        ADD_FAILURE() << page << " has step " << open << " where step " << last + 1 << " belongs: " << line;
      steps[last = open] = m[2];
    } else if (open && !line.empty() && line[0] == ' ') {
      steps[open] += " " + line;
    } else {
      open = 0;
    }
  }
  for (auto& step : steps) step.second = OneLine(step.second);
  return steps;
}

// The groups of the first match of `pattern` in `text`, the whole match
// first; empty when there is none.
inline std::vector<std::string> Match(const std::string& text, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(pattern))) return {};
  return {m.begin(), m.end()};
}

// The number a word of the pages names ("nine", "Three"); -1 if none.
inline int CountWord(std::string word) {
  static const char* const words[] = {"zero", "one", "two", "three", "four", "five", "six", "seven",
                                      "eight", "nine", "ten", "eleven", "twelve", "thirteen"};
  if (!word.empty()) word[0] = char(std::tolower(static_cast<unsigned char>(word[0])));
  for (int k = 0; k < 14; ++k)
    if (word == words[k]) return k;
  return -1;
}

// Where a phrase of a step lies: its first character and one past its last.
using Span = std::pair<std::size_t, std::size_t>;

// What a step says that no span of `taken` holds: each quoted text, number
// and counting word, with the sentence it is in. A reader acts on all of
// them, so the test acts on or checks each.
inline std::vector<std::string> Unread(const std::string& step, const std::vector<Span>& taken) {
  static const std::regex said("\"[^\"]*\"|-?[0-9]+(?:\\.[0-9]+)?(?:E[+-][0-9]+)?|\\b([A-Za-z]+)\\b");
  std::vector<std::string> unread;
  for (auto m = std::sregex_iterator(step.begin(), step.end(), said); m != std::sregex_iterator(); ++m) {
    const std::size_t from = m->position(0), to = from + m->length(0);
    if ((*m)[1].matched && CountWord((*m)[1]) < 0) continue;
    if (std::any_of(taken.begin(), taken.end(), [&](Span s) { return s.first <= from && to <= s.second; })) continue;
    const std::size_t start = step.rfind(". ", from), end = step.find(". ", to);
    const std::size_t first = start == std::string::npos ? 0 : start + 2;
    unread.push_back(m->str() + " in \"" + step.substr(first, end == std::string::npos ? end : end + 1 - first) + "\"");
  }
  return unread;
}

// ------------------------------------------------------------ the window's controls

// A control's text as the pages quote it: without its shortcut mark, the
// spaces around it and a trailing colon.
inline std::string Plain(QString text) {
  text.remove('&');
  text = text.trimmed();
  while (text.endsWith(':')) text = text.chopped(1).trimmed();
  return text.toStdString();
}

// The visible menu command at `path` ("Analysis > Run"), or the one of that
// name in any menu ("Set Property"); null when there is none, or more.
inline QAction* MenuCommand(QMenuBar& bar, const std::string& path) {
  const std::size_t gt = path.find(" > ");
  const bool named = gt != std::string::npos;
  const std::string menu = named ? path.substr(0, gt) : "", item = named ? path.substr(gt + 3) : path;
  std::vector<QAction*> found;
  for (QAction* m : bar.actions()) {
    if (!m->isVisible() || !m->menu() || (named && Plain(m->text()) != menu)) continue;
    for (QAction* a : m->menu()->actions())
      if (a->isVisible() && !a->isSeparator() && Plain(a->text()) == item) found.push_back(a);
  }
  return found.size() == 1 ? found[0] : nullptr;
}

inline QAction* ToolbarButton(frmMenu& window, const std::string& text) {
  for (QToolBar* bar : window.findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a->isVisible() && Plain(a->text()) == text) return a;
  return nullptr;
}

// The page of the dialog's tab titled `title`, made the current one; null
// when it has none.
inline QWidget* ShowPage(QWidget& dialog, const std::string& title) {
  for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>())
    for (int k = 0; k < tabs->count(); ++k)
      if (Plain(tabs->tabText(k)) == title) {
        tabs->setCurrentIndex(k);
        return tabs->widget(k);
      }
  return nullptr;
}

// A label of a grid with the text box in the cell after it, and the
// heading it stands under: the nearest label above it with no box beside it
// ("Top Flange" above "Width").
struct LabelledBox {
  std::string label, heading;
  QLineEdit* box = nullptr;
};

inline std::vector<LabelledBox> LabelledBoxes(QWidget& within) {
  std::vector<LabelledBox> found;
  for (QGridLayout* grid : within.findChildren<QGridLayout*>()) {
    std::map<int, std::string> headings;  // by row
    std::vector<std::pair<int, LabelledBox>> boxes;
    for (int i = 0; i < grid->count(); ++i) {
      auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
      if (!label) continue;
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(i, &row, &column, &rows, &columns);
      QLayoutItem* next = grid->itemAtPosition(row, column + columns);
      auto* box = next ? qobject_cast<QLineEdit*>(next->widget()) : nullptr;
      if (box)
        boxes.push_back({row, {Plain(label->text()), {}, box}});
      else
        headings[row] = Plain(label->text());
    }
    for (auto& [row, b] : boxes) {
      const auto above = headings.lower_bound(row);
      if (above != headings.begin()) b.heading = std::prev(above)->second;
      found.push_back(b);
    }
  }
  return found;
}

// The boxes labelled `label`, under `heading` when one is given.
inline std::vector<QLineEdit*> BoxesLabelled(QWidget& within, const std::string& label,
                                            const std::string& heading = {}) {
  std::vector<QLineEdit*> boxes;
  for (const LabelledBox& b : LabelledBoxes(within))
    if (b.label == label && (heading.empty() || b.heading == heading)) boxes.push_back(b.box);
  return boxes;
}

// The label of a box that a phrase of the pages names ("both flange Widths"
// names "Width"): the longest label it holds as whole words, a plural too.
inline std::string LabelNamedIn(QWidget& within, const std::string& phrase) {
  std::string best;
  for (const LabelledBox& b : LabelledBoxes(within)) {
    const std::string& label = b.label;
    const std::string escaped = std::regex_replace(label, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&");
    if (label.size() > best.size() && std::regex_search(phrase, std::regex("(^|\\W)" + escaped + "s?(\\W|$)")))
      best = label;
  }
  return best;
}

inline QCheckBox* CheckBoxLabelled(QWidget& within, const std::string& label) {
  for (QCheckBox* c : within.findChildren<QCheckBox*>())
    if (Plain(c->text()) == label) return c;
  return nullptr;
}

inline QPushButton* ButtonLabelled(QWidget& within, const std::string& text) {
  for (QPushButton* b : within.findChildren<QPushButton*>())
    if (b->isVisible() && Plain(b->text()) == text) return b;
  return nullptr;
}

// ------------------------------------------------------------ the model

// The model's extent, and a margin round its nodes less than half their
// spacing, for boxes and clicks that take the nodes named and no others.
struct Extent {
  double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30, margin = 0;
  bool Left(const model::Nodeb& n) const { return std::fabs(n.xcoord() - x0) < 1e-3; }
  bool Right(const model::Nodeb& n) const { return std::fabs(n.xcoord() - x1) < 1e-3; }
  bool Bottom(const model::Nodeb& n) const { return std::fabs(n.ycoord() - y0) < 1e-3; }
  bool Top(const model::Nodeb& n) const { return std::fabs(n.ycoord() - y1) < 1e-3; }
};
inline Extent ModelExtent() {
  const model::Nodes& nodes = globals::Mesh().Nodes();
  Extent e;
  for (const model::Nodeb& n : nodes) {
    e.x0 = std::min(e.x0, double(n.xcoord()));
    e.x1 = std::max(e.x1, double(n.xcoord()));
    e.y0 = std::min(e.y0, double(n.ycoord()));
    e.y1 = std::max(e.y1, double(n.ycoord()));
  }
  const double dx = (e.x1 - e.x0) / std::max(1L, long(nodes.NumberNodesX()) - 1);
  const double dy = (e.y1 - e.y0) / std::max(1L, long(nodes.NumberNodesY()) - 1);
  e.margin = 0.4 * std::min(dx, dy);
  return e;
}

// ------------------------------------------------------------ the steps

// What a step says to do, in the order it says it.
struct Action {
  enum Kind {
    kMenu,         // text: the command's path, or its name alone
    kToolbar,      // text: the button's text
    kDrag,         // text: the edge ("left"...); count: its nodes, -1 if unsaid
    kDragOthers,   // count: how many edges the step has not boxed yet
    kClick,        // text: the corner ("bottom-left")
    // From here on, what is done in the open dialog.
    kTab,          // text: the tab's title
    kSet,          // items: the label phrases; value: their value
    kTick,         // items: the tick boxes' texts; alone: the others untick
    kStaysTicked,  // text: the letter of the tick box said to stay ticked
    kValue,        // text: the box's label, empty for the last one named; value
    kButton,       // text: the button's text
    kBoxSays,      // text: the message box's text
  };
  Action(Kind k, std::string t = {}, std::string v = {}) : kind(k), text(std::move(t)), value(std::move(v)) {}
  Kind kind;
  std::string text;
  std::string value;
  std::vector<std::string> items;
  bool shift = false;
  bool alone = false;
  int count = -1;
  std::size_t at = 0;  // where in the step it is said
};

// The message box of a press inside a dialog is one of its steps too.
inline bool IsDialogStep(const Action& a) { return a.kind >= Action::kTab; }

// The box the pages call the estimate: the README names it "Estimated".
inline const std::string kEstimateBox = "Estimated";

// Reads one step: every phrase that says to do something, in the step's order;
// where they lie is added to `read`, when given.
inline std::vector<Action> ReadStep(const std::string& step, std::vector<Span>* read = nullptr) {
  std::vector<Action> actions;
  std::vector<Span> taken;
  auto each = [&](const std::string& pattern, auto make) {
    const std::regex r(pattern);
    for (auto m = std::sregex_iterator(step.begin(), step.end(), r); m != std::sregex_iterator(); ++m) {
      const std::size_t from = m->position(0), to = from + m->length(0);
      const bool overlaps = std::any_of(taken.begin(), taken.end(),
                                        [&](Span span) { return from < span.second && span.first < to; });
      if (overlaps) continue;
      taken.emplace_back(from, to);
      make(*m, from);
    }
  };
  auto add = [&](Action a, std::size_t at) {
    a.at = at;
    actions.push_back(std::move(a));
  };
  const std::string words = "[A-Z][A-Za-z]*(?: [A-Z0-9][A-Za-z0-9]*)*";
  const std::string quoted = "\"([^\"]+)\"";

  each("toolbar's [^\"0-9]*" + quoted, [&](const auto& m, auto at) { add({Action::kToolbar, m[1]}, at); });
  each("(?:^|[.;:] |, then )(" + words + " > " + words + ")", [&](const auto& m, auto at) {
    add({Action::kMenu, m[1]}, at);
  });
  // A command named without its menu, as "Set Property" after "Property >
  // Set Property": one menu of the window must have it.
  each("(?:^|[.;] )(" + words + ")(?=[,:])", [&](const auto& m, auto at) { add({Action::kMenu, m[1]}, at); });
  each("Drag a box round the (?:([a-z]+) nodes of the )?(?:(left|right|top|bottom) edge|End ([12]) nodes)",
       [&](const auto& m, auto at) {
         Action a{Action::kDrag, m[2].matched ? std::string(m[2]) : std::string(m[3] == "1" ? "left" : "right")};
         a.count = m[1].matched ? CountWord(m[1]) : -1;
         add(a, at);
       });
  each("(holding Shift, )?one round each of the other ([a-z]+) edges", [&](const auto& m, auto at) {
    Action a{Action::kDragOthers};
    a.shift = m[1].matched;
    a.count = CountWord(m[2]);
    add(a, at);
  });
  each("(Shift-c|C)lick the ((?:top|bottom)-(?:left|right)) (?:corner node|one)", [&](const auto& m, auto at) {
    Action a{Action::kClick, m[2]};
    a.shift = m[1] == "Shift-c";
    add(a, at);
  });
  each("\\bon (" + words + ") (?=set |press )", [&](const auto& m, auto at) { add({Action::kTab, m[1]}, at); });
  each("\\((" + words + ") tab\\)", [&](const auto& m, auto at) { add({Action::kTab, m[1]}, at); });
  // "set A to 1 and B to 2", "set A and B to 8": the phrases name labels,
  // never with a number or a quote.
  each("\\bset ([^;(\"0-9]*? to " + kNumber + "(?: and [^;(\"0-9]*? to " + kNumber + ")*)",
       [&](const auto& m, auto at) {
         const std::regex pair("(.*?) to " + kNumber + "(?: and |$)");
         const std::string all = m[1];
         for (auto p = std::sregex_iterator(all.begin(), all.end(), pair); p != std::sregex_iterator(); ++p) {
           Action a{Action::kSet, "", (*p)[2]};
           const std::string phrases = (*p)[1];
           const std::regex joint(" and ");
           a.items.assign(std::sregex_token_iterator(phrases.begin(), phrases.end(), joint, -1),
                          std::sregex_token_iterator());
           add(a, at + p->position(0));
         }
       });
  each("press " + quoted, [&](const auto& m, auto at) { add({Action::kButton, m[1]}, at); });
  each("tick ((?:\"[^\"]+\"(?:,? and |, )?)+)(?: (alone|as well))?", [&](const auto& m, auto at) {
    Action a{Action::kTick};
    const std::string list = m[1];
    const std::regex q(quoted);
    for (auto t = std::sregex_iterator(list.begin(), list.end(), q); t != std::sregex_iterator(); ++t)
      a.items.push_back((*t)[1]);
    a.alone = m[2] == "alone";
    add(a, at);
  });
  each("\\(([A-Z]) stays ticked\\)", [&](const auto& m, auto at) { add({Action::kStaysTicked, m[1]}, at); });
  each("The box says " + quoted, [&](const auto& m, auto at) { add({Action::kBoxSays, m[1]}, at); });
  each(quoted + " " + kNumber, [&](const auto& m, auto at) { add({Action::kValue, m[1], m[2]}, at); });
  each(": " + kNumber + "(?=,)", [&](const auto& m, auto at) { add({Action::kValue, "", m[1]}, at); });
  // A quoted button that starts a clause ("Create Finite Element Mesh"
  // lays ...), and a button after a comma or "then", with the estimate
  // its parenthesis gives set first; the parenthesis holds no other number.
  each("(?:^|[.:;] )" + quoted + "(?! -?[0-9])", [&](const auto& m, auto at) { add({Action::kButton, m[1]}, at); });
  each("(?:, then |, |then )([A-Z][A-Za-z]*)(?: \\(estimate " + kNumber + "[^)\"0-9]*\\))?(?=[,.;:]|$)",
       [&](const auto& m, auto at) {
         if (m[2].matched) add({Action::kValue, kEstimateBox, m[2]}, at);
         add({Action::kButton, m[1]}, at + 1);
       });
  std::stable_sort(actions.begin(), actions.end(), [](const Action& a, const Action& b) { return a.at < b.at; });
  if (read) read->insert(read->end(), taken.begin(), taken.end());
  return actions;
}

// What a step done again on another mesh changes: the boxes given anew, and
// the loads shared out anew on an edge's nodes and at its corners.
struct Changes {
  std::map<std::string, std::string> boxes;
  std::optional<std::string> edgeLoad, cornerLoad;
  bool Any() const { return !boxes.empty() || edgeLoad || cornerLoad; }
};

// A menu-driven test that does the steps the pages give.
class GuideTest : public testsupport::MenuDrivenTest {
 protected:
  // The steps `from` to `to` of `steps`, each as its text says; with
  // `changes`, as it says to do them again on another mesh.
  void Follow(const Steps& steps, int from, int to, const Changes& changes = {}) {
    changed_.clear();
    for (int n = from; n <= to; ++n) {
      const std::string& step = steps.at(n);
      if (step.empty()) return;
      SCOPED_TRACE(StepName(steps, n) + ": " + step);
      Do(ReadStep(step, &read_[StepName(steps, n)]), changes);
    }
    for (const auto& change : changes.boxes)
      EXPECT_TRUE(changed_.count(change.first)) << "no box \"" << change.first << "\" in steps " << from << " to " << to;
  }

  // The groups of the first match of `pattern` in step `n`, the whole match
  // first; what it holds is read. A step that does not say it fails, naming
  // the step, and gives empty groups.
  std::vector<std::string> Said(const Steps& steps, int n, const std::string& pattern) {
    const std::regex r(pattern);
    std::smatch m;
    const std::string& step = steps.at(n);
    if (std::regex_search(step, m, r)) {
      read_[StepName(steps, n)].emplace_back(m.position(0), m.position(0) + m.length(0));
      return {m.begin(), m.end()};
    }
    ADD_FAILURE() << StepName(steps, n) << " does not say " << pattern << ": " << step;
    return std::vector<std::string>(r.mark_count() + 1);
  }

  // Every step of `steps` followed or checked, and each text it quotes,
  // number and counting word read by an action or a check: a reader would
  // act on what is left and the test did not, so it fails, naming its
  // sentence.
  void ExpectEveryWordRead(const Steps& steps) {
    for (const auto& [n, step] : steps) {
      const std::string name = StepName(steps, n);
      if (!read_.count(name))
        ADD_FAILURE() << name << " is neither followed nor checked: " << step;
      else
        for (const std::string& word : Unread(step, read_[name]))
          ADD_FAILURE() << name << ": nothing acts on or checks " << word;
    }
  }

  // Analysis > Run from `estimate`, as the README's run says; the box it
  // ends in.
  std::string RunFrom(const std::string& estimate) {
    prompter.Clear();
    Do({{Action::kMenu, "Analysis > Run"}, {Action::kValue, kEstimateBox, estimate},
        {Action::kButton, "Run"}, {Action::kButton, "Close"}});
    return prompter.prompts().empty() ? std::string() : prompter.prompts().back();
  }

  // A box of a dialog set and applied, as the pages' remedies say ("Max.
  // Cycle 30 (Analysis > Analysis Option, Iteration tab)").
  void SetOption(const std::string& menu, const std::string& tab, const std::string& label, const std::string& value) {
    Do({{Action::kMenu, menu}, {Action::kTab, tab}, {Action::kValue, label, value}, {Action::kButton, "Apply"}});
  }

  void Do(const std::vector<Action>& actions, const Changes& changes = {}) {
    changes_ = changes;
    dragged_.clear();
    std::size_t i = 0;
    while (i < actions.size()) {
      const Action& a = actions[i++];
      if (a.kind == Action::kMenu) {
        QAction* command = MenuCommand(*window->menuBar(), a.text);
        if (!command) {
          ADD_FAILURE() << "the window has no menu command " << a.text;
          continue;
        }
        if (i == actions.size() || !IsDialogStep(actions[i])) {
          command->trigger();
          QApplication::processEvents();
          continue;
        }
        testsupport::ActOnModal<QDialog>([&] { command->trigger(); },
                                         [&](QDialog& d) {
                                           page_ = &d;
                                           while (i < actions.size() && IsDialogStep(actions[i]) && d.isVisible())
                                             DoInDialog(d, actions[i++]);
                                         },
                                         a.text);
        QApplication::processEvents();
      } else if (a.kind == Action::kBoxSays) {
        BoxSays(a);
      } else if (IsDialogStep(a)) {
        ADD_FAILURE() << "no dialog is open for what the step says next (" << a.text << a.value << ")";
      } else {
        DoInWindow(a);
      }
    }
  }

 private:
  static std::string StepName(const Steps& steps, int n) { return steps.page + ", step " + std::to_string(n); }

  void BoxSays(const Action& a) {
    if (changes_.Any()) return;  // the step's own mesh and loads give its own box
    EXPECT_EQ(prompter.prompts().empty() ? std::string() : prompter.prompts().back(), a.text) << "the box";
  }

  void DoInDialog(QDialog& d, const Action& a) {
    QWidget& within = *page_;
    switch (a.kind) {
      case Action::kTab:
        page_ = ShowPage(d, a.text);
        if (!page_) {
          ADD_FAILURE() << "the " << testsupport::WindowName(&d) << " has no tab " << a.text;
          page_ = &d;
        }
        break;
      case Action::kSet:
        for (const std::string& phrase : a.items) {
          const std::string label = LabelNamedIn(within, phrase);
          const std::vector<QLineEdit*> boxes = label.empty() ? std::vector<QLineEdit*>() : BoxesLabelled(within, label);
          const std::size_t expected = phrase.rfind("both ", 0) == 0 ? 2 : 1;
          if (boxes.size() != expected) {
            ADD_FAILURE() << "the " << testsupport::WindowName(&d) << " has " << boxes.size() << " boxes for \"" << phrase
                          << "\", not " << expected;
            continue;
          }
          const auto changed = changes_.boxes.find(label);
          const std::string value = changed == changes_.boxes.end() ? a.value : changed->second;
          for (QLineEdit* box : boxes) box->setText(QString::fromStdString(value));
          changed_.insert(label);
        }
        break;
      case Action::kTick:
        if (a.alone)
          for (QCheckBox* c : d.findChildren<QCheckBox*>()) c->setChecked(false);
        for (const std::string& label : a.items)
          if (QCheckBox* c = CheckBoxLabelled(d, label))
            c->setChecked(true);
          else
            ADD_FAILURE() << "the " << testsupport::WindowName(&d) << " has no tick box \"" << label << "\"";
        break;
      case Action::kStaysTicked: {
        bool found = false;
        for (QCheckBox* c : d.findChildren<QCheckBox*>())
          if (c->text().contains(QString::fromStdString(" " + a.text + " "))) {
            found = true;
            EXPECT_TRUE(c->isChecked()) << Plain(c->text()) << " stays ticked";
          }
        EXPECT_TRUE(found) << "no tick box of " << a.text;
        break;
      }
      case Action::kValue: {
        const std::string label = a.text.empty() ? lastLabel_ : a.text;
        lastLabel_ = label;
        std::vector<QLineEdit*> boxes = BoxesLabelled(d, label);
        if (boxes.size() != 1) {
          ADD_FAILURE() << "the " << testsupport::WindowName(&d) << " has " << boxes.size() << " boxes \"" << label << "\"";
          break;
        }
        std::string value = a.value;
        if (label != kEstimateBox) {
          if (lastPick_ == Action::kDrag && changes_.edgeLoad) value = *changes_.edgeLoad;
          if (lastPick_ == Action::kClick && changes_.cornerLoad) value = *changes_.cornerLoad;
        }
        boxes[0]->setText(QString::fromStdString(value));
        break;
      }
      case Action::kButton: {
        // A box the step is done again with, that the step itself leaves
        // as it is, is typed before the dialog's button is pressed.
        for (const auto& [label, value] : changes_.boxes) {
          const std::vector<QLineEdit*> boxes = BoxesLabelled(d, label);
          if (boxes.size() != 1 || changed_.count(label)) continue;
          boxes[0]->setText(QString::fromStdString(value));
          changed_.insert(label);
        }
        QPushButton* b = ButtonLabelled(d, a.text);
        if (!b || !b->isEnabled()) {
          ADD_FAILURE() << "the " << testsupport::WindowName(&d) << " has no button \"" << a.text << "\" to press";
          break;
        }
        QTest::mouseClick(b, Qt::LeftButton);
        break;
      }
      case Action::kBoxSays:
        BoxSays(a);
        break;
      default:
        break;
    }
  }

  void DragEdge(const std::string& edge, bool shift) {
    const Extent e = ModelExtent();
    const double h = e.margin;
    if (edge == "left") DragBox(e.x0 - h, e.y0 - h, e.x0 + h, e.y1 + h, shift);
    if (edge == "right") DragBox(e.x1 - h, e.y0 - h, e.x1 + h, e.y1 + h, shift);
    if (edge == "bottom") DragBox(e.x0 - h, e.y0 - h, e.x1 + h, e.y0 + h, shift);
    if (edge == "top") DragBox(e.x0 - h, e.y1 - h, e.x1 + h, e.y1 + h, shift);
    dragged_.insert(edge);
  }

  void DoInWindow(const Action& a) {
    switch (a.kind) {
      case Action::kToolbar:
        if (QAction* button = ToolbarButton(*window, a.text))
          button->trigger();
        else
          ADD_FAILURE() << "the toolbar has no button \"" << a.text << "\"";
        break;
      case Action::kDrag:
        DragEdge(a.text, a.shift);
        if (a.count >= 0 && !changes_.Any()) {
          EXPECT_EQ(globals::Selection().SelectedCounter(), a.count) << "nodes on the " << a.text << " edge";
        }
        lastPick_ = Action::kDrag;
        break;
      case Action::kDragOthers: {
        std::vector<std::string> others;
        for (const char* edge : {"left", "right", "bottom", "top"})
          if (!dragged_.count(edge)) others.push_back(edge);
        EXPECT_EQ(int(others.size()), a.count) << "the other edges";
        for (const std::string& edge : others) DragEdge(edge, a.shift);
        lastPick_ = Action::kDrag;
        break;
      }
      case Action::kClick: {
        const Extent e = ModelExtent();
        const bool top = a.text.rfind("top", 0) == 0, right = a.text.find("right") != std::string::npos;
        Click(right ? e.x1 : e.x0, top ? e.y1 : e.y0, a.shift);
        lastPick_ = Action::kClick;
        break;
      }
      default:
        break;
    }
  }

  Changes changes_;
  std::map<std::string, std::vector<Span>> read_;  // by page and step: what was acted on or checked
  std::set<std::string> changed_;  // the boxes of `changes_` typed so far
  std::set<std::string> dragged_;  // the edges boxed in this step
  QWidget* page_ = nullptr;        // where the open dialog's boxes are looked for
  std::string lastLabel_;
  Action::Kind lastPick_ = Action::kDrag;
};

}  // namespace guide
