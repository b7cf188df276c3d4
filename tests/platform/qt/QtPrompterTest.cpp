// The real message boxes: a short box is still wide enough for a desktop's
// title bar to show its title whole beside the window's icon and buttons,
// also once Qt has laid it out again, and under a window manager every box
// shows its whole text.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/qt/QtPrompter.h"

TEST(QtPrompter, AShortBoxShowsItsTitleWhole) {
  platform::QtPrompter prompter;
  platform::SetPrompter(&prompter);
  platform::SetApplicationTitle("VELK");
  // Room a title bar takes beside the title: an icon and three buttons, each
  // at least as wide as the bar is high (a line and a half).
  QFont bold = QApplication::font("QMdiSubWindowTitleBar");
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  for (const std::string& title : {std::string(), std::string("Warning"), std::string("Disk Error")}) {
    SCOPED_TRACE(title);
    int width = 0;
    QString shownTitle;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      // Qt sizes a box afresh on every layout request, as a window manager's
      // configure of the shown box brings one: the title must stay whole.
      QEvent layoutRequest(QEvent::LayoutRequest);
      QApplication::sendEvent(box, &layoutRequest);
      width = box->width();
      shownTitle = box->windowTitle();
      box->accept();
    });
    platform::MsgBox("Input Error!", platform::Buttons::Ok, platform::Icon::None, title);
    EXPECT_EQ(shownTitle.toStdString(), title.empty() ? "VELK" : title);
    EXPECT_GE(width, metrics.horizontalAdvance(shownTitle) + 6 * metrics.height());
  }
  platform::SetPrompter(nullptr);
}

namespace {

template <typename Reply>
std::unique_ptr<Reply, void (*)(void*)> Owned(Reply* reply) { return {reply, std::free}; }

// Whether a window manager has framed and configured the box: the X server
// holds it, reparented, at the size Qt has for it, and that size keeps to the
// box's fixed width (while a configure is on its way Qt can still have the
// window's old width).
bool Configured(QMessageBox& box) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !box.windowHandle() || !box.windowHandle()->isExposed()) return false;
  xcb_connection_t* x = x11->connection();
  const auto tree = Owned(xcb_query_tree_reply(x, xcb_query_tree(x, box.winId()), nullptr));
  const auto geometry = Owned(xcb_get_geometry_reply(x, xcb_get_geometry(x, box.winId()), nullptr));
  return tree && geometry && tree->parent != geometry->root &&
         QSize(geometry->width, geometry->height) == box.size() && box.minimumWidth() <= box.width() &&
         box.width() <= box.maximumWidth();
}

}  // namespace

// The program's boxes shown as it shows them, modal to its window, a few
// hundred times under a window manager (tools/with-xvfb.sh --window-manager):
// once it has configured a box, every label is as wide as its text needs and
// the title has its room.
TEST(QtPrompter, EveryBoxShowsItsWholeTextUnderAWindowManager) {
  QWidget window;
  window.show();
  platform::QtPrompter prompter(&window);
  platform::SetPrompter(&prompter);
  platform::SetApplicationTitle("VELK");
  using platform::Buttons, platform::Icon;
  const platform::MessageRequest boxes[] = {
      {"Existing Mesh will be destroyed!", Buttons::OkCancel, Icon::None, "Warning", ""},
      {"Eigenvalue of 1.0450E+02", Buttons::Ok, Icon::None, "", ""},
      {"Error...", Buttons::Ok, Icon::None, "", ""},
      {"Error!", Buttons::Ok, Icon::None, "",
       "There is not enough memory for the matrices of this model: close other programs, or generate the "
       "mesh with fewer nodes across the depth (the matrices grow with the nodes of a grid column)."}};
  std::vector<std::string> cut;
  QDeadlineTimer deadline;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || (!Configured(*box) && !deadline.hasExpired())) return;
    const std::string shown = box->text().toStdString() + ": ";
    if (deadline.hasExpired()) cut.push_back(shown + "not configured by a window manager");
    if (box->width() < platform::WindowWidthForTitle(box->windowTitle()))
      cut.push_back(shown + "too narrow for its title");
    for (const QLabel* label : box->findChildren<QLabel*>())
      if (const int needs = label->minimumSizeHint().width(); label->isVisible() && label->width() < needs)
        cut.push_back(shown + "a label " + std::to_string(label->width()) + " wide needs " + std::to_string(needs));
    box->accept();
  });
  poll.start(1);
  for (int i = 0; i < 300 && cut.empty(); ++i) {
    const platform::MessageRequest& b = boxes[i % std::size(boxes)];
    deadline.setRemainingTime(5000);
    platform::MsgBox(b.prompt, b.buttons, b.icon, b.title, b.detail);
  }
  EXPECT_EQ(cut, std::vector<std::string>());
  platform::SetPrompter(nullptr);
}
