#pragma once
// A test that works the main window as a user does: commands from the
// menus, the modal dialogs they show filled in and applied, and nodes picked
// with the mouse.
#include <gtest/gtest.h>

#include <QApplication>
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

// Runs `show`, which shows a modal dialog of type T and returns once it is
// closed, and `act` on that dialog; true when it was shown.
template <typename T>
bool ActOnModal(const std::function<void()>& show, const std::function<void(T&)>& act) {
  bool done = false;
  // Lives while the dialog can come and no longer, also where none came.
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer.stop();
      act(*dialog);
      done = true;
    }
  });
  timer.start();
  show();
  return done;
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
    EXPECT_TRUE(ActOnModal<T>([&] { commands().Run(menu); }, act)) << menu;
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
