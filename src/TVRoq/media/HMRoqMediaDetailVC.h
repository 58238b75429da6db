#pragma once
// The video detail page: a catalogue title's web page, or an outside video site's search
// results, in the video browser, with a push bar that slides in under the navigation bar
// once the browser has recognised a playable video, and sends it to the connected TV (or
// first opens the TV search screen and pushes once a TV is connected). Presented modally
// in its own navigation stack. The search site is the setting
// "videoBrowser.videoSearchSite"; only http(s) pages are pushed (a push of any other
// address sends nothing and says kNotPushable). Main thread.

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <memory>
#include <optional>

#include "HMModalBaseVC.h"
#include "HMRoqRButton.h"
#include "ZEVMediaModel.h"
#include "ZEVPushBtn.h"
#include "ZEVWebView.h"

class HMRoqMediaDetailVC : public HMModalBaseVC {
  Q_OBJECT
 public:
  static constexpr int kPushBarHeight = 40;
  static constexpr qint64 kSlideInMs = 220;
  static constexpr qint64 kSlideOutMs = 200;
  static inline const QString kNotPushable = QStringLiteral("此页面无法推送");

  // initWithModel.
  explicit HMRoqMediaDetailVC(const std::optional<ZEVMediaModel>& model, QObject* parent = nullptr);
  // initWithSearchText.
  static HMRoqMediaDetailVC* initWithSearchText(const QString& text);

  const std::optional<ZEVMediaModel>& model() const { return model_; }
  const std::optional<QString>& searchText() const { return searchText_; }
  ZEVWebView* m_zevWeb() const { return zevWeb_; }
  ZEVPushBtn* pushBtn() const { return pushBtn_; }
  HMRoqRButton* rightBtn() const { return rightBtn_; }
  const QString& m_favUrl() const { return favUrl_; }
  const QString& m_parseTitle() const { return parseTitle_; }
  const QString& m_curExtra() const { return curExtra_; }
  const std::optional<QString>& m_source() const { return source_; }

  void initZevWebView();
  void loadUrl_title(const QString& address, const QString& title);
  // Loads the video search site's mobile search for `text` (nothing for an empty text).
  void searchText(const QString& text);
  // The search page's address for `text`, the words as the value of "q".
  static QString searchAddressFor(const QString& text);
  void showPushBtn(bool show);
  void pushBtnClick();
  void updateRightButton();
  void onNavBackClicked() override;
  void onBackBtnClicked() { onNavBackClicked(); }
  QString stringFromDate_withFormat(const QDateTime& date, const QString& format);
  // The address a push sends for `page`: cut before "?" + the share marker.
  static QString pushAddressFor(const QString& page);
  // The name a push sends: `title`, else the page's site name with "视频".
  static QString pushNameFor(const QString& title, const QString& page);

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  std::optional<ZEVMediaModel> model_;
  std::optional<QString> searchText_;
  QPointer<ZEVWebView> zevWeb_;
  QPointer<ZEVPushBtn> pushBtn_;
  QPointer<HMRoqRButton> rightBtn_;
  QString favUrl_;
  QString parseTitle_;
  QString curExtra_;
  std::optional<QString> source_;
  std::optional<QLocale> dateFormatter_;
};
