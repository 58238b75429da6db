#pragma once
// The voice control screen: a chat in which the user holds the record button, speaks a
// command and lets go; the recognised words show as the user's bubble with the system's
// answer beside it. It owns its record button, its own recogniser (HMVoiceRecognizer,
// not the shared one) and the command executor (HMVoiceAction). Only final texts with
// confidence 100 are carried out; each answer shows under the command it answers. While
// the infrared emitter sits in a jack at the bottom of the phone the screen turns upside
// down. The conversation is the user's own words: when the user's session ends it goes,
// the screen back to its prompt alone, and no command of that session is answered on it.

#include <QList>
#include <QPointer>

#include "HMMoreChildBase.h"
#include "HMRecordButton.h"
#include "HMVoiceAction.h"
#include "HMVoiceRecognizer.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

// A conversation cell: clear, with an empty centred label (tag 201) the rows leave empty.
class customTableViewCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  explicit customTableViewCell(const QString& reuseIdentifier, QWidget* parent = nullptr);
  ~customTableViewCell() override;
  platform::ui::Label* dataLabel() const { return dataLabel_; }

 private:
  QPointer<platform::ui::Label> dataLabel_;
};

class HMVoiceVC : public HMMoreSecondBase,
                  public HMRecordButtonDelegate,
                  public HMVoiceRecognizerDelegate,
                  public HMVoiceActionDelegation,
                  public platform::ui::TableViewDataSource,
                  public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kOverlayTag = 1001;
  static constexpr int kRowViewTag = 5;
  static constexpr int kMaxRows = 15;
  static constexpr qreal kLineWidth = 150;
  static constexpr qreal kLineHeight = 18;
  static inline const QString kSureMark = QStringLiteral("(置信度:100)");

  // One conversation row: the words, "self" or "him", and the finished view.
  struct Row {
    QString text;
    QString side;
    QPointer<QWidget> view;
  };

  explicit HMVoiceVC(QObject* parent = nullptr);
  ~HMVoiceVC() override;

  void startRecognizer() override;
  void stopRecognizer() override;
  void continueTracking() override;
  void resultOfVoiceRecognizer_content(qint64 type, const QString& content) override;
  // An answer shown under the last command recognised.
  void showAnswer(const QString& text) override;
  // An answer shown under the command it answers.
  void showAnswer_forQuestion(const QString& text, const QString& question) override;
  void showMessage(const QString& question, const QString& answer);
  void showErrorMessage(const QString& text);
  void showToastActivity(bool show);
  bool isToastActivityExist() const;
  // side 1: the user's, 0: the system's.
  QWidget* bubbleView_from(const QString& text, int side);
  QWidget* assembleMessageAtIndex_from(const QString& text, int side);
  // Cuts a text into plain pieces and emoticon tokens ("[/name]").
  static QStringList getImageRange(const QString& text);
  void updateVoiceOrentation();
  void reverseRemoteOrientation();
  void forwardRemoteOrentation();
  void notificationForHeadsetIn(bool in);
  void onBackBtnClicked() override;
  // The user's session ended: the recogniser and the command executor are let go (what
  // they still hear is that user's), the conversation goes back to the prompt alone.
  void forgetConversation();

  HMVoiceRecognizer* voiceRecoginzer();
  HMVoiceAction* voiceAction();
  HMRecordButton* recordButton() const { return recordButton_; }
  platform::ui::Label* labelTip() const { return labelTip_; }
  platform::ui::TableView* chatTableView() const { return chatTableView_; }
  const QList<Row>& arrayTable() const { return arrayTable_; }
  QString realRecoginzerResult() const { return realRecoginzerResult_; }
  bool isNetworking() const { return isNetworking_; }

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void appendRow(const QString& text, const QString& side, QWidget* view);
  void reloadAndScroll();
  void turn(bool reverse);

  QPointer<platform::ui::TableView> chatTableView_;
  QPointer<HMRecordButton> recordButton_;
  QPointer<platform::ui::Label> labelTip_;
  QPointer<QWidget> rowStore_;  // rows' views while no cell shows them
  QPointer<HMVoiceAction> voiceAction_;
  QPointer<HMVoiceRecognizer> voiceRecoginzer_;
  QList<Row> arrayTable_;
  QString realRecoginzerResult_;
  bool isNetworking_ = true;
  bool reversed_ = false;
  // Moves on when the conversation is forgotten: answers handed over before are dropped.
  quint64 conversation_ = 0;
  // Where the table, the record button and the hint stand upright; a turn moves them to
  // these frames (or 64 points above), never from wherever a stopped turn left them.
  QRect tableRest_, buttonRest_, tipRest_;
  platform::core::Observation headsetObservation_;
};
