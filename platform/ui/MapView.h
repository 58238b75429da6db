#pragma once
// The map view: a tile-less Web-Mercator canvas. It draws a background, a grid that
// follows the zoom, the local layer of roads and points of interest (MapLayer), polyline
// overlays, the user's position with its heading, and marks as views of their own
// (AnnotationView), reused by identifier. The zoom level is a float (3–21); at zoom z a
// map point is 2^(z − 20) screen points. Drags pan, two fingers pinch and pan, the wheel
// zooms. A tap on a blank point or a point of interest reaches the delegate once the
// double-tap window (kDoubleTapMs on the platform clock) has passed; a double tap is
// reported apart and changes nothing.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/core/Clock.h"
#include "platform/kits/MapGeometry.h"
#include "platform/kits/MapLayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform::ui {

using kits::GeoPosition;
using kits::MapPoint;
using kits::MapRect;

// A mark: a coordinate with the title and subtitle its callout shows.
class PointAnnotation {
 public:
  virtual ~PointAnnotation();
  GeoPosition coordinate;
  QString title;
  QString subtitle;
};
using AnnotationPtr = std::shared_ptr<PointAnnotation>;

// A line of map points.
class Polyline {
 public:
  static std::shared_ptr<Polyline> polylineWithPoints(const MapPoint* points, qsizetype count);
  const QList<MapPoint>& points() const { return points_; }
  qsizetype pointCount() const { return points_.size(); }

 private:
  QList<MapPoint> points_;
};
using OverlayPtr = std::shared_ptr<Polyline>;

// How a polyline is drawn: a line of `lineWidth` in the stroke colour over a casing one
// point wider on each side in the fill colour.
struct PolylineView {
  QColor fillColor = Qt::transparent;
  QColor strokeColor = Qt::blue;
  qreal lineWidth = 1.0;
};

class MapView;

// The view of a mark: its image centred on the mark's point, moved by the centre offset.
// A tap selects it and, when it may, shows the mark's callout.
class AnnotationView : public QWidget {
  Q_OBJECT
 public:
  AnnotationView(AnnotationPtr annotation, const QString& reuseIdentifier);
  QString reuseIdentifier() const { return reuseIdentifier_; }
  AnnotationPtr annotation() const { return annotation_; }
  void setAnnotation(AnnotationPtr a);
  Image image() const { return image_; }
  // Sizes the view to the image (a null image leaves a view with nothing drawn).
  void setImage(const Image& image);
  QPointF centerOffset() const { return centerOffset_; }
  void setCenterOffset(QPointF offset);
  bool canShowCallout() const { return canShowCallout_; }
  void setCanShowCallout(bool can) { canShowCallout_ = can; }
  // Marks the view to be drawn again.
  void setNeedsDisplay();
  int redisplayCount() const { return redisplays_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  friend class MapView;
  AnnotationPtr annotation_;
  QString reuseIdentifier_;
  Image image_;
  QPointF centerOffset_;
  bool canShowCallout_ = false;
  bool isDefault_ = false;  // the map's own pin
  int redisplays_ = 0;
};

// The user's position as the location service reports it.
struct UserLocationData {
  GeoPosition position;
  std::optional<double> heading;  // degrees clockwise from north
};

// What the map asks of and tells its delegate; every member has a default.
class MapViewDelegate {
 public:
  virtual ~MapViewDelegate();
  // The view of a mark; none: the map's own pin.
  virtual AnnotationView* viewForAnnotation(MapView* map, const AnnotationPtr& a);
  // How a polyline is drawn; none: it is not drawn.
  virtual std::optional<PolylineView> viewForOverlay(MapView* map, const OverlayPtr& o);
  virtual void onClickedMapBlank(MapView* map, const GeoPosition& at);
  virtual void onClickedMapPoi(MapView* map, const kits::MapPoi& poi);
  virtual void onDoubleClick(MapView* map, const GeoPosition& at);
  virtual void mapViewDidFinishLoading(MapView* map);
};

class MapView : public View {
  Q_OBJECT
 public:
  static constexpr qint64 kDoubleTapMs = 250;
  static constexpr double kMinZoom = 3.0;
  static constexpr double kMaxZoom = 21.0;
  static constexpr qint64 kCenterAnimationMs = 300;
  enum MapType { kMapTypeNone = 0, kMapTypeStandard = 1 };
  enum TrackingMode { kTrackingNone = 1, kTrackingFollow = 2 };

  explicit MapView(QWidget* parent = nullptr);
  ~MapView() override;

  // Weakly held; none detaches.
  void setDelegate(MapViewDelegate* d) { delegate_ = d; }
  MapViewDelegate* delegate() const { return delegate_; }

  int mapType() const { return mapType_; }
  void setMapType(int t);
  int userTrackingMode() const { return trackingMode_; }
  void setUserTrackingMode(int m) { trackingMode_ = m; }
  bool showsUserLocation() const { return showsUser_; }
  void setShowsUserLocation(bool s);

  double zoomLevel() const { return zoom_; }
  void setZoomLevel(double z);
  GeoPosition centerCoordinate() const;
  void setCenterCoordinate(const GeoPosition& c, bool animated = false);
  MapPoint centerMapPoint() const { return center_; }
  // The map points the view shows.
  MapRect visibleMapRect() const;
  // Shows `rect` (taken as the box it spans) whole, centred, at the greatest zoom that
  // holds it; a rectangle of no size only centres.
  void setVisibleMapRect(const MapRect& rect);
  // The same within the view less `edgePadding` (a strip under a bar, say): the box is
  // centred in what is left.
  void setVisibleMapRect(const MapRect& rect, const EdgeInsets& edgePadding);

  QPointF pointForMapPoint(const MapPoint& p) const;
  MapPoint mapPointForPoint(QPointF p) const;
  QPointF pointForCoordinate(const GeoPosition& c) const;
  GeoPosition coordinateForPoint(QPointF p) const;

  void addAnnotation(const AnnotationPtr& a);
  void addAnnotations(const QList<AnnotationPtr>& list);
  void removeAnnotation(const AnnotationPtr& a);
  void removeAnnotations(const QList<AnnotationPtr>& list);
  QList<AnnotationPtr> annotations() const;
  AnnotationView* viewForAnnotation(const AnnotationPtr& a) const;
  // A view given back to the reuse queue under `identifier`, taken off it; none when
  // the queue is empty.
  AnnotationView* dequeueReusableAnnotationViewWithIdentifier(const QString& identifier);
  AnnotationPtr selectedAnnotation() const { return selected_; }
  // The callout on show (none when closed).
  QWidget* calloutView() const { return callout_; }
  void selectAnnotation(const AnnotationPtr& a);
  void deselectAnnotation();

  void addOverlay(const OverlayPtr& o);
  void removeOverlay(const OverlayPtr& o);
  void removeOverlays(const QList<OverlayPtr>& list);
  QList<OverlayPtr> overlays() const { return overlays_; }

  void updateLocationData(const UserLocationData& data);
  std::optional<UserLocationData> userLocation() const { return user_; }

  // The screen's appearance hooks.
  void viewWillAppear();
  void viewWillDisappear();
  bool isOnScreen() const { return appeared_; }

  // The drawn layer (the shipped one unless set; none: no layer).
  void setLayer(const kits::MapLayer* layer) {
    layer_ = layer;
    update();
  }
  const kits::MapLayer* layer() const { return layer_; }
  // The point of interest drawn within reach of `p`, if any.
  std::optional<kits::MapPoi> poiAt(QPointF p) const;

  // Draws the map (without mark views) into `p`; the paint event's work.
  void drawMap(QPainter& p) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  bool event(QEvent*) override;

 private:
  friend class AnnotationView;
  double scale() const;  // screen points per map point
  void placeMarks();
  void placeMark(AnnotationView* v);
  void markTapped(AnnotationView* v);
  void tapAt(QPointF p);
  void setCenterMapPoint(const MapPoint& p);
  void stopCenterAnimation();

  QPointer<QWidget> callout_;
  MapViewDelegate* delegate_ = nullptr;
  int mapType_ = kMapTypeStandard;
  int trackingMode_ = kTrackingNone;
  bool showsUser_ = false;
  double zoom_ = 17.0;
  MapPoint center_ = kits::mapPointForCoordinate(GeoPosition{22.53, 113.93});
  QList<std::pair<AnnotationPtr, QPointer<AnnotationView>>> marks_;
  std::map<QString, QList<QPointer<AnnotationView>>> reuse_;
  AnnotationPtr selected_;
  QList<OverlayPtr> overlays_;
  std::optional<UserLocationData> user_;
  const kits::MapLayer* layer_ = nullptr;
  bool appeared_ = false;
  bool loadReported_ = false;
  quint64 centerAnimation_ = 0;
  // Touch tracking.
  QPointF pressPos_;
  MapPoint pressCenter_;
  bool pressing_ = false;
  bool panned_ = false;
  bool pinching_ = false;
  double pinchStartDistance_ = 0.0;
  double pinchStartZoom_ = 0.0;
  QPointF pinchStartCentroid_;
  MapPoint pinchAnchor_;
  core::Timer tapTimer_;
  bool tapPending_ = false;
  bool doubleHandled_ = false;
};

}  // namespace platform::ui
