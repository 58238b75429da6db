// The generic key grid and the extension panel: key order and names, the grid's layout
// by phone, and a key press through the sender to the emitter.

#include "HMRemoteModelVC.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../platform/ui/UiTestSupport.h"
#include "ACLanguageUtil.h"
#include "HMRemoteCollectionViewCell.h"
#include "HMRemoteExtendView.h"
#include "HMRemoteScreenRegistry.h"
#include "HMGainIrData.h"
#include "HomeTestSupport.h"
#include "IrTestSupport.h"
#include "MixerHostAudio.h"
#include "TestSupport.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/AudioRoute.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

// Checks the generic key grid, its slide-up panel and the choice of a screen for a device, using
// remotes built from the shipped database. Each test installs that database first, because
// speaker() looks its type and brand up there. The grid tests get their screen from the registry,
// push it on a window stack of a given phone size, then read cells back or tap them. The press
// test follows one tap down to captured audio samples. Language, mixer, audio route and screen
// registry are shared instances, so a test must set what it depends on before building a screen.
HMIControlPtr key(qint64 kid, const QString& zh, const QString& en, const char* tag = "") {
  auto k = std::make_shared<HMIControl>();
  k->setKid(kid);
  k->setName_zh(zh);
  k->setName_en(en);
  k->setName_en_l(QString::fromLatin1(tag));
  return k;
}

// The remote "Edifier speaker" (type 7: no screen of its own) at its first set.
CLDevicePtr speaker() {
  // The brand lookup is dereferenced unchecked, so the database has to be installed before this is
  // called.
  auto& ir = HMGainIrData::sharedInstance();
  return CLDevice::initWithType_Brand_Count_remoteId_showName(
      ir.getTypeObjWithTypeId(7), *ir.getBrandObjWithBrandId("7_1"), 0, "r-7", "Speaker");
}

// Puts the speaker's screen on a stack of the given phone size. The static_cast holds only while
// the registry answers type 7 with the grid.
struct Shown {
  explicit Shown(const QString& profile) : stack(profile) {
    screen = static_cast<HMRemoteModelVC*>(
        HMRemoteScreenRegistry::sharedInstance().screenForDevice(speaker()));
    stack.push(screen);
  }
  hometest::Stack stack;
  HMRemoteModelVC* screen;
};

}  // namespace

TEST(HMRemoteModelVC, KeysSortByIdKeepingEqualIdsInOrderAndTitlesFallBack) {
  // Six entries go in and five come out: the null key is dropped, and the two with id 10 land at
  // positions 1 and 2, where the tags tell them apart.
  irtest::installShippedDatabase();
  // Equal ids compare equal (never "less" both ways) and keep the order they came in.
  const std::vector<HMIControlPtr> sorted = HMRemoteModelVC::sortedKeys(
      {key(30, "c", "C"), key(10, "a", "A", "first"), nullptr, key(20, QString(), "B"),
       key(10, "a2", "A2", "second"), key(5, QString(), QString())});
  QList<qint64> ids;
  QStringList tags;
  for (const auto& k : sorted) {
    ids << k->kid();
    tags << k->name_en_l();
  }
  EXPECT_EQ(ids, QList<qint64>({5, 10, 10, 20, 30}));
  EXPECT_EQ(tags.mid(1, 2), QStringList({"first", "second"}));

  // Only zh-Hans prefers the Chinese name; zh-Hant takes the English one. A missing Chinese name
  // falls back to English first, and the generic word appears only when both names are empty and
  // fallback is on.
  const struct {
    const char* lang;
    HMIControlPtr k;
    bool fallback;
    QString title;
  } cases[] = {
      {"en", key(1, "音量+", "Vol+"), true, "Vol+"},
      {"zh-Hans", key(1, "音量+", "Vol+"), true, "音量+"},
      {"zh-Hans", key(1, QString(), "Vol+"), true, "Vol+"},  // no Chinese name
      {"zh-Hant", key(1, "音量+", "Vol+"), true, "Vol+"},
      {"zh-Hans", key(1, QString(), QString()), true, "其他"},
      {"en", key(1, QString(), QString()), true, "Other"},
      {"zh-Hant", key(1, QString(), QString()), true, "Other"},
      {"en", key(1, QString(), QString()), false, QString()},  // the panel leaves it empty
  };
  for (const auto& c : cases) {
    ACLanguageUtil::sharedInstance().setLanguage(c.lang);
    EXPECT_EQ(HMRemoteModelVC::keyTitle(*c.k, c.fallback), c.title) << c.lang;
  }
}

TEST(HMRemoteModelVC, TheModelsKeysShowInIdOrderThreeARowBelowTheBand) {
  irtest::installShippedDatabase();
  // The key height is 0.439 of its width on both phones: 110 gives 48.29 and 95 gives 41.705.
  const struct {
    const char* profile;
    QSizeF key;
  } cases[] = {{"375x667", {110, 48.29}}, {"320x568", {95, 41.705}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    Shown s(c.profile);
    EXPECT_EQ(HMRemoteCollectionViewCell::keySize(), c.key);
    const auto& keys = s.screen->arrayData();
    // The fourth key is read below, so fewer than four would leave the row check without a cell.
    ASSERT_GE(keys.size(), 4u);
    for (size_t i = 1; i < keys.size(); ++i) EXPECT_LT(keys[i - 1]->kid(), keys[i]->kid());
    CollectionView* grid = s.screen->collectionView();
    EXPECT_EQ(grid->geometry().y(), 64);
    EXPECT_EQ(grid->numberOfItemsInSection(0), int(keys.size()));
    // Three keys a row: the fourth starts the second row, 44 points of band above the first.
    auto* first = grid->cellForItemAtIndexPath({0, 0});
    auto* third = grid->cellForItemAtIndexPath({0, 2});
    auto* fourth = grid->cellForItemAtIndexPath({0, 3});
    ASSERT_TRUE(first && third && fourth);
    EXPECT_EQ(first->y(), HMRemoteModelVC::kHeaderHeight);
    EXPECT_EQ(third->y(), first->y());
    EXPECT_GT(fourth->y(), first->y());
    EXPECT_EQ(fourth->x(), first->x());
    auto* button = static_cast<HMRemoteCollectionViewCell*>(first)->button();
    // This expects the English name, so Chinese is chosen only after the loop.
    EXPECT_EQ(button->title(), keys[0]->name_en());
    EXPECT_EQ(button->parentWidget(), first->contentView());
    drv::screenshot(QStringLiteral("remote_grid_%1").arg(c.profile), s.stack.window.get());
  }
  ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
  Shown zh("375x667");
  drv::screenshot("remote_grid_zh_375x667", zh.stack.window.get());
}

TEST(HMRemoteModelVC, AKeyPressGoesThroughTheSenderAndPlaysThatKeysCode) {
  irtest::installShippedDatabase();
  irtest::RecordedIrEvents events;
  // The factory is set before the mixer is fetched, because the cast of its output below is valid
  // only if this factory made it.
  platform::media::setAudioOutputFactory(
      [] { return std::make_unique<platform::media::CaptureAudioOutput>(); });
  auto& mixer = MixerHostAudio::sharedInstance();
  platform::media::AudioRoute::shared().changeRoute("Headphones",
                                                    platform::media::AudioRoute::Unknown);
  auto& capture = static_cast<platform::media::CaptureAudioOutput&>(mixer.output());
  Shown s("375x667");
  drv::advance(1000);  // the screen settles (turned for the jack at the bottom)

  // Where a code's tone sounds, sample by sample, from its first to its last sound.
  const auto pattern = [](const auto& samples) {
    // Reduces samples to sound or silence and trims both ends: 0, 0, 5, 0, 7, 0 becomes on, off,
    // on. Pure silence gives an empty pattern, which the wait below reads as nothing played yet.
    std::vector<bool> on;
    for (const auto v : samples) on.push_back(v != 0);
    while (!on.empty() && !on.back()) on.pop_back();
    const auto first = std::find(on.begin(), on.end(), true);
    return std::vector<bool>(first, on.end());
  };
  const auto mismatches = [](const std::vector<bool>& a, const std::vector<bool>& b) {
    // A difference in length counts as mismatches too: on, off, on, on against on, on, on gives 1
    // for the length and 1 for the second place.
    size_t n = std::max(a.size(), b.size()) - std::min(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n;
  };
  const auto& keys = s.screen->arrayData();
  const auto expected = [&](const HMIControlPtr& k) {
    // Rendered by a direct call to the mixer's conversion, so the comparison tests which code
    // reaches the output, not whether the conversion itself is right.
    return pattern(*MixerHostAudio::normalChangeForAll(*k->arrayCode(), 15000000.0, 19000, 44100));
  };
  // The second key is the one pressed, so a grid that sent its first key whatever was tapped would
  // fail.
  const std::vector<bool> want = expected(keys[1]), other = expected(keys[0]);
  ASSERT_FALSE(want.empty());
  auto* cell = static_cast<HMRemoteCollectionViewCell*>(
      s.screen->collectionView()->cellForItemAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  // Drops what was captured while the screen settled, so that only the press is measured.
  capture.clear();
  ASSERT_TRUE(drv::tap(cell->button()));
  EXPECT_TRUE(s.screen->indicator()->isAnimating());
  // The emitter takes the code off the main thread; pull until its tone has played out.
  ASSERT_TRUE(hc::test::waitUntil([&] {
    // Each poll pulls more audio itself. Waiting for a tone, for more samples than the whole code
    // and for the mixer to stop keeps a gap inside the code from ending the wait early.
    capture.pull(4096);
    const auto got = pattern(capture.left());
    return !got.empty() && capture.left().size() > want.size() + 8192 && !mixer.isPlaying();
  }));
  const std::vector<bool> got = pattern(capture.left());
  // A tone sample can touch zero inside a mark now and then; the key's own code matches
  // all but a few, another key's code does not.
  EXPECT_LT(mismatches(got, want), want.size() / 100);
  EXPECT_GT(mismatches(got, other), mismatches(got, want));
  EXPECT_EQ(events.count("id_codesend"), 1);
}

TEST(HMRemoteExtendView, TheHandleAndKeysReportToTheDelegate) {
  irtest::installShippedDatabase();
  // One delegate serves all three languages, so its counts add up over the loop. A key without a
  // code would still be recorded, as an empty optional.
  struct Delegate : QObject, HMRemoteExtendViewDelegate {
    void sendIrDataInExtendView(const std::optional<IrTimingList>& t) override { sent << t; }
    void onExtendViewUpBtnClicked() override { ++handle; }
    void extendViewShowed() override { ++showed; }
    void extendViewHided() override { ++hid; }
    QList<std::optional<IrTimingList>> sent;
    int handle = 0, showed = 0, hid = 0;
  } d;
  for (const char* lang : {"en", "zh-Hans", "zh-Hant"}) {
    ACLanguageUtil::sharedInstance().setLanguage(lang);
    auto window = hc::test::shownWindow("375x667");
    auto* root = new QWidget;
    window->setRootWidget(root);
    // The panel starts at y 667, just below the visible area of this phone, and showBase() slides
    // it up to 64.
    auto* panel = new HMRemoteExtendView(QRect(0, 667, 375, 400), speaker(), root);
    panel->setDelegate(&d);
    panel->show();
    panel->showBase();
    drv::advance(HMRemoteExtendView::kSlideMs + 20);
    EXPECT_EQ(panel->y(), 64);
    EXPECT_FALSE(panel->extendBtn()->labelText()->text().isEmpty());
    // A label equal to its lookup key would mean that no text was found for the language.
    EXPECT_NE(panel->extendBtn()->labelText()->text(), "REMOTE_UP_BTN_TITLE");
    drv::screenshot(QStringLiteral("remote_extend_%1").arg(lang), window.get());
    ASSERT_TRUE(drv::tap(panel->extendBtn()));
    auto* cell = static_cast<HMRemoteCollectionViewCell*>(
        panel->collectionView()->cellForItemAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(drv::tap(cell->button()));
    panel->hideBase();
    drv::advance(HMRemoteExtendView::kSlideMs + 20);
    EXPECT_TRUE(panel->isHidden());
  }
  EXPECT_EQ(d.handle, 3);
  EXPECT_EQ(d.showed, 3);
  EXPECT_EQ(d.hid, 3);
  ASSERT_EQ(d.sent.size(), 3);
  // The first cell must send the code of the lowest id. speaker() is called anew here, so the
  // codes are compared by content.
  EXPECT_EQ(d.sent[0], speaker()->model()->arrayControl().has_value()
                           ? HMRemoteModelVC::sortedKeys(speaker()->model().get())[0]->arrayCode()
                           : std::nullopt);
}

TEST(HMRemoteScreenRegistry, TypesWithoutAScreenOfTheirOwnGetTheGrid) {
  irtest::installShippedDatabase();
  auto& reg = HMRemoteScreenRegistry::sharedInstance();
  EXPECT_EQ(reg.screenForDevice(nullptr), nullptr);
  // No stack takes this screen, so the test owns it and deletes it.
  std::unique_ptr<HMRemoteDevice> grid(reg.screenForDevice(speaker()));
  EXPECT_TRUE(dynamic_cast<HMRemoteModelVC*>(grid.get()));
  int made = 0;
  // The registered maker returns the same class as the default, so only the counter proves that it
  // was used.
  reg.registerScreen(7, [&](CLDevicePtr d) {
    ++made;
    return new HMRemoteModelVC(d);
  });
  std::unique_ptr<HMRemoteDevice> own(reg.screenForDevice(speaker()));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(own->device()->remoteID(), "r-7");
}
