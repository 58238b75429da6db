/*
 * Builds a help block as a stack of text labels whose positions come from fixed numbers, not from
 * measured text. The constructor picks a builder by section; the builder makes each label and
 * hands it to place(), which appends it to placed_ with its gap and height. resizeEvent() walks
 * that list to set the geometry, so the order of the place() calls is the order on screen. Row
 * heights come separately from getHeightWithSection(), which does not look at placed_, so both
 * sets of numbers must be changed together.
 */
#include "HMRoqConnGuideCell.h"

#include "platform/core/Settings.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

namespace {

const QColor kText = rgb(77, 77, 77);
const QColor kBlue = rgb(0, 0, 255);
const QColor kRed = rgb(255, 0, 0);
constexpr int kSideMargin = 10;

Label* roqConnGuideCellMakeLabel(QWidget* parent, const QFont& f, const QColor& color,
                                 Qt::Alignment align) {
  auto* l = new Label(parent);
  l->setFont(f);
  l->setTextColor(color);
  l->setTextAlignment(align);
  l->setNumberOfLines(0);
  setBackgroundColor(l, Qt::transparent);
  return l;
}

QFont helvetica(qreal points) { return font(QStringLiteral("Helvetica"), points); }

// `text` in `color`, with `colored` characters from `start` in `highlight` (underlined
// when asked).
AttributedString highlighted(const QString& text, const QColor& highlight, int start, int length,
                             bool underline = false) {
  AttributedString s(text);
  TextAttributes a;
  a.foregroundColor = highlight;
  a.underline = underline;
  s.addAttributes(a, start, length);
  return s;
}

}  // namespace

HMRoqConnGuideCell::HMRoqConnGuideCell(qint64 section, QWidget* parent)
    : View(parent), section_(section) {
  setObjectName(QStringLiteral("roqConnGuideBlock%1").arg(section));
  initViewsWithSection(section);
}

// Static, so a table can ask before a block exists. Each height has to hold the sum of its
// builder's gaps and label heights: section 0 uses 10 + 20 + 5 + 20 = 55 of 65, section 1 uses 155
// of 160, section 2 uses 120 of 130.
qreal HMRoqConnGuideCell::getHeightWithSection(qint64 section) {
  switch (section) {
    case 0:
      return 65;
    case 1:
      return 160;
    case 2:
      return 130;
    default:
      return 0;
  }
}

QString HMRoqConnGuideCell::downloadSite() {
  return platform::core::Settings::shared().string(QStringLiteral("tv.sites.tvAppDownload"));
}

void HMRoqConnGuideCell::initViewsWithSection(qint64 section) {
  setBackgroundColor(this, Qt::white);
  if (section == 0) {
    initViews0();
  } else if (section == 1) {
    initViews1();
  } else if (section == 2) {
    initViews2();
  }
}

void HMRoqConnGuideCell::place(Label* label, int gapAbove, int height) {
  placed_.append(Placed{label, gapAbove, height});
}

QList<Label*> HMRoqConnGuideCell::labels() const {
  QList<Label*> out;
  for (const Placed& p : placed_) {
    if (p.label) out << p.label;
  }
  return out;
}

// y runs down the stack: in section 0 the first label sits at 10 and the second at 10 + 20 + 5 =
// 35. A label already destroyed still counts its gap and height, so those below it keep their
// places.
void HMRoqConnGuideCell::resizeEvent(QResizeEvent* e) {
  View::resizeEvent(e);
  int y = 0;
  for (const Placed& p : placed_) {
    y += p.gapAbove;
    if (p.label) p.label->setGeometry(kSideMargin, y, width() - 2 * kSideMargin, p.height);
    y += p.height;
  }
}

void HMRoqConnGuideCell::initViews0() {
  auto* first = roqConnGuideCellMakeLabel(this, helvetica(15), kText, Qt::AlignHCenter);
  // The range counts characters of this very text: 5 from index 7 cover 德澜、诺瓦, separator included.
  // In the second label 5 from 9 cover 安装TV版. Rewording either text means counting again.
  first->setAttributedText(
      highlighted(QStringLiteral("目前已完美支持德澜、诺瓦电视"), kBlue, 7, 5));
  place(first, 10, 20);
  auto* second = roqConnGuideCellMakeLabel(this, helvetica(15), kText, Qt::AlignHCenter);
  second->setAttributedText(
      highlighted(QStringLiteral("其他品牌电视，下载安装TV版，即可支持。"), kRed, 9, 5));
  place(second, 5, 20);
}

void HMRoqConnGuideCell::initViews1() {
  auto* title = roqConnGuideCellMakeLabel(this, systemFont(17, true), kText, Qt::AlignLeft);
  title->setText(QStringLiteral("适配其他品牌电视"));
  place(title, 10, 20);
  auto* subtitle = roqConnGuideCellMakeLabel(this, helvetica(15), kBlue, Qt::AlignLeft);
  subtitle->setText(QStringLiteral("通过U盘安装TV版到电视/盒子上"));
  place(subtitle, 5, 20);
  const QString lead = QStringLiteral("1.使用电脑登录网站");
  // Read once, while the block is built; a later change of the setting shows only in a block built
  // after it.
  const QString site = downloadSite();
  const QString steps = lead + site + QStringLiteral("下载TV版文件至U盘，安装到电视或盒子上\n") +
                        QStringLiteral("2.将手机与电视连入同一局域网\n") +
                        QStringLiteral("3.重新搜索设备\n") +
                        QStringLiteral("（若所不到设备，请尝试重新启动电视、盒子、路由器）");
  auto* stepsLabel = roqConnGuideCellMakeLabel(this, helvetica(12), kText, Qt::AlignLeft);
  // The address, however long, is blue and underlined.
  stepsLabel->setAttributedText(
      highlighted(steps, kBlue, int(lead.size()), int(site.size()), true));
  place(stepsLabel, 0, 100);
}

void HMRoqConnGuideCell::initViews2() {
  auto* title = roqConnGuideCellMakeLabel(this, systemFont(17, true), kText, Qt::AlignLeft);
  title->setText(QStringLiteral("连接问题"));
  place(title, 10, 20);
  auto* subtitle = roqConnGuideCellMakeLabel(this, helvetica(15), kBlue, Qt::AlignLeft);
  subtitle->setText(QStringLiteral("确保手机能连接上电视"));
  place(subtitle, 5, 20);
  auto* steps = roqConnGuideCellMakeLabel(this, helvetica(12), kText, Qt::AlignLeft);
  steps->setText(
      QStringLiteral("1.检测电视是否联网\n2.将手机与电视接入同意局域网\n"
                     "3.先充气电视，再重启路由器，使电视重新连接网络"));
  place(steps, 5, 60);
}
