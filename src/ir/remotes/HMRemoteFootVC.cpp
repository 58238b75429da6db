/*
 * Builds the foot-bath keys and, outside the key table, a label with a random advice text. The
 * keys are rows that the base class turns into buttons, sends and enables by the model. The label
 * is created after them and stacks above them, so it has to let touches through. Its texts are
 * kept after first use, and updateAdviceContent() can be called again to draw another one.
 */
#include "HMRemoteFootVC.h"

#include "HMIRSharedFunction.h"
#include "platform/core/Clock.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace remotekeys;
using namespace platform::ui;

namespace {
KeyRow remoteFootKeyRow(const char* name, const char* n, const char* h, const char* title,
                        const char* label, const std::array<QPointF, 4>& at, Anchor ha,
                        bool ownFont = false) {
  KeyRow r{.name = name, .kind = Kind::Normal, .normal = n, .highlight = h, .titleKey = title};
  if (*title) {
    r.titleStyle = TitleStyle::Grey;
    // With ownFont the sizes stay at the row's defaults, and styleTitle() sets a font only for a
    // size above 0.
    if (!ownFont) {
      r.font = {16, 16, 16, 16};
      r.fontZhHans = 17;
    }
  }
  r.frame = keyFrames(at);
  r.hAnchor = ha;
  r.key = name;
  r.label = label;
  return r;
}
}  // namespace

const std::vector<KeyRow>& HMRemoteFootVC::keyTable() const {
  // The vector is filled inside the lambda, so it has stopped growing before the base takes
  // pointers to its rows; a later push_back could move them.
  static const std::vector<KeyRow> t = [] {
    std::vector<KeyRow> t;
    t.push_back(remoteFootKeyRow(
        "power", "tv_power_n", "tv_power_h", "", "开关",
        {QPointF(324, 94), QPointF(292, 94), QPointF(247.5, 94), QPointF(247.5, 94)}, Anchor::End));
    // Kind::Text gives a plain Button with the wide pictures as its backgrounds, not an
    // HMNormalButton, which is why surfing() asks for a Button.
    KeyRow surf{.name = "surfing",
                .kind = Kind::Text,
                .normal = "fan_long_btn_n",
                .highlight = "fan_long_btn_h",
                .titleKey = "FOOT_SURF",
                .titleStyle = TitleStyle::Grey,
                .font = {16, 16, 16, 16},
                .fontZhHans = 17,
                .titleLifted = true};
    surf.frame = framesOf({QPointF(118.635, 193), QPointF(107.355, 181), QPointF(91.5, 164),
                           QPointF(91.5, 164)},
                          wideSizes());
    surf.hAnchor = Anchor::Centre;
    surf.key = "surfing";
    surf.label = "冲浪加热";
    t.push_back(surf);
    // The vibration title keeps the key's own font.
    t.push_back(remoteFootKeyRow(
        "vibrate", "", "", "FOOT_VIBRATE", "震动",
        {QPointF(20, 283.3), QPointF(20, 262.9), QPointF(20, 234), QPointF(20, 234)}, Anchor::Start,
        true));
    t.push_back(remoteFootKeyRow(
        "wave", "", "", "FOOT_WAVE", "气波",
        {QPointF(314, 283.3), QPointF(282, 262.9), QPointF(237.5, 234), QPointF(237.5, 234)},
        Anchor::End));
    t.push_back(remoteFootKeyRow(
        "time", "", "", "FOOT_TIME", "时间",
        {QPointF(20, 399.4), QPointF(20, 368.2), QPointF(20, 324), QPointF(20, 324)},
        Anchor::Start));
    t.push_back(remoteFootKeyRow(
        "temperature", "", "", "FOOT_TEMP", "温度",
        {QPointF(314, 399.4), QPointF(282, 368.2), QPointF(237.5, 324), QPointF(237.5, 324)},
        Anchor::End));
    return t;
  }();
  return t;
}

const QStringList& HMRemoteFootVC::arrayContent() {
  if (!arrayContent_) {
    arrayContent_ = QStringList{
        QStringLiteral("脚是人体中离心脏最远的部位，对血液回流尤其是下半身肥胖的影响很大。睡前用热水泡脚，既解乏，又利于睡眠，还可以瘦身。"),
        QStringLiteral("热水泡脚可以改善局部血液循环，驱除寒冷，促进代谢，最终达到养生减肥的目的。"),
        QStringLiteral("睡前泡脚，有利于身体排毒；"),
        QStringLiteral("饭后半小时内不宜泡脚，它会影响胃部血液的供给，长期下来会使人营养不良；"),
        QStringLiteral("泡脚后不能马上睡觉。趁着双脚发热的时候揉揉脚底，即使穿好袜子保暖，待全身热度缓缓降低后再入睡效果最好；"),
        QStringLiteral("泡脚最好用较深、底部面积较大的木制桶或搪瓷盆，能让双脚舒服的平放进去，而且最好让水一直浸泡到小腿；"),
        QStringLiteral("热水泡脚水温40°为宜°，水温太高容易导致血管过度扩张，破坏足部皮肤表面的皮脂膜，使角质层干燥甚至皲裂，要求热而不烫，用脚去感受水温；"),
        QStringLiteral("泡脚时间不超过30分钟，最好在15-20分钟，双脚的局部血液循环长时间过快，体内血液也会更多地向下流，会造成心血管超负荷；"),
        QStringLiteral("饭后半小时不宜泡脚，否则会影响消化吸收，建议饭后1小时再泡脚；"),
        QStringLiteral("洗脚水里点醋~可祛除风湿，改善畏寒怕冷；醋有软化皮肤角质作用，利于泡脚后的皮肤护理；"),
        QStringLiteral("盐水泡脚，能促进局部血液循环，对抗寒冷，预防冬季感冒，能杀菌消毒，防止脚气，还可以使足部皮肤保持光滑清洁；"),
        QStringLiteral("盐水+小苏打一勺：有稳定血压的左右；"),
        QStringLiteral("洗脚水加入红花则可以活血通经，预防冻疮；"),
        QStringLiteral("\"春天洗脚，升阳固脱；夏天洗脚，暑湿可祛；\n秋天洗脚，肺润肺濡；冬天洗脚，丹田温灼\""),
    };
  }
  return *arrayContent_;
}

void HMRemoteFootVC::updateAdviceContent() {
  const QStringList& tips = arrayContent();
  // The remainder keeps the index inside the list: with 14 tips a draw of 30 gives 30 % 14 = 2,
  // the third tip. The list must not be empty, as that would divide by zero. The same tip can come
  // up twice running.
  const quint32 index = platform::core::Random::shared().next() % quint32(tips.size());
  if (labFootAdvice_) labFootAdvice_->setText(tips[int(index)]);
}

// Replaces the base version, so it has to call buildRows() and updateDeviceStatus() itself.
void HMRemoteFootVC::initViews() {
  buildRows();
  const ScreenMetrics m = currentMetrics();
  // This row exists only to pass the label's frames and anchors to frameFor(); it is not
  // remembered, so the label is no key.
  KeyRow tip{.name = "labFootAdvice"};
  // The last two frames start 229 above the bottom, at y 339 of 568 and 251 of 480; being 180
  // high, they leave 49 free below.
  tip.frame = {QRectF(57, 440.59, 300, 180), QRectF(37.5, 399.07, 300, 180),
               QRectF(10, 568 - 229, 300, 180), QRectF(10, 480 - 229, 300, 180)};
  tip.hAnchor = Anchor::Centre;
  tip.vAnchor = Anchor::End;
  auto* label = new Label(view());
  label->setObjectName(QStringLiteral("labFootAdvice"));
  label->setGeometry(frameFor(tip, m).toRect());
  label->setTextColor(rgb(169, 181, 197, 1));
  label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
  label->setNumberOfLines(0);
  label->setTextAlignment(Qt::AlignCenter);
  // As on the phone, the tip takes no touches: a press reaches the keys under it.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  const bool zh = HMIRSharedFunction::getCurrentLanguage() == QStringLiteral("zh-Hans");
  // The label is made and filled even when hidden, so labFootAdvice() is set in other languages
  // too. The language is read once here, so a later change does not show or hide the label.
  label->setVisible(m.cls != k480 && zh);
  labFootAdvice_ = label;
  // Comes after labFootAdvice_ is set, since without a label the drawn text is dropped.
  updateAdviceContent();
  updateDeviceStatus();
}
