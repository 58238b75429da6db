/*
 * Builds a page with a wheel of team cards, a picture on taller screens and two lines of small
 * print. The wheel pulls its content through the delegate methods, which give the number of cards,
 * their size and a view for an index. Count and cards both come from teamInfoArray, so an index
 * below the count has a member behind it. The selection and idle methods complete the delegate
 * interface and change nothing.
 */
#include "HMContactUsVC.h"

#include "HMIRSharedFunction.h"
#include "HMMineUI.h"
#include "HMReflectionView.h"
#include "UIColor.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using HMMineUI::L;

namespace {
// The text is right-aligned in a box from 0 to 185, so on a card 220 wide it ends 35 before the
// right edge.
Label* cardLabel(QWidget* parent, int y, int h, const QString& text, const QString& colour,
                 int size) {
  auto* label = new Label(parent);
  label->setGeometry(0, y, 185, h);
  label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setTextColor(colorWithHexString(colour));
  label->setFont(systemFont(size));
  label->setText(text);
  return label;
}
}  // namespace

HMContactUsVC::HMContactUsVC(QObject* parent) : HMMoreThirdBase(parent) {
  setObjectName(QStringLiteral("HMContactUsVC"));
}

const QJsonArray& HMContactUsVC::teamInfoArray() {
  // The optional tells "not read yet" from "read but empty": a missing or malformed file is stored
  // as an empty array and not read again.
  if (!teamInfoArray_) {
    QJsonArray members;
    const auto file = HMIRSharedFunction::getTeamInfoWithJSONFileName(QStringLiteral("Team"));
    if (file && file->isObject()) {
      const QJsonObject top = file->toObject();
      // QJsonObject iterates in sorted key order, so the keys decide the order of the cards, not
      // the order in the file. The keys themselves are dropped, and values that aren't objects are
      // skipped.
      for (auto it = top.begin(); it != top.end(); ++it) {
        if (it.value().isObject()) members.append(it.value());
      }
    }
    teamInfoArray_ = members;
  }
  return *teamInfoArray_;
}

void HMContactUsVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  QWidget* root = view();
  const int w = root->width(), h = root->height();
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(L(QStringLiteral("MORE_CONTACT_US")));
  wheelView_ = new HMWheelView(QRect(0, 0, w, 400), root);
  // Set before the reload, as the count and the cards come from the delegate.
  wheelView_->setDelegate(this);
  wheelView_->reloadData();
  wheelView_->idleDuration = 0;
  if (platform::core::DeviceInfo::shared().profile().height >= 568) {
    const Image picture = Image::named(L(QStringLiteral("PIC_CONTACT_US")));
    contactPicture_ = new ImageView(picture, root);
    contactPicture_->setObjectName(QStringLiteral("contactPicture"));
    const QSize size = picture.size().toSize();
    // QRect::bottom() is top + height - 1, hence the + 1: a wheel from 0 with height 400 has
    // bottom 399, so the picture starts at 420, a gap of 20.
    contactPicture_->setGeometry((w - size.width()) / 2, wheelView_->geometry().bottom() + 1 + 20,
                                 size.width(), size.height());
  }
  auto* line1 = new Label(root);
  line1->setObjectName(QStringLiteral("contactCopyright"));
  line1->setGeometry(0, h - 40, w, 20);
  line1->setTextAlignment(Qt::AlignCenter);
  line1->setFont(systemFont(10));
  line1->setTextColor(colorWithHexString(QStringLiteral("#959595")));
  line1->setText(L(QStringLiteral("MORE_COPYRIGHT")));
  auto* line2 = new Label(root);
  line2->setObjectName(QStringLiteral("contactLegal"));
  // This box overlaps the one above by 10, but the texts are centred in their boxes, at h - 30 and
  // h - 15, and so stay 15 apart.
  line2->setGeometry(0, h - 30, w, 30);
  line2->setTextAlignment(Qt::AlignCenter);
  line2->setFont(systemFont(10));
  line2->setTextColor(colorWithHexString(QStringLiteral("#959595")));
  line2->setText(QString::fromUtf8(kLegalLine));
}

unsigned HMContactUsVC::numberOfImagesOfWheelView(HMWheelView*) {
  return unsigned(teamInfoArray().size());
}

QWidget* HMContactUsVC::wheelView_viewAtIndex(HMWheelView*, unsigned index) {
  // Overwritten for each card the wheel asks for, so userInfo() gives the member of the last card
  // built, not of a selected one.
  userInfo_ = teamInfoArray().at(int(index)).toObject();
  // Created without a parent and handed to the wheel, so this page does not own it.
  auto* card = new HMReflectionView(QRect(0, 0, 220, 270));
  card->setObjectName(QStringLiteral("contactCard%1").arg(index));
  card->dynamic = true;
  card->reflectionGap = -42;
  card->reflectionAlpha = 0.2;
  card->reflectionScale = 0.4;
  auto* picture = new ImageView(card);
  picture->setGeometry(0, 0, 220, 270);
  const QString name = userInfo_.value(QStringLiteral("user_pic")).toString();
  if (!name.isEmpty()) {
    const Image image = Image::named(name);
    picture->setImage(image);
  }
  cardLabel(card, 195, 20, userInfo_.value(QStringLiteral("nickname")).toString(),
            QStringLiteral("#323232"), 15);
  cardLabel(card, 218, 15, userInfo_.value(QStringLiteral("position")).toString(),
            QStringLiteral("#626262"), 11);
  cardLabel(card, 232, 15, userInfo_.value(QStringLiteral("position_en")).toString(),
            QStringLiteral("#626262"), 10);
  return card;
}

// Width and height must match the 220 x 270 card built in wheelView_viewAtIndex.
float HMContactUsVC::rowWidthInWheelView(HMWheelView*) { return 220; }
float HMContactUsVC::rowHeightInWheelView(HMWheelView*) { return 270; }
void HMContactUsVC::wheelView_didSelectedAtIndex(HMWheelView*, unsigned) {}
bool HMContactUsVC::wheelView_shouldEnterIdleStateAtIndex_animated(HMWheelView*, unsigned, bool*) {
  return false;
}
QWidget* HMContactUsVC::wheelView_idleStateViewAtIndex(HMWheelView*, unsigned) { return nullptr; }
void HMContactUsVC::wheelView_didStartIdleStateAtIndex(HMWheelView*, unsigned) {}
