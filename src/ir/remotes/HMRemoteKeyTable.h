#pragma once
// The rows that describe the keys of an appliance screen or of one of its pads: what
// control a key is, how it looks, where it stands on each screen class, which model key
// it sends with which analytics label, and whether it is enabled by its key object.
//
// Screen classes follow the main screen's height H: 736, 667, below 568 (the 480-point
// phones) and every other height (the 568 design). Frames are the values on the phones
// of each class (W 414, 375, 320, 320); on a screen of the 568 class with another size
// a frame moves with the edge or centre it is anchored to.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>

namespace remotekeys {

enum ScreenClass : int { k736 = 0, k667 = 1, k568 = 2, k480 = 3 };

struct ScreenMetrics {
  ScreenClass cls = k568;
  double width = 320;
  double height = 568;
};

// The class and size of the current device profile.
ScreenMetrics currentMetrics();
// The class of a screen height.
ScreenClass classForHeight(double height);
// The phone width and height the frames of a class are given for.
QSizeF referenceSize(ScreenClass c);
// Key side s of the class: 80, 73, 62.5, 62.5.
double keySide(ScreenClass c);

enum class Kind {
  Normal,  // HMNormalButton: backing by remote and key type, icon pictures
  Text,    // plain button: background pictures, a title
  Wheel,   // HMSteeringWheelView: certain, up, down, left, right
  Bar,     // HMLongBarView: left half and right half
};

enum class Anchor { Start, Centre, End };  // left/top, centre, right/bottom

enum class TitleStyle { None, Grey, White };

struct KeyRow {
  const char* name;  // the property (object name of the view)
  Kind kind = Kind::Normal;
  const char* normal = "";     // icon (Normal) or background (Text, Bar)
  const char* highlight = "";  // its highlighted picture; for a bar the left half lit
  const char* highlightRight = "";  // a bar's right half lit
  const char* titleKey = "";        // localised title
  TitleStyle titleStyle = TitleStyle::None;
  std::array<double, 4> font{};  // title font points by class; 0 keeps the default
  double fontZhHans = 0;         // in Simplified Chinese when not 0
  bool titleLifted = false;      // title inset 5 at the bottom
  qint64 remoteType = 0, keyType = 0;  // HMNormalButton's backing
  bool isVolum = false;                // a bar that repeats every 0.1 s
  std::array<QRectF, 4> frame{};       // by class: 736, 667, 568, 480
  std::array<bool, 4> hidden{};        // by class
  Anchor hAnchor = Anchor::Start, vAnchor = Anchor::Start;
  const char* key = "";    // model key (a bar's left half); empty: opens the pad
  const char* label = "";  // "type" label (a bar's left half)
  const char* keyRight = "";    // a bar's right half
  const char* labelRight = "";  // its label
  bool alwaysEnabled = false;
};

using Frames = std::array<QRectF, 4>;
// Keys of side s (80, 73, 62.5, 62.5) at the given origins, by class.
Frames keyFrames(const std::array<QPointF, 4>& at);
// Rectangles of the given sizes at the given origins, by class.
Frames framesOf(const std::array<QPointF, 4>& at, const std::array<QSizeF, 4>& size);
// The wheel (283.8, 257.4, 220, 220), the bars (136.5 by 58.5, times 1.17 and 1.29) and
// the wide text keys (137 by 60, times 1.17 and 1.29), by class.
std::array<QSizeF, 4> wheelSizes();
std::array<QSizeF, 4> barSizes();
std::array<QSizeF, 4> wideSizes();

// The frame of `row` on the screen `m`, following the row's anchors.
QRectF frameFor(const KeyRow& row, const ScreenMetrics& m);

}  // namespace remotekeys
