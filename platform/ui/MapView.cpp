/*
 * Draws the map and turns touches into moves of one centre and one zoom, from which every screen
 * position is worked out. A change of either runs placeMarks, which moves the mark views and the
 * open callout, and asks for a repaint, where drawMap paints the rest. A press, move and release
 * become a pan or a tap; a tap waits on a timer that a second press, a tapped mark or a pinch
 * cancels. Removed mark views stay hidden in queues by identifier until a later mark takes them.
 */
#include "platform/ui/MapView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/core/Dispatch.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

namespace platform::ui {

namespace {
// Screen points a press may move before it turns into a pan.
constexpr double kTapSlop = 6.0;
// Farthest distance, in screen points, between a tap and the point of interest it hits.
constexpr double kPoiReach = 16.0;
// Lowest zoom at which points of interest are drawn and answer taps.
constexpr double kPoiZoom = 15.0;
const QColor kLand(243, 240, 233);
const QColor kGrid(226, 221, 210);
const QColor kRoadCasing(214, 207, 194);
const QColor kRoad(255, 255, 255);
const QColor kPoi(201, 112, 70);
const QColor kUser(30, 132, 240);

// The map's own pin: a red drop with a white centre, its tip on the point.
Image defaultPinImage() {
  // Painted once, at the first call rather than at program start, because a QPixmap needs a
  // running QGuiApplication.
  static const Image pin = [] {
    QPixmap pm(QSize(22, 30) * 2);
    // The pixmap has twice the pixels, so the drawing below works in a space of 22 by 30 points.
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath drop;
    drop.moveTo(11, 29);
    drop.cubicTo(2, 17, 1, 14, 1, 10);
    // Qt counts angles anticlockwise from the right, so this runs clockwise from the left side
    // over the top to the right side.
    drop.arcTo(QRectF(1, 0, 20, 20), 180, -180);
    drop.cubicTo(21, 14, 20, 17, 11, 29);
    p.fillPath(drop, QColor(226, 48, 44));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(11, 10), 4, 4);
    return Image::fromPixmap(pm, 2);
  }();
  return pin;
}
}  // namespace

PointAnnotation::~PointAnnotation() = default;

std::shared_ptr<Polyline> Polyline::polylineWithPoints(const MapPoint* points, qsizetype count) {
  auto line = std::make_shared<Polyline>();
  // The points are copied, so the caller's array need not outlive the call. A null pointer or a
  // count of 0 gives an empty line, which drawMap skips.
  if (points && count > 0) line->points_ = QList<MapPoint>(points, points + count);
  return line;
}

MapViewDelegate::~MapViewDelegate() = default;
AnnotationView* MapViewDelegate::viewForAnnotation(MapView*, const AnnotationPtr&) {
  return nullptr;
}
std::optional<PolylineView> MapViewDelegate::viewForOverlay(MapView*, const OverlayPtr&) {
  return std::nullopt;
}
void MapViewDelegate::onClickedMapBlank(MapView*, const GeoPosition&) {}
void MapViewDelegate::onClickedMapPoi(MapView*, const kits::MapPoi&) {}
void MapViewDelegate::onDoubleClick(MapView*, const GeoPosition&) {}
void MapViewDelegate::mapViewDidFinishLoading(MapView*) {}

// ---- AnnotationView

AnnotationView::AnnotationView(AnnotationPtr annotation, const QString& reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(reuseIdentifier) {
  // Named by its kind, so a whole-app test finds the marks of a kind where they show.
  setObjectName(reuseIdentifier);
  setAttribute(Qt::WA_TranslucentBackground);
  resize(1, 1);
}

void AnnotationView::setAnnotation(AnnotationPtr a) { annotation_ = std::move(a); }

void AnnotationView::setImage(const Image& image) {
  image_ = image;
  // A null image keeps the former size.
  if (!image.isNull()) resize(image.size().toSize().expandedTo(QSize(1, 1)));
  // A mark is placed by its centre, so a new size moves its top left corner. Before addAnnotation
  // has given the view its parent this does nothing; addAnnotation places the view itself.
  if (auto* map = qobject_cast<MapView*>(parentWidget())) map->placeMark(this);
  update();
}

void AnnotationView::setCenterOffset(QPointF offset) {
  centerOffset_ = offset;
  if (auto* map = qobject_cast<MapView*>(parentWidget())) map->placeMark(this);
}

void AnnotationView::setNeedsDisplay() {
  // Counts the requests, not the paints: Qt may merge several updates into one paint.
  ++redisplays_;
  update();
}

void AnnotationView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  image_.draw(p, QRectF(rect()));
}

// Accepting the press keeps it from passing on to the map, which would start a pan or a tap there.
void AnnotationView::mousePressEvent(QMouseEvent* e) { e->accept(); }

void AnnotationView::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  // A finger that slid off the mark before lifting does not select it.
  if (!rect().contains(e->position().toPoint())) return;
  if (auto* map = qobject_cast<MapView*>(parentWidget())) map->markTapped(this);
}

// ---- MapView

MapView::MapView(QWidget* parent) : View(parent), layer_(&kits::maplayer::shipped()) {
  // Without this attribute Qt sends the widget no touch events, and event() would see no pinch.
  setAttribute(Qt::WA_AcceptTouchEvents);
  setMouseTracking(false);
}

MapView::~MapView() {
  // Cleared first, so nothing that runs during the teardown can call the delegate.
  delegate_ = nullptr;
  stopCenterAnimation();
}

void MapView::setMapType(int t) {
  mapType_ = t;
  update();
}

void MapView::setShowsUserLocation(bool s) {
  showsUser_ = s;
  update();
}

// Each whole level doubles the scale: zoom 20 gives 1, zoom 17 gives 2^-3 = 0.125 screen points
// per map point.
double MapView::scale() const { return std::exp2(zoom_ - 20.0); }

void MapView::setZoomLevel(double z) {
  // NaN would pass through std::clamp unchanged and spoil every position worked out from the zoom.
  if (!std::isfinite(z)) return;
  zoom_ = std::clamp(z, kMinZoom, kMaxZoom);
  placeMarks();
  update();
}

GeoPosition MapView::centerCoordinate() const { return kits::coordinateForMapPoint(center_); }

void MapView::setCenterMapPoint(const MapPoint& p) {
  // The centre is changed only here, so it stays within the world whichever gesture or call moves
  // it. A running animation is not stopped, because its own steps come through here.
  center_ =
      MapPoint{std::clamp(p.x, 0.0, kits::kWorldSize), std::clamp(p.y, 0.0, kits::kWorldSize)};
  placeMarks();
  update();
}

void MapView::stopCenterAnimation() {
  // An id of 0 means that no centre animation is running.
  if (centerAnimation_) Animator::stop(centerAnimation_, false);
  centerAnimation_ = 0;
}

void MapView::setCenterCoordinate(const GeoPosition& c, bool animated) {
  // Rejected before the stop below, so a bad coordinate leaves a running animation alone.
  if (!std::isfinite(c.latitude) || !std::isfinite(c.longitude)) return;
  stopCenterAnimation();
  const MapPoint to = kits::mapPointForCoordinate(c);
  if (!animated) {
    setCenterMapPoint(to);
    return;
  }
  // The path is a straight line in map points, not in degrees: from x 1000 to x 1400, t = 0.25
  // gives 1100.
  const MapPoint from = center_;
  // The callbacks may outlive the view, so they hold it by a QPointer and check it.
  QPointer<MapView> self(this);
  centerAnimation_ = Animator::animateValue(
      this, AnimationOptions{kCenterAnimationMs, 0, Curve::EaseInOut},
      [self, from, to](double t) {
        if (self)
          self->setCenterMapPoint({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      },
      [self](bool) {
        if (self) self->centerAnimation_ = 0;
      });
}

MapRect MapView::visibleMapRect() const {
  const double s = scale();
  // A view 400 points wide at zoom 17 spans 400 / 0.125 = 3200 map points. Only the centre is held
  // inside the world, so the rectangle may reach past its edge.
  const double w = width() / s, h = height() / s;
  return MapRect{{center_.x - w / 2, center_.y - h / 2}, w, h};
}

void MapView::setVisibleMapRect(const MapRect& rect) { setVisibleMapRect(rect, EdgeInsets{}); }

void MapView::setVisibleMapRect(const MapRect& box, const EdgeInsets& edgePadding) {
  const MapRect r = box.normalized();
  if (!std::isfinite(r.origin.x) || !std::isfinite(r.origin.y) || !std::isfinite(r.width) ||
      !std::isfinite(r.height)) {
    return;
  }
  stopCenterAnimation();
  // Padding that leaves no room is dropped.
  QRectF area = inset(QRectF(rect()), edgePadding);
  if (area.width() < 1 || area.height() < 1) area = QRectF(rect());
  // Screen points per map point at which the box fits. The smaller ratio wins: an area of 300 by
  // 200 and a box of 2400 by 800 give 0.125 and 0.25, so 0.125 is used. A side of 0 has no say.
  double fit = 0;
  if (r.width > 0) fit = area.width() / r.width;
  if (r.height > 0)
    fit = fit > 0 ? std::min(fit, area.height() / r.height) : area.height() / r.height;
  // Inverse of scale(): 0.125 has a log2 of -3, which gives zoom 17. With no size at all, fit is 0
  // and the zoom stays. It is set directly because setCenterMapPoint below places the marks and
  // repaints.
  if (fit > 0) zoom_ = std::clamp(20.0 + std::log2(fit), kMinZoom, kMaxZoom);
  // The box's centre goes to the area's centre.
  const double s = scale();
  // An area whose centre lies 50 points below the view's centre moves the map centre up by 50 / s,
  // 400 map points at zoom 17, so the box appears 50 points lower.
  const QPointF shift = area.center() - QRectF(rect()).center();
  setCenterMapPoint(
      {r.origin.x + r.width / 2 - shift.x() / s, r.origin.y + r.height / 2 - shift.y() / s});
}

QPointF MapView::pointForMapPoint(const MapPoint& p) const {
  const double s = scale();
  // The map centre falls on the middle of the view, and mapPointForPoint undoes this exactly. At
  // zoom 17 a point 800 map points east of the centre lies 100 screen points right of the middle.
  return QPointF((p.x - center_.x) * s + width() / 2.0, (p.y - center_.y) * s + height() / 2.0);
}

MapPoint MapView::mapPointForPoint(QPointF p) const {
  const double s = scale();
  return MapPoint{center_.x + (p.x() - width() / 2.0) / s,
                  center_.y + (p.y() - height() / 2.0) / s};
}

QPointF MapView::pointForCoordinate(const GeoPosition& c) const {
  return pointForMapPoint(kits::mapPointForCoordinate(c));
}

GeoPosition MapView::coordinateForPoint(QPointF p) const {
  return kits::coordinateForMapPoint(mapPointForPoint(p));
}

// ---- marks

void MapView::addAnnotation(const AnnotationPtr& a) {
  if (!a) return;
  // Marks are compared by pointer, so the same object is added once, while two objects at one
  // coordinate both show.
  for (const auto& m : marks_) {
    if (m.first == a) return;
  }
  // A view from the delegate must already carry this mark: placeMark reads the coordinate from the
  // view's own annotation, and it is not set here.
  AnnotationView* v = delegate_ ? delegate_->viewForAnnotation(this, a) : nullptr;
  if (!v) {
    // Pins have a queue of their own. A reused pin keeps its image, offset and callout setting, so
    // only a new one is set up.
    v = dequeueReusableAnnotationViewWithIdentifier(QStringLiteral("__pin"));
    if (!v) {
      v = new AnnotationView(a, QStringLiteral("__pin"));
      v->isDefault_ = true;
      v->setCanShowCallout(true);
      v->setImage(defaultPinImage());
      v->setCenterOffset(QPointF(0, -15));
    }
    // A pin from the queue still refers to the mark it showed last.
    v->setAnnotation(a);
  }
  v->setParent(this);
  v->show();
  v->raise();
  marks_.append({a, v});
  // Comes after setParent and after the entry is in marks_, so the view is placed in the map's
  // coordinates.
  placeMark(v);
}

void MapView::addAnnotations(const QList<AnnotationPtr>& list) {
  for (const auto& a : list) addAnnotation(a);
}

void MapView::removeAnnotation(const AnnotationPtr& a) {
  for (qsizetype i = 0; i < marks_.size(); ++i) {
    if (marks_[i].first != a) continue;
    // Copied before removeAt destroys the entry that holds it.
    QPointer<AnnotationView> v = marks_[i].second;
    marks_.removeAt(i);
    if (selected_ == a) deselectAnnotation();
    if (v) {
      // The view remains a child of the map, hidden, until it is dequeued or destroyed.
      v->hide();
      reuse_[v->reuseIdentifier()].append(v);
    }
    return;
  }
}

void MapView::removeAnnotations(const QList<AnnotationPtr>& list) {
  for (const auto& a : list) removeAnnotation(a);
}

QList<AnnotationPtr> MapView::annotations() const {
  QList<AnnotationPtr> out;
  for (const auto& m : marks_) out.append(m.first);
  return out;
}

AnnotationView* MapView::viewForAnnotation(const AnnotationPtr& a) const {
  for (const auto& m : marks_) {
    if (m.first == a) return m.second;
  }
  return nullptr;
}

AnnotationView* MapView::dequeueReusableAnnotationViewWithIdentifier(const QString& identifier) {
  auto it = reuse_.find(identifier);
  if (it == reuse_.end()) return nullptr;
  // A queued view may have been destroyed meanwhile, which leaves a null pointer; those are
  // dropped until a live view turns up.
  while (!it->second.isEmpty()) {
    QPointer<AnnotationView> v = it->second.takeLast();
    if (v) return v;
  }
  return nullptr;
}

void MapView::placeMark(AnnotationView* v) {
  if (!v || !v->annotation_) return;
  // The offset moves the view's centre. A view of 22 by 30 with offset (0, -15) for a point at
  // (200, 100) is centred on (200, 85), so its top left is (189, 70) and its bottom edge meets the
  // point.
  const QPointF at = pointForCoordinate(v->annotation_->coordinate) + v->centerOffset_;
  v->move(int(std::lround(at.x() - v->width() / 2.0)),
          int(std::lround(at.y() - v->height() / 2.0)));
  // Runs after the view has moved, because the callout sits 2 points above the view's new top.
  if (callout_ && selected_ == v->annotation_) {
    callout_->move(int(std::lround(at.x() - callout_->width() / 2.0)),
                   v->y() - callout_->height() - 2);
  }
}

void MapView::placeMarks() {
  for (const auto& m : marks_) placeMark(m.second);
}

void MapView::markTapped(AnnotationView* v) {
  // Drops a blank tap still waiting for its window, which would otherwise close the callout opened
  // here.
  tapTimer_.stop();
  tapPending_ = false;
  selectAnnotation(v->annotation_);
}

void MapView::selectAnnotation(const AnnotationPtr& a) {
  // Closing the old selection first keeps at most one callout open. If the mark has no view on
  // this map, nothing is selected afterwards.
  deselectAnnotation();
  AnnotationView* v = viewForAnnotation(a);
  if (!v) return;
  selected_ = a;
  // Such a mark is still selected, only without a callout.
  if (!v->canShowCallout() || (a->title.isEmpty() && a->subtitle.isEmpty())) return;
  auto* label = new Label(this);
  label->setObjectName(QStringLiteral("mapCallout"));
  label->setNumberOfLines(2);
  label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 13));
  label->setTextColor(QColor(40, 40, 40));
  label->setTextAlignment(Qt::AlignCenter);
  label->setText(a->subtitle.isEmpty() ? a->title : a->title + QLatin1Char('\n') + a->subtitle);
  label->setStyleSheet(
      QStringLiteral("background: white; border: 1px solid rgb(200,200,200); border-radius: 6px; "
                     "padding: 4px 8px;"));
  label->adjustSize();
  // Leaves 20 points of the view's width free but never caps below 60: a view 320 wide allows 300,
  // one 70 wide allows 60.
  label->resize(std::min(label->width(), std::max(60, width() - 20)), label->height());
  label->show();
  // Must be set before placeMark, which moves the callout only through this pointer.
  callout_ = label;
  placeMark(v);
}

void MapView::deselectAnnotation() {
  selected_.reset();
  if (callout_) callout_->deleteLater();
  // deleteLater acts only once control is back in the event loop, so the callout is hidden at
  // once.
  if (callout_) callout_->hide();
  callout_ = nullptr;
}

// ---- overlays

void MapView::addOverlay(const OverlayPtr& o) {
  if (!o || overlays_.contains(o)) return;
  overlays_.append(o);
  update();
}

void MapView::removeOverlay(const OverlayPtr& o) {
  overlays_.removeAll(o);
  update();
}

void MapView::removeOverlays(const QList<OverlayPtr>& list) {
  for (const auto& o : list) overlays_.removeAll(o);
  update();
}

void MapView::updateLocationData(const UserLocationData& data) {
  user_ = data;
  // Each report starts a new animation from wherever the centre is by then.
  if (trackingMode_ == kTrackingFollow) setCenterCoordinate(data.position, true);
  update();
}

void MapView::viewWillAppear() { appeared_ = true; }

void MapView::viewWillDisappear() {
  appeared_ = false;
  // A tap still waiting must not reach the delegate once the screen is going away.
  tapTimer_.stop();
  tapPending_ = false;
}

std::optional<kits::MapPoi> MapView::poiAt(QPointF p) const {
  if (!layer_ || zoom_ < kPoiZoom) return std::nullopt;
  std::optional<kits::MapPoi> best;
  // Starts at the reach and shrinks to the nearest hit so far. Distances are in screen points, so
  // the reach feels the same at each zoom. A point exactly 16 away counts, and of two equally near
  // the later one wins.
  double bestD = kPoiReach;
  for (const kits::MapPoi& poi : layer_->pois) {
    const double d = QLineF(pointForMapPoint(poi.point), p).length();
    if (d <= bestD) {
      bestD = d;
      best = poi;
    }
  }
  return best;
}

// ---- drawing

void MapView::drawMap(QPainter& p) const {
  // Paints from the bottom up: background, grid, roads, points of interest, overlays, then the
  // user's position. Mark views are child widgets, so they lie above all of it.
  const QRectF bounds(0, 0, width(), height());
  p.fillRect(bounds, mapType_ == kMapTypeNone ? QColor(235, 235, 235) : kLand);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = scale();
  const MapRect vis = visibleMapRect();

  // Grid: map-point steps of a power of two that lie 64–128 screen points apart.
  double step = std::exp2(std::ceil(std::log2(64.0 / s)));
  p.setPen(QPen(kGrid, 1));
  // Starts on the multiple of the step at or before the left edge, so the lines stay fixed to the
  // map during a pan. At zoom 17 the step is 512 map points, 64 on screen; at 17.5 it is still
  // 512, about 90 on screen.
  for (double x = std::floor(vis.origin.x / step) * step; x <= vis.origin.x + vis.width;
       x += step) {
    const double sx = (x - center_.x) * s + width() / 2.0;
    p.drawLine(QPointF(sx, 0), QPointF(sx, height()));
  }
  for (double y = std::floor(vis.origin.y / step) * step; y <= vis.origin.y + vis.height;
       y += step) {
    const double sy = (y - center_.y) * s + height() / 2.0;
    p.drawLine(QPointF(0, sy), QPointF(width(), sy));
  }

  const auto pathOf = [&](const QList<MapPoint>& points) {
    QPainterPath path;
    for (qsizetype i = 0; i < points.size(); ++i) {
      const QPointF q = pointForMapPoint(points[i]);
      if (i == 0)
        path.moveTo(q);
      else
        path.lineTo(q);
    }
    return path;
  };
  // Keeps things that lie just outside but reach in: a name starts 7 points right of its dot, so a
  // dot 30 points left of the view may still show part of its name.
  const QRectF cull = bounds.adjusted(-50, -50, 50, 50);

  if (layer_ && mapType_ != kMapTypeNone) {
    // Doubles with each level within its limits: 8 at zoom 17, 16 at 18, and 24 at 19, where the
    // formula gives 32. At zoom 14 and below it is 1.
    const double roadWidth = std::clamp(8.0 * std::exp2(zoom_ - 17.0), 1.0, 24.0);
    for (const kits::MapRoad& road : layer_->roads) {
      const QPainterPath path = pathOf(road.points);
      // Straight roads have boxes of no width or height: grow them before the test.
      if (!path.boundingRect().adjusted(-1, -1, 1, 1).intersects(cull)) continue;
      p.strokePath(path,
                   QPen(kRoadCasing, roadWidth + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.strokePath(path, QPen(kRoad, roadWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    if (zoom_ >= kPoiZoom) {
      p.setFont(platform::ui::font(QStringLiteral("Helvetica"), 11));
      for (const kits::MapPoi& poi : layer_->pois) {
        const QPointF q = pointForMapPoint(poi.point);
        if (!cull.contains(q)) continue;
        p.setPen(Qt::NoPen);
        p.setBrush(kPoi);
        p.drawEllipse(q, 4, 4);
        p.setPen(QColor(110, 90, 70));
        p.drawText(q + QPointF(7, 4), poi.name);
      }
    }
  }

  for (const OverlayPtr& o : overlays_) {
    if (!delegate_ || o->pointCount() < 2) continue;
    // Asked at each paint and not kept, so a changed style shows at the next repaint and the
    // delegate's answer should be quick. The casts are needed because drawMap is const and the
    // delegate takes a plain MapView.
    const std::optional<PolylineView> style =
        const_cast<MapViewDelegate*>(delegate_)->viewForOverlay(const_cast<MapView*>(this), o);
    if (!style) continue;
    const QPainterPath path = pathOf(o->points());
    // The default fill colour is transparent, which leaves the line without a casing.
    if (style->fillColor.alpha() > 0) {
      p.strokePath(path, QPen(style->fillColor, style->lineWidth + 2, Qt::SolidLine, Qt::RoundCap,
                              Qt::RoundJoin));
    }
    p.strokePath(path, QPen(style->strokeColor, style->lineWidth, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
  }

  if (showsUser_ && user_) {
    const QPointF q = pointForCoordinate(user_->position);
    if (user_->heading) {
      p.save();
      p.translate(q);
      // Qt turns clockwise for positive angles here, as headings do: 0 points up, 90 points right.
      p.rotate(*user_->heading);
      QPainterPath wedge;
      wedge.moveTo(0, 0);
      // Spans 60 to 120 degrees, centred on straight up, so the wedge faces north before the
      // rotation.
      wedge.arcTo(QRectF(-22, -22, 44, 44), 60, 60);
      wedge.closeSubpath();
      p.fillPath(wedge, QColor(30, 132, 240, 90));
      p.restore();
    }
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(kUser);
    p.drawEllipse(q, 7, 7);
  }
}

void MapView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  drawMap(p);
}

void MapView::resizeEvent(QResizeEvent* e) {
  View::resizeEvent(e);
  placeMarks();
}

void MapView::showEvent(QShowEvent* e) {
  View::showEvent(e);
  // The delegate is told once, at the first show, not each time the view comes back.
  if (loadReported_) return;
  loadReported_ = true;
  QPointer<MapView> self(this);
  // Queued rather than called here, so the delegate is not entered from inside the show event.
  core::dispatchMain([self] {
    if (self && self->delegate_) self->delegate_->mapViewDidFinishLoading(self);
  });
}

// ---- touches

void MapView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (tapPending_) {
    // The second press within the window: a double tap.
    tapTimer_.stop();
    tapPending_ = false;
    // With no press open, the release that follows is ignored and starts no new tap.
    pressing_ = false;
    doubleHandled_ = true;
    if (delegate_) delegate_->onDoubleClick(this, coordinateForPoint(e->position()));
    return;
  }
  // The finger takes over from a running animation, which would otherwise go on moving the centre
  // during the pan.
  stopCenterAnimation();
  doubleHandled_ = false;
  pressing_ = true;
  panned_ = false;
  pressPos_ = e->position();
  pressCenter_ = center_;
}

void MapView::mouseMoveEvent(QMouseEvent* e) {
  if (!pressing_ || pinching_) return;
  const QPointF d = e->position() - pressPos_;
  // Only the start of a pan has to pass the slop; after that, moves back towards the press point
  // count too.
  if (!panned_ && std::hypot(d.x(), d.y()) < kTapSlop) return;
  panned_ = true;
  const double s = scale();
  // Worked out from the press, not from the last move, so rounding does not add up. The map
  // follows the finger: 40 points to the right at zoom 17 moves the centre 320 map points west.
  setCenterMapPoint({pressCenter_.x - d.x() / s, pressCenter_.y - d.y() / s});
}

void MapView::mouseReleaseEvent(QMouseEvent* e) {
  if (!pressing_) return;
  pressing_ = false;
  if (panned_ || pinching_) return;
  tapAt(e->position());
}

void MapView::mouseDoubleClickEvent(QMouseEvent* e) {
  // The window system's double click after the second press: that press already counted.
  if (doubleHandled_) {
    doubleHandled_ = false;
    return;
  }
  // A double click not counted by mousePressEvent is treated as a press, so quick taps are not
  // lost.
  mousePressEvent(e);
}

void MapView::tapAt(QPointF p) {
  tapPending_ = true;
  QPointer<MapView> self(this);
  // The answer waits for the double-tap window, since a second press would make this a double tap.
  // When it comes, the callout closes even without a delegate, and a point of interest goes before
  // a blank point.
  tapTimer_.startOnce(kDoubleTapMs, [self, p] {
    if (!self || !self->tapPending_) return;
    self->tapPending_ = false;
    self->deselectAnnotation();
    if (!self->delegate_) return;
    if (const auto poi = self->poiAt(p)) {
      self->delegate_->onClickedMapPoi(self, *poi);
    } else {
      self->delegate_->onClickedMapBlank(self, self->coordinateForPoint(p));
    }
  });
}

void MapView::wheelEvent(QWheelEvent* e) {
  // One notch of a common wheel is 120, so it changes the zoom by half a level.
  const double steps = e->angleDelta().y() / 120.0;
  if (steps == 0) return;
  const QPointF at = e->position();
  // Taken before the zoom changes; the centre is then set so that this map point stays under the
  // pointer, except where the centre is held at the world's edge.
  const MapPoint anchor = mapPointForPoint(at);
  setZoomLevel(zoom_ + steps * 0.5);
  const double s = scale();
  setCenterMapPoint(
      {anchor.x - (at.x() - width() / 2.0) / s, anchor.y - (at.y() - height() / 2.0) / s});
  e->accept();
}

bool MapView::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
      auto* te = static_cast<QTouchEvent*>(e);
      const auto& pts = te->points();
      if (pts.size() < 2) {
        if (e->type() == QEvent::TouchEnd) pinching_ = false;
        return e->type() != QEvent::TouchBegin ? true : View::event(e);
      }
      const QPointF a = pts[0].position(), b = pts[1].position();
      const QPointF centroid = (a + b) / 2;
      // At least 1, so fingers on one spot cause no division by zero or infinite logarithm.
      const double distance = std::max(1.0, QLineF(a, b).length());
      // The first event with two fingers only records the start; later ones are measured against
      // it. It also ends the pan or pending tap that the first finger began.
      if (!pinching_ || e->type() == QEvent::TouchBegin) {
        stopCenterAnimation();
        tapTimer_.stop();
        tapPending_ = false;
        pinching_ = true;
        pressing_ = false;
        pinchStartDistance_ = distance;
        pinchStartZoom_ = zoom_;
        pinchStartCentroid_ = centroid;
        pinchAnchor_ = mapPointForPoint(centroid);
      } else {
        // Fingers twice as far apart add one level: from 100 to 200 points, zoom 17 becomes 18.
        setZoomLevel(pinchStartZoom_ + std::log2(distance / pinchStartDistance_));
        const double s = scale();
        // Puts the map point first held between the fingers under their present middle, so moving
        // both fingers together pans. The scale must be read after the new zoom is set.
        setCenterMapPoint({pinchAnchor_.x - (centroid.x() - width() / 2.0) / s,
                           pinchAnchor_.y - (centroid.y() - height() / 2.0) / s});
      }
      if (e->type() == QEvent::TouchEnd) pinching_ = false;
      e->accept();
      return true;
    }
    default:
      return View::event(e);
  }
}

}  // namespace platform::ui
