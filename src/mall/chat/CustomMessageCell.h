#pragma once
// The store chat's text-message cell: the kit's message cell, which also shows big
// emotions: text messages whose extension's "em_emotion" names a picture of our emotion
// set (HMEmotionSet), shown animated in a bubble without background, 100 points high;
// sent and received ones are reused apart.

#include "platform/ui/chat/ChatCells.h"

class CustomMessageCell : public platform::ui::ChatMessageCell {
  Q_OBJECT
 public:
  static constexpr qreal kEmotionRowHeight = 100;
  static constexpr const char* kEmotionKey = "em_emotion";

  CustomMessageCell(const QString& reuseIdentifier, const platform::ui::ChatMessageModelPtr& model);

  // Whether a model is a big-emotion message.
  static bool isBigEmotion(const platform::ui::ChatMessageModelPtr& model);
  static QString cellIdentifierWithModel(const platform::ui::ChatMessageModelPtr& model);
  static qreal cellHeightWithModel(const platform::ui::ChatMessageModelPtr& model,
                                   qreal cellWidth = 0);

  bool isCustomBubbleView(const platform::ui::ChatMessageModelPtr& model) override;
  void setCustomBubbleView(const platform::ui::ChatMessageModelPtr& model) override;
  void setCustomModel(const platform::ui::ChatMessageModelPtr& model) override;
  void updateCustomBubbleViewMargin_model(const QMargins& margins,
                                          const platform::ui::ChatMessageModelPtr& model);

  qreal heightForWidth(qreal width) override;

 protected:
  void updateCustomBubbleViewMargin(const QMargins& margins,
                                    const platform::ui::ChatMessageModelPtr& model) override {
    updateCustomBubbleViewMargin_model(margins, model);
  }
  QSizeF bubbleSizeForModel(const platform::ui::ChatMessageModelPtr& model,
                            qreal cellWidth) const override;
};
