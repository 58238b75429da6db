#pragma once
// What a person sees on the screen, read without changing anything: the page in front
// and the text a widget shows. Used by the window's Escape key, the query socket of the
// whole-app tests and the UI test driver.

#include <QString>

class QWidget;

namespace platform::ui {

class ViewController;

// The page in front of `root`'s tree, as a person sees it: what the tree presented
// (followed to the last presentation), else the front-most page on show of a container
// (a navigation stack's top, a tab controller's selected page, an open menu, else the
// main page of a slide-out container), followed down; `root` itself when it shows no
// other page. Null for a null root.
ViewController* frontViewController(ViewController* root);

// The text a widget shows: a label's text, a button's current title, a field's text
// (empty when none). A field that hides what is typed shows it masked: one kMaskCharacter
// per character (nothing for a field that shows no echo at all), never the text itself.
QString visibleText(const QWidget* w);
inline constexpr char16_t kMaskCharacter = u'\u25CF';

}  // namespace platform::ui
