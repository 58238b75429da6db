#pragma once
// The report of an appliance that none of its brand's code sets controls: type (picked
// from the packaged appliance types), brand, model, a description, a way to reach the
// user and an optional photo of the appliance's own remote, taken with the camera. It
// goes to the voice service's feedback script; an accepted report earns points
// (behaviour 14, reported by the send itself, so also after the form went, while the
// session that sent it lasts) and closes the form after a second.
//
// Opened by the trial bar of a remote screen (with the remote's type) and by the
// help-and-feedback page (with the first type). The photo is shrunk off the main thread
// by scaling to 0.8 until its quality-1.0 JPEG is under 201000 bytes; the result is set
// on the main thread, and a submit made meanwhile waits for it. While a report is out,
// further submits are ignored. The answer of a form that has left is dropped.

#include <QImage>
#include <QPointer>
#include <optional>

#include "HMDBIrDao.h"
#include "HMHttpServiceFeedback.h"
#include "HMMoreChildBase.h"
#include "HMPlaceholderTextView.h"
#include "platform/media/Capture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Picker.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

class HMFeedbackCameraVC;

class HMFeedbackApplianceInfo : public HMMoreThirdBase,
                                public HMHttpServiceFeedbackDelegate,
                                public platform::ui::PickerViewDataSource,
                                public platform::ui::PickerViewDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kPickerHeight = 180;
  static constexpr qint64 kPickerSlideMs = 200;
  static constexpr qint64 kKeyboardHeight = 216;
  static constexpr qint64 kKeyboardSlideMs = 300;
  static constexpr qint64 kCheckToastMs = 1500;
  static constexpr qint64 kResultToastMs = 1000;
  static constexpr qint64 kBackAfterMs = 1000;
  static constexpr qint64 kPointsBehaviour = 14;
  // The compressed photo's quality-1.0 JPEG stays under this many bytes.
  static constexpr qsizetype kPhotoBytesBelow = 201000;
  static constexpr double kPhotoStep = 0.8;

  // init: the first appliance type of the packaged list.
  explicit HMFeedbackApplianceInfo(QObject* parent = nullptr);
  // initWithApplianceType
  explicit HMFeedbackApplianceInfo(const std::optional<HMIDeviceType>& type,
                                   QObject* parent = nullptr);
  ~HMFeedbackApplianceInfo() override;

  const std::optional<HMIDeviceType>& applianceType() const { return applianceType_; }
  platform::ui::ViewController* sourceVC() const { return sourceVC_; }
  void setSourceVC(platform::ui::ViewController* vc) { sourceVC_ = vc; }
  // A type's name in the current language (Chinese only for Simplified Chinese).
  static QString type_OfCurrentLanguage(const HMIDeviceType& type);
  const QList<HMIDeviceType>& typeArray();

  platform::ui::TextField* typeField() const { return typeField_; }
  platform::ui::TextField* brandField() const { return brandField_; }
  platform::ui::TextField* modelField() const { return modelField_; }
  platform::ui::TextField* phoneText() const { return phoneText_; }
  HMPlaceholderTextView* contentText() const { return contentText_; }
  platform::ui::PickerView* typePicker() const { return typePicker_; }
  bool isPickerShow() const { return isPickerShow_; }
  platform::ui::ScrollView* scrollView() const { return scrollView_; }
  platform::ui::Button* addImage() const { return addImage_; }
  platform::ui::Button* commitBtn() const { return commitBtn_; }
  HMFeedbackCameraVC* picker() const { return picker_; }
  // The photo as compressed (null before a photo, or while it is being compressed).
  QImage pickerImage() const { return pickerImage_; }
  bool isCompressing() const { return compressing_; }
  bool isSending() const { return sending_; }

  void onBackBtnClicked() override;
  void onCommitBtnClicked();
  void updateFeedbackMessage();
  void resultOfWebRequestFeedback(bool accepted) override;
  void showPickerView();
  void hidePickerView();
  void dismissKeyboard();
  void onAddPictureBtnClicked();
  void getMediaFromSource();
  void takePhoto();
  void cancelCamera();
  // A picture from the camera (a null image stands for media that is no still image).
  void imagePickerController_didFinishPickingMediaWithInfo(const QImage& picture);

  // The compression, from the picture alone (any thread).
  static QImage compressedPhoto(const QImage& picture);
  // The report of the current fields and photo.
  QVariantMap feedbackInfo() const;

  int numberOfComponentsInPickerView(platform::ui::PickerView& p) override;
  int numberOfRowsInComponent(platform::ui::PickerView& p, int component) override;
  QString titleForRow(platform::ui::PickerView& p, int row, int component) override;
  void didSelectRow(platform::ui::PickerView& p, int row, int component) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // Each layout pass of the page (its view resized) runs viewDidLayoutSubviews.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The scroll content: as wide as the page, contentHight high.
  void viewDidLayoutSubviews();
  void initViews();
  platform::ui::TextField* addField(const QString& labelKey, int top);
  platform::ui::Label* addTitle(const QString& key, int top);
  void textFieldDidBeginEditing(platform::ui::TextField* field);
  void textFieldDidEndEditing();
  // The description: the picker goes (the description never moves the page).
  void textViewDidBeginEditing();
  // dismissKeyboard, leaving the keys with `keep`.
  void endEditingExcept(const QWidget* keep);
  bool sourceIsHelpPage() const;
  void setSwipe(bool on);

  std::optional<HMIDeviceType> applianceType_;
  QPointer<platform::ui::ViewController> sourceVC_;
  std::optional<QList<HMIDeviceType>> typeArray_;
  QPointer<platform::ui::TextField> typeField_, brandField_, modelField_, phoneText_;
  QPointer<HMPlaceholderTextView> contentText_;
  QPointer<platform::ui::PickerView> typePicker_;
  bool isPickerShow_ = false;
  QImage pickerImage_;
  QPointer<HMFeedbackCameraVC> picker_;
  QPointer<platform::ui::ImageView> showImage;
  QPointer<platform::ui::Button> addImage_;
  QPointer<platform::ui::Button> commitBtn_;
  QPointer<platform::ui::ScrollView> scrollView_;
  double contentHight = 640;
  bool compressing_ = false;
  bool submitWaiting_ = false;  // a submit waits for the compression
  bool sending_ = false;
  bool accepted_ = false;  // the report went through; the form closes
  quint64 sendSession_ = 0;  // the user's session when the report was sent
  quint64 photoGeneration_ = 0;
};

// The camera page of the form: the camera picture with a hint, a cancel button and a
// shutter over it (the platform camera's own controls are not shown).
class HMFeedbackCameraVC : public platform::ui::ViewController {
  Q_OBJECT
 public:
  HMFeedbackCameraVC(std::unique_ptr<platform::media::CaptureDevice> camera,
                     HMFeedbackApplianceInfo* form);
  ~HMFeedbackCameraVC() override;
  platform::ui::Button* cancelButton() const { return cancel_; }
  platform::ui::Button* shutterButton() const { return shutter_; }
  // The latest camera frame (what the shutter takes).
  QImage lastFrame() const { return lastFrame_; }

 protected:
  void viewDidLoad() override;

 private:
  QPointer<HMFeedbackApplianceInfo> form_;
  std::unique_ptr<platform::media::CaptureSession> session_;
  QPointer<platform::ui::ImageView> preview_;
  QPointer<platform::ui::Button> cancel_, shutter_;
  QImage lastFrame_;
};
