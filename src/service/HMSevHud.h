#pragma once
// The tiles of the service tab's rows, all buttons: HMSevHud1 (multi-entry row),
// HMSevHud2 and its big form HMSevHud4 (flow row), HMSevHud3 (single-entry row) and
// HMSevHud5 (movie row). Each makes its subviews (initViews) and places them for its
// current size (initAutoLayout, again on every resize); the row fills them.

#include <QPointer>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class HMSevHud : public platform::ui::Button {
  Q_OBJECT
 public:
  explicit HMSevHud(QWidget* parent = nullptr);

  // The tile's index in its row's kept items.
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  platform::ui::ImageView* imageV() const { return imageV_; }
  platform::ui::Label* labelName() const { return labelName_; }
  platform::ui::Label* labelDynamic() const { return labelDynamic_; }  // none on HMSevHud1
  platform::ui::ImageView* badgeView() const { return badgeView_; }    // none on 3 and 5
  platform::ui::ImageView* imageNewV() const { return imageNewV_; }    // flow tiles only
  platform::ui::ImageView* accessoryV() const { return accessoryV_; }  // 3 and 5 only

 protected:
  void resizeEvent(QResizeEvent* e) override;
  // Makes the subviews; each tile makes the ones it shows.
  virtual void initViews() = 0;
  virtual void initAutoLayout() = 0;
  // Call at the end of the leaf class's constructor.
  void build();

  platform::ui::ImageView* makeImage(const QString& name = QString());
  platform::ui::Label* makeLabel(qreal points, Qt::Alignment alignment);
  // The 15-point name and the 10-point dynamic text, left-aligned.
  void makeNameAndDynamicText();

  QPointer<platform::ui::ImageView> imageV_;
  QPointer<platform::ui::Label> labelName_;
  QPointer<platform::ui::Label> labelDynamic_;
  QPointer<platform::ui::ImageView> badgeView_;
  QPointer<platform::ui::ImageView> imageNewV_;
  QPointer<platform::ui::ImageView> accessoryV_;
  int tag_ = 0;
};

class HMSevHud1 : public HMSevHud {
  Q_OBJECT
 public:
  explicit HMSevHud1(QWidget* parent = nullptr);

 protected:
  void initViews() override;
  void initAutoLayout() override;
};

class HMSevHud2 : public HMSevHud {
  Q_OBJECT
 public:
  explicit HMSevHud2(QWidget* parent = nullptr);

 protected:
  explicit HMSevHud2(bool, QWidget* parent);  // for HMSevHud4: builds nothing yet
  void initViews() override;
  void initAutoLayout() override;
};

class HMSevHud4 : public HMSevHud2 {
  Q_OBJECT
 public:
  explicit HMSevHud4(QWidget* parent = nullptr);

 protected:
  void initAutoLayout() override;
};

class HMSevHud3 : public HMSevHud {
  Q_OBJECT
 public:
  explicit HMSevHud3(QWidget* parent = nullptr);

 protected:
  void initViews() override;
  void initAutoLayout() override;
  // The icon's size and the accessory's image and size.
  virtual QSizeF iconSize() const { return {28, 20}; }
  virtual QString accessoryName() const { return QStringLiteral("server_accessory"); }
  virtual QSizeF accessorySize() const { return {12, 20}; }
  explicit HMSevHud3(bool, QWidget* parent);  // for HMSevHud5
};

class HMSevHud5 : public HMSevHud3 {
  Q_OBJECT
 public:
  explicit HMSevHud5(QWidget* parent = nullptr);

 protected:
  QSizeF iconSize() const override { return {31, 28}; }
  QString accessoryName() const override { return QStringLiteral("sev_tvroq_accessory"); }
  QSizeF accessorySize() const override { return {54, 43}; }
};
