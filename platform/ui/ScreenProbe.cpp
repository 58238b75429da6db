/*
 * Answers two questions about the live interface without changing it. frontViewController()
 * alternates between following presentations from a tree's root and stepping into the shown child
 * of a container, until neither leads further. visibleText() tries the known widget types in turn
 * and masks fields that hide their input.
 */
#include "platform/ui/ScreenProbe.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/TabBar.h"

namespace platform::ui {

ViewController* frontViewController(ViewController* vc) {
  // Bounded: a tree is never this deep.
  for (int depth = 0; vc && depth < 64; ++depth) {
    if (!vc->parentViewController()) {
      // Presentations chain from the root of the tree that presented them.
      ViewController* shown = vc->presentedViewController();
      while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
      if (shown) {
        vc = shown;
        // Starts over from the presented page, which may itself be a container to step into.
        continue;
      }
    }
    ViewController* next = nullptr;
    if (auto* nav = qobject_cast<NavigationController*>(vc)) {
      next = nav->topViewController();
    } else if (auto* tabs = qobject_cast<TabBarController*>(vc)) {
      next = tabs->selectedViewController();
    } else if (auto* menu = qobject_cast<SlideMenuController*>(vc)) {
      next = menu->isOpen() ? menu->leftViewController() : menu->mainViewController();
    }
    // A plain page ends the walk here, and so does a container with nothing to show.
    if (!next) return vc;
    vc = next;
  }
  return vc;
}

namespace {

QString fieldText(const QLineEdit& e) {
  switch (e.echoMode()) {
    case QLineEdit::Normal:
      return e.text();
    case QLineEdit::NoEcho:
      return {};
    default: {
      // One mark per character as the user typed it, whatever the style draws.
      const qsizetype characters = e.text().toUcs4().size();
      // Counting code points gives a character outside the 16-bit range one mark, not two: "a"
      // plus an emoji of one code point gives two marks from three UTF-16 units.
      return QString(characters, QChar(kMaskCharacter));
    }
  }
}

}  // namespace

// A null or unknown widget fails every cast and gives an empty string.
QString visibleText(const QWidget* w) {
  if (auto* l = qobject_cast<const Label*>(w)) return l->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<const Button*>(w)) return b->currentTitle();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return fieldText(*e);
  if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->toPlainText();
  return {};
}

}  // namespace platform::ui
