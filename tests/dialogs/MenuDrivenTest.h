#pragma once
// A test that works the main window as a user does: commands from the
// menus, the modal dialogs they show filled in and applied, and nodes picked
// with the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "app/CommandSet.h"
#include "app/Globals.h"
#include "app/MouseModes.h"
#include "app/frmMenu.h"
#include "platform/MessageBox.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace testsupport {

// How long a modal dialog may take to come, and to go once acted on. A test
// that waited for ever would hang until CTest's limit and say nothing.
inline constexpr int kModalLimitMs = 10000;

// The class name of a window, for the failures that name it.
inline std::string WindowName(const QWidget* w) {
  return w ? std::string(w->metaObject()->className()) : std::string("no window");
}

// Runs `show`, which shows a modal dialog of type T and returns once it is
// closed, and `act` on that dialog. `what` (the menu command that shows it)
// names it in failures. True when it came, was acted on and closed.
//
// A dialog that never comes lets `show` return by itself: false, with a
// failure that names it. A dialog still open `limitMs` after `act` returns,
// or any other modal window that keeps `show` from returning that long, is
// closed (rejected, so that nothing is applied) and fails the test.
template <typename T>
bool ActOnModal(const std::function<void()>& show, const std::function<void(T&)>& act,
                const std::string& what = {}, int limitMs = kModalLimitMs) {
  const std::string name = std::string(T::staticMetaObject.className()) + (what.empty() ? "" : " (" + what + ")");
  bool acted = false;
  std::string closed;  // the windows closed at the limit
  // Both timers live while the dialog can come and no longer, also where
  // none came: nothing outlives this call to fire into its variables.
  QTimer poll;
  QTimer limit;
  poll.setInterval(10);
  limit.setSingleShot(true);
  limit.setInterval(limitMs);
  // A coarse timer may fire up to 5 % early: the limit is no sooner than said.
  limit.setTimerType(Qt::PreciseTimer);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      poll.stop();
      // `act` may take its time, a whole run; the limit counts from its end.
      limit.stop();
      act(*dialog);
      acted = true;
      limit.start();
    }
  });
  QObject::connect(&limit, &QTimer::timeout, [&] {
    poll.stop();
    // Innermost first, until `show` can return; a window that refuses to
    // close must not keep this loop going.
    for (int k = 0; k < 16; ++k) {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) break;
      closed += (closed.empty() ? "" : ", ") + WindowName(w);
      if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
      else
        w->close();
    }
  });
  poll.start();
  limit.start();
  show();
  if (!closed.empty()) {
    if (acted)
      ADD_FAILURE() << name << " was still open " << limitMs / 1000.0 << " s after the test acted on it; closed "
                    << closed;
    else
      ADD_FAILURE() << "no " << name << " came; " << closed << " held the test for " << limitMs / 1000.0
                    << " s; closed";
    return false;
  }
  if (!acted) ADD_FAILURE() << "no " << name << " came";
  return acted;
}

class MenuDrivenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    globals::ReleaseAll();
    StartMainWindow(window);
    prompter.Clear();  // the missing options file of a first start
  }
  void TearDown() override {
    window.reset();
    globals::ReleaseAll();
  }

  app::CommandSet& commands() { return *app::CommandSet::Of(*window); }

  // Runs the menu command `menu`, which shows a modal dialog of type T, and
  // `act` on that dialog.
  template <typename T>
  void RunWithDialog(const std::string& menu, std::function<void(T&)> act) {
    ActOnModal<T>([&] { commands().Run(menu); }, act, menu);
    QApplication::processEvents();
  }

  // A left drag in select mode between two model points; Shift adds.
  void DragBox(double x0, double y0, double x1, double y1, int shift = 0) {
    float ax = 0, ay = 0, bx = 0, by = 0;
    PointerAt(*window, x0, y0, ax, ay);
    PointerAt(*window, x1, y1, bx, by);
    app::Form_MouseDown(*window, 1, shift, ax, ay);
    app::Form_MouseMove(*window, 1, shift, (ax + bx) / 2, (ay + by) / 2);
    app::Form_MouseMove(*window, 1, shift, bx, by);
    app::Form_MouseUp(*window, 1, shift, bx, by);
  }
  void Click(double x, double y, int shift = 0) {
    float px = 0, py = 0;
    PointerAt(*window, x, y, px, py);
    app::Form_MouseDown(*window, 1, shift, px, py);
    app::Form_MouseUp(*window, 1, shift, px, py);
  }

  platform::ScriptedPrompter prompter;
  std::unique_ptr<frmMenu> window;
};

}  // namespace testsupport
