// The chat screens' kit: a chat with every kind of row, the cells' taps and custom-bubble
// hooks, the pull-down page load, the voice reader, the location view and the overlays.

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include <QPainter>

#include "../platform/ui/UiTestSupport.h"
#include "TestSupport.h"
#include "ui/PictureFixtures.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MapView.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/PictureDecoder.h"
#include "platform/ui/chat/ChatScreens.h"

using namespace platform::ui;
using platform::kits::ChatDeliveryState;
using platform::kits::ChatMessage;
using platform::kits::ChatMessageBody;
namespace drv = platform::ui::testing;

namespace {

// Drives the chat kit through a real window: rows built from made-up messages go into a list, the
// table lays them out, and taps, drags and clock steps are played on them. The helpers make the
// messages and pictures; ChatList and OwnBubbleCell write down the callbacks they get, and the
// tests compare those records with exact lists. The clock moves only when a test advances it, so
// events have to be processed after each change before geometry or visibility is read. Pictures
// read from disk go through the shared decoder and are waited for.
QImage chatScreenKitPicture(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  QPainter p(&img);
  p.fillRect(QRect(w / 4, h / 4, w / 2, h / 2), c.darker(160));
  return img;
}

// Sender decides both ends: a sent message goes from user1 to store1, a received one the other
// way, and the chat partner is store1 in both. The body comes by value, so a caller may change its
// own and use it again. Fields such as progress or thumbnailImage are set on the returned model
// afterwards.
ChatMessageModelPtr model(const QString& id, bool sender, ChatMessageBody body,
                          ChatDeliveryState state = ChatDeliveryState::Delivered) {
  ChatMessage m;
  m.messageId = id;
  m.isSender = sender;
  m.conversationChatter = QStringLiteral("store1");
  m.from = sender ? QStringLiteral("user1") : QStringLiteral("store1");
  m.to = sender ? QStringLiteral("store1") : QStringLiteral("user1");
  m.deliveryState = state;
  m.bodies << body;
  auto out = std::make_shared<ChatMessageModel>(m);
  out->nickname = sender ? QStringLiteral("Me") : QStringLiteral("Store 1");
  out->failImageName = QStringLiteral("userpic_default");
  return out;
}

// Leaves the type at its default, which the cells show as a text bubble.
ChatMessageBody text(const QString& t) {
  ChatMessageBody b;
  b.text = t;
  return b;
}
ChatMessageBody ofType(int type) {
  ChatMessageBody b;
  b.type = type;
  return b;
}

// A chat list on the kit's base screen that records what its cells and header tell it.
class ChatList : public ChatRefreshTableViewController {
 public:
  void messageCellSelected(const ChatMessageModelPtr& m) override {
    taps << "bubble:" + m->messageId();
  }
  void avatarViewSelected(const ChatMessageModelPtr& m) override {
    taps << "avatar:" + m->messageId();
  }
  // Also checks that the cell handed over still holds the tapped row's model, which a wrongly
  // reused cell would not.
  void statusButtonSelected(const ChatMessageModelPtr& m, ChatMessageCell* cell) override {
    taps << "status:" + m->messageId();
    EXPECT_EQ(cell->model(), m);
  }
  // Stands in for loading a page: one older message goes in at the top within the call. Passing
  // true to the finish call has the table reloaded and lets the header go back to idle.
  void tableViewDidTriggerHeaderRefresh() override {
    ++pulls;
    dataArray.prepend(ChatRow::messageRow(model(QStringLiteral("older%1").arg(pulls), false,
                                                text(QStringLiteral("An older message")))));
    tableViewDidFinishTriggerHeader(true);
  }
  // Callbacks in order of arrival, each as kind and message id, such as "bubble:t3".
  QStringList taps;
  int pulls = 0;
};

// Only the window is owned here; list and nav are plain pointers handed on to it, to be used while
// the window lives. Events run at the end so that the table has its size before a test asks for
// it.
struct Chat {
  explicit Chat(const QString& profile) : window(hc::test::shownWindow(profile)) {
    list = new ChatList;
    list->setTitle(QStringLiteral("Store 1"));
    list->setShowRefreshHeader(true);
    nav = new NavigationController(list);
    window->setRootViewController(nav);
    drv::processEvents();
  }
  // Scrolls the row into view first, since the table keeps cells for the rows it shows. The next
  // call may scroll this row away again, so fetch a cell anew instead of holding it across calls.
  // A row whose cell is of another class gives null.
  ChatMessageCell* cell(int row) {
    list->tableView()->scrollToRowAtIndexPath({0, row}, ScrollPosition::Middle, false);
    drv::processEvents();
    return qobject_cast<ChatMessageCell*>(list->tableView()->cellForRowAtIndexPath({0, row}));
  }
  std::unique_ptr<Window> window;
  ChatList* list;
  NavigationController* nav;
};

// Every kind of row the chat shows.
QList<ChatRow> everyRowKind() {
  // The tests address these rows by index, so the order matters: 0 and 4 are times, 1 and 2 texts,
  // 3 and 5 pictures, 6 and 7 voice, 8 the location, 9 the video, 10 the file, 11 the failed text
  // and 12 the one being sent. A new row belongs at the end.
  QList<ChatRow> rows;
  rows << ChatRow::timeRow(QStringLiteral("Yesterday 18:02"));
  rows << ChatRow::messageRow(
      model("t1", false, text(QStringLiteral("您好，欢迎光临！Welcome to our store."))));
  rows << ChatRow::messageRow(
      model("t2", true,
            text(QStringLiteral("Do you have the infrared emitter in stock? I would like to pick "
                                "one up this weekend if possible."))));
  auto pic = model("i1", false, ofType(ChatMessageBody::Image));
  pic->thumbnailImage = chatScreenKitPicture(160, 120, QColor(80, 140, 200));
  // The full size differs from the 160 by 120 thumbnail but has the same 4:3 shape, which the
  // bubble has to keep.
  pic->imageSize = QSizeF(640, 480);
  rows << ChatRow::messageRow(pic);
  rows << ChatRow::timeRow(QStringLiteral("09:15"));
  auto up = model("i2", true, ofType(ChatMessageBody::Image), ChatDeliveryState::Delivering);
  up->thumbnailImage = chatScreenKitPicture(90, 160, QColor(200, 120, 80));
  up->imageSize = QSizeF(90, 160);
  // Shown as "45%" on the bubble while the message is being delivered.
  up->progress = 0.45f;
  rows << ChatRow::messageRow(up);
  ChatMessageBody voice = ofType(ChatMessageBody::Voice);
  voice.duration = 12;
  rows << ChatRow::messageRow(model("v1", false, voice));
  // The model took its own copy of the body, so v1 keeps its 12 seconds.
  voice.duration = 3;
  rows << ChatRow::messageRow(model("v2", true, voice));
  ChatMessageBody loc = ofType(ChatMessageBody::Location);
  loc.latitude = 31.2304;
  loc.longitude = 121.4737;
  loc.address = QStringLiteral("88 Nanjing Road");
  rows << ChatRow::messageRow(model("l1", false, loc));
  auto video = model("m1", false, ofType(ChatMessageBody::Video));
  video->thumbnailImage = chatScreenKitPicture(160, 90, QColor(60, 60, 60));
  video->imageSize = QSizeF(160, 90);
  rows << ChatRow::messageRow(video);
  ChatMessageBody file = ofType(ChatMessageBody::File);
  file.displayName = QStringLiteral("manual.pdf");
  // 2,404,352 bytes, or 2.29 times 1024 * 1024, which the bubble rounds to "2.3 MB".
  file.fileLength = 2 * 1024 * 1024 + 300 * 1024;
  rows << ChatRow::messageRow(model("f1", false, file));
  rows << ChatRow::messageRow(
      model("t3", true, text(QStringLiteral("Hello?")), ChatDeliveryState::Failed));
  rows << ChatRow::messageRow(
      model("t4", true, text(QStringLiteral("Sending…")), ChatDeliveryState::Delivering));
  return rows;
}

}  // namespace

TEST(ChatScreenKit, ShowsEveryKindOfRowWithItsStatusAndTellsTheScreenOfTaps) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    // A new chat for each screen size, so the taps compared at the end start from an empty list.
    Chat chat(profile);
    chat.list->dataArray = everyRowKind();
    chat.list->tableView()->reloadData();
    drv::processEvents();
    const qreal width = chat.list->tableView()->width();
    ASSERT_EQ(chat.list->tableView()->numberOfRowsInSection(0), chat.list->dataArray.size());
    drv::screenshot(QStringLiteral("chat_kit_rows_top_%1").arg(profile), chat.window.get());

    // Rows are as high as the kit says; time rows as the screen says.
    for (int r = 0; r < chat.list->dataArray.size(); ++r) {
      const ChatRow& row = chat.list->dataArray.at(r);
      const qreal h = chat.list->tableView()->rectForRowAtIndexPath({0, r}).height();
      EXPECT_EQ(h, row.isTime() ? 30 : ChatMessageCell::cellHeightWithModel(row.model, width)) << r;
    }
    // A long text wraps: its row is higher than a one-line one; a picture keeps its shape.
    EXPECT_GT(ChatMessageCell::cellHeightWithModel(chat.list->dataArray[2].model, width),
              ChatMessageCell::cellHeightWithModel(chat.list->dataArray[1].model, width));
    ChatMessageCell* pic = chat.cell(3);
    ASSERT_TRUE(pic && pic->bubbleView()->imageView);
    const QRect picContent = pic->bubbleView()->imageView->geometry();
    // The view's geometry is in whole points, so the ratio may miss 1.333 by a little.
    EXPECT_NEAR(double(picContent.width()) / picContent.height(), 640.0 / 480.0, 0.05);
    EXPECT_EQ(chat.cell(5)->bubbleView()->progressLabel->text(), QStringLiteral("45%"));
    EXPECT_TRUE(chat.cell(5)->bubbleView()->progressLabel->isVisible());
    EXPECT_EQ(chat.cell(6)->bubbleView()->voiceDurationLabel->text(), QStringLiteral("12''"));
    // v1 is received and has not been played, which is what the dot marks.
    EXPECT_TRUE(chat.cell(6)->bubbleView()->voiceUnreadDot->isVisible());
    EXPECT_EQ(chat.cell(8)->bubbleView()->locationLabel->text(), QStringLiteral("88 Nanjing Road"));
    EXPECT_EQ(chat.cell(10)->bubbleView()->fileSizeLabel->text(), QStringLiteral("2.3 MB"));

    // Sent messages: the status button only when failed, the spinner while delivering.
    ChatMessageCell* failed = chat.cell(11);
    EXPECT_TRUE(failed->statusButton()->isVisible());
    EXPECT_FALSE(failed->activityView()->isAnimating());
    ChatMessageCell* sending = chat.cell(12);
    EXPECT_FALSE(sending->statusButton()->isVisible());
    EXPECT_TRUE(sending->activityView()->isAnimating());
    drv::screenshot(QStringLiteral("chat_kit_rows_bottom_%1").arg(profile), chat.window.get());
    // A delivered message has the button but keeps it hidden, while a received one, checked next,
    // has no button at all.
    EXPECT_FALSE(chat.cell(2)->statusButton()->isVisible());
    EXPECT_EQ(chat.cell(1)->statusButton(), nullptr) << "received messages carry no status";

    // Taps reach the screen with their row's model.
    failed = chat.cell(11);
    // The row was fetched again just above, because the calls for rows 2 and 1 scrolled the table
    // in between.
    EXPECT_TRUE(drv::tap(failed->statusButton()));
    EXPECT_TRUE(drv::tap(failed->bubbleView()));
    ChatMessageCell* loc = chat.cell(8);
    EXPECT_TRUE(drv::tap(loc->avatarView()));
    EXPECT_TRUE(drv::tap(loc->bubbleView()));
    drv::advance(400);
    // The exact list also rules out doubled callbacks: a tap on the status button must not count
    // as one on the bubble beside it.
    EXPECT_EQ(chat.list->taps, (QStringList{"status:t3", "bubble:t3", "avatar:l1", "bubble:l1"}));
  }
}

// Covers the whole round: drag, header callback, new row, reload, idle header. Then the same drag
// is made with the header switched off.
TEST(ChatScreenKit, PullingTheListDownLoadsAPageAndEndsTheRefresh) {
  Chat chat("320x568");
  chat.list->dataArray = {ChatRow::timeRow(QStringLiteral("10:00")),
                          ChatRow::messageRow(model("a", false, text(QStringLiteral("Hi"))))};
  chat.list->tableView()->reloadData();
  drv::processEvents();
  TableView* table = chat.list->tableView();
  drv::drag(table, QPoint(100, 150), QPoint(100, 400));
  // Gives the release and the header's way back time to finish before the state is read.
  drv::advance(1000);
  EXPECT_EQ(chat.list->pulls, 1);
  // The two rows set above and the one that the pull put in front.
  EXPECT_EQ(table->numberOfRowsInSection(0), 3) << "the page was reloaded into the table";
  EXPECT_EQ(chat.list->refreshHeader()->state(), RefreshState::Idle);

  // Without the header a pull loads nothing.
  chat.list->setShowRefreshHeader(false);
  drv::processEvents();
  drv::drag(table, QPoint(100, 150), QPoint(100, 400));
  drv::advance(1000);
  EXPECT_EQ(chat.list->pulls, 1);
}

namespace {
// A cell with a bubble of its own for messages whose extension names a picture.
class OwnBubbleCell : public ChatMessageCell {
 public:
  using ChatMessageCell::ChatMessageCell;
  // Hook names in call order, compared as a whole to pin the sequence.
  QStringList calls;

 protected:
  // Decides for each message whether the hooks below replace the default content; here the
  // "picture" key in the extension does.
  bool isCustomBubbleView(const ChatMessageModelPtr& m) override {
    calls << "is";
    return m->message.ext.contains("picture");
  }
  void setCustomBubbleView(const ChatMessageModelPtr&) override {
    calls << "setView";
    bubbleView()->setupAnimatedImageBubble();
  }
  // Fills the view that setCustomBubbleView made, so it must run after it.
  void setCustomModel(const ChatMessageModelPtr& m) override {
    calls << "setModel:" + m->messageId();
    bubbleView()->animatedImageView->setImage(Image::namedIfPresent("userpic_default"));
  }
  void updateCustomBubbleViewMargin(const QMargins& margins, const ChatMessageModelPtr&) override {
    calls << "margin";
    bubbleView()->updateAnimatedImageMargin(margins);
  }
  // Not recorded, as the method is const and cannot add to calls; its effect shows in the row
  // height.
  QSizeF bubbleSizeForModel(const ChatMessageModelPtr&, qreal) const override {
    return QSizeF(80, 80);
  }
};
}  // namespace

TEST(ChatScreenKit, ACellsOwnBubbleIsAskedForAtEachStep) {
  auto window = hc::test::shownWindow("375x667");
  auto m = model("g1", true, text(QStringLiteral("[smile]")));
  m->message.ext.insert("picture", "smile");
  auto* cell = new OwnBubbleCell(QStringLiteral("own"), m);
  EXPECT_TRUE(cell->calls.isEmpty()) << "nothing is built before the cell has its model";
  cell->setModel(m);
  // The question comes twice, once before the bubble is built and once before it is filled, so
  // isCustomBubbleView must give the same answer both times for a model.
  EXPECT_EQ(cell->calls, (QStringList{"is", "setView", "is", "setModel:g1"}));
  EXPECT_EQ(cell->bubbleView()->textLabel, nullptr) << "the default content is not built";
  ASSERT_NE(cell->bubbleView()->animatedImageView, nullptr);
  cell->calls.clear();
  cell->setBubbleMargin(QMargins(2, 2, 2, 2));
  EXPECT_EQ(cell->calls, (QStringList{"is", "margin"}));
  cell->resize(375, 10);
  // The 80 comes straight from bubbleSizeForModel, for 116 in all; the margins of 2 set above add
  // nothing to it.
  EXPECT_EQ(cell->heightForWidth(375), 10 + 16 + 80 + 10) << "the name over its own bubble";
  // A plain text cell answers no to the hook and builds its text.
  auto* plain = new OwnBubbleCell(QStringLiteral("plain"), nullptr);
  plain->setModel(model("p1", false, text(QStringLiteral("plain"))));
  EXPECT_NE(plain->bubbleView()->textLabel, nullptr);
  EXPECT_EQ(plain->bubbleView()->animatedImageView, nullptr);
  // Neither cell was given to a table or a parent, so the test deletes them itself.
  delete cell;
  delete plain;
}

TEST(ChatScreenKit, TheVoiceReaderPlaysOneMessageAtATime) {
  ChatVoiceReader reader;
  ChatMessageBody voice = ofType(ChatMessageBody::Voice);
  auto a = model("a", false, voice), b = model("b", false, voice);
  QStringList changed;
  // Writes down the playing flag as it stands when the callback runs, so the flag has to change
  // before the reader calls.
  auto note = [&](const ChatMessageModelPtr& m) {
    changed << m->messageId() + (m->isMediaPlaying ? ":playing" : ":stopped");
  };
  EXPECT_TRUE(reader.prepareMessageAudioModel(a, note));
  EXPECT_TRUE(a->isMediaPlayed);
  // Starting b first stops a and reports it, which is why "a:stopped" comes before "b:playing" in
  // the list below.
  EXPECT_TRUE(reader.prepareMessageAudioModel(b, note));
  EXPECT_FALSE(a->isMediaPlaying);
  EXPECT_EQ(reader.playingModel(), b);
  // False tells the caller not to start playback, both for a second tap on the playing message and
  // for one that is not a voice message.
  EXPECT_FALSE(reader.prepareMessageAudioModel(b, note)) << "a second tap stops it";
  EXPECT_EQ(reader.playingModel(), nullptr);
  EXPECT_EQ(changed, (QStringList{"a:playing", "a:stopped", "b:playing", "b:stopped"}));
  EXPECT_FALSE(reader.prepareMessageAudioModel(model("t", false, text("x")), note));

  EXPECT_TRUE(reader.prepareMessageAudioModel(a, note));
  // The way for the player to report the end; unlike a tap, it needs no callback.
  reader.stopMessageAudioModel(a);  // playback ended
  EXPECT_FALSE(a->isMediaPlaying);
  EXPECT_EQ(reader.playingModel(), nullptr);
}

TEST(ChatScreenKit, TheLocationViewShowsTheCoordinateWithAMark) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    auto window = hc::test::shownWindow(profile);
    auto* root = new ViewController;
    auto* nav = new NavigationController(root);
    window->setRootViewController(nav);
    // Beside the sample store, where the map has its roads.
    const platform::kits::GeoPosition at{22.5305, 113.9305};
    auto* loc = new ChatLocationViewController(at, QStringLiteral("88 Nanjing Road"));
    loc->setTitle(QStringLiteral("Location"));
    nav->pushViewController(loc, false);
    drv::advance(500);
    MapView* map = loc->mapView();
    ASSERT_TRUE(map && map->isVisible());
    // The map may convert the centre to and from its own scale, so it is compared within a
    // millionth of a degree.
    EXPECT_NEAR(map->centerCoordinate().latitude, at.latitude, 1e-6);
    EXPECT_NEAR(map->centerCoordinate().longitude, at.longitude, 1e-6);
    ASSERT_EQ(map->annotations().size(), 1);
    EXPECT_EQ(map->annotations().first()->title, QStringLiteral("88 Nanjing Road"));
    EXPECT_EQ(map->size(), loc->view()->size());
    drv::screenshot(QStringLiteral("chat_kit_location_%1").arg(profile), window.get());
  }
}

TEST(ChatScreenKit, TheHintLetsTouchesThroughAndGoesAfterTwoSeconds) {
  auto window = hc::test::shownWindow("375x667");
  auto* under = new Button;
  setBackgroundColor(under, QColor(236, 236, 240));
  int taps = 0;
  QObject::connect(under, &Control::touchUpInside, [&] { ++taps; });
  window->setRootWidget(under);
  drv::processEvents();

  ProgressHud* hint = ChatHud::showHint(QStringLiteral("The message was refused"), -20);
  ASSERT_NE(hint, nullptr);
  // Lets the hint come up before its text and box are read.
  drv::advance(300);
  EXPECT_EQ(hint->labelText(), QStringLiteral("The message was refused"));
  // With the offset of -20 the box is centred 160 points below the middle: 667 / 2 + 160 = 493.5.
  EXPECT_NEAR(hint->boxRect().center().y(), window->height() / 2.0 + 160, 1.0);
  drv::screenshot(QStringLiteral("chat_kit_hint"), window.get());
  // The point (187, 493) lies in the middle of the hint's box, so the button counts this tap only
  // if the hint lets it through.
  EXPECT_TRUE(drv::tap(under, QPoint(187, 333 + 160)));
  EXPECT_EQ(taps, 1) << "the hint takes no touches";
  // The pointer turns null when the object is deleted, so this checks that the hint is gone and
  // not merely hidden.
  QPointer<ProgressHud> gone(hint);
  // The second on top of the showing time leaves room for the hint to fade and be deleted.
  drv::advance(ChatHud::kHintMs + 1000);
  EXPECT_TRUE(gone.isNull());

  // The progress overlay stays until hidden.
  QWidget* view = under;
  ProgressHud* hud = ChatHud::showHudInView(view, QStringLiteral("Downloading…"));
  QPointer<ProgressHud> stays(hud);
  drv::advance(5000);
  ASSERT_FALSE(stays.isNull());
  EXPECT_EQ(ProgressHud::hudForView(view), hud);
  // The view is enough to find the overlay again, so callers need not keep the pointer from
  // showHudInView.
  ChatHud::hideHud(view);
  drv::advance(1000);
  EXPECT_TRUE(stays.isNull());
}

// The picture viewer shows a way out a person sees, at the top left under the status
// strip, clear of the index; the key closes it, and so does Escape.
TEST(ChatScreenKit, ThePictureViewersCloseKeyAndEscapeCloseIt) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    auto window = hc::test::shownWindow(profile);
    // Returns a guarded pointer because closing deletes the browser; a plain one would dangle at
    // the checks below.
    const auto open = [] {
      PhotoBrowser* b = ChatImageBrowser::showImages(
          {chatScreenKitPicture(300, 200, Qt::red), chatScreenKitPicture(200, 300, Qt::blue)});
      drv::processEvents();
      return QPointer<PhotoBrowser>(b);
    };
    QPointer<PhotoBrowser> browser = open();
    ASSERT_TRUE(browser);
    QWidget* close = drv::find("photoBrowserClose");
    ASSERT_TRUE(close);
    EXPECT_TRUE(close->isVisible());
    // Window coordinates, so that the distance from the top of the screen can be checked.
    const QRect key(close->mapTo(window.get(), QPoint(0, 0)), close->size());
    EXPECT_GE(key.top(), 20);
    EXPECT_GE(key.width(), 44);
    const int index = QFontMetrics(browser->indexLabel()->font()).horizontalAdvance("1/2");
    // The index text is centred, so it begins at half of what the width leaves over: a text 20
    // points wide on a 320 screen would begin at 150, and the key must end before that.
    EXPECT_LT(key.right(), (browser->width() - index) / 2);
    drv::screenshot(QStringLiteral("photo_browser_%1").arg(profile), window.get());
    ASSERT_TRUE(drv::tap(close));
    drv::processEvents();
    EXPECT_FALSE(browser);
    browser = open();
    // Sent to the window and not to the browser, so the viewer has to pick the key up from there.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    drv::processEvents();
    EXPECT_FALSE(browser);
  }
}

TEST(ChatScreenKit, PicturesOpenInThePhotoBrowser) {
  auto window = hc::test::shownWindow("320x568");
  // With no pictures no viewer is opened, and callers must expect null.
  EXPECT_EQ(ChatImageBrowser::showImages({}), nullptr);
  PhotoBrowser* browser = ChatImageBrowser::showImages(
      {chatScreenKitPicture(300, 200, Qt::red), chatScreenKitPicture(200, 300, Qt::blue)}, 1);
  ASSERT_NE(browser, nullptr);
  drv::processEvents();
  EXPECT_EQ(browser->imageCount, 2);
  // Pages count from 0, so the start index 1 opens the second of the two pictures.
  EXPECT_EQ(browser->pageIndex(), 1);
  EXPECT_FALSE(browser->imageViewAtIndex(1)->image().isNull());
}

namespace {
// Bytes this process has read from files and sockets so far.
qint64 bytesRead() {
  // The rchar line of this Linux file counts the bytes passed by read calls, also when they come
  // from the page cache, so a file written a moment ago still counts in full. The result is -1
  // when the file or the line is not there.
  QFile io("/proc/self/io");
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n')) {
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  }
  return -1;
}

// `jpeg` with comment segments of `bytes` in all before its frame.
QByteArray withComments(const QByteArray& jpeg, int bytes) {
  QByteArray segments;
  // A segment's length field has 16 bits, so long comments are split: 200,000 bytes become three
  // segments of 60,000 and one of 20,000.
  for (int left = bytes; left > 0; left -= 60000) {
    // The length is written high byte first and counts its own two bytes: 60,000 gives 60,002, or
    // EA 62.
    const int n = std::min(left, 60000);
    segments +=
        QByteArray("\xff\xfe", 2) + char((n + 2) >> 8) + char((n + 2) & 0xff) + QByteArray(n, 'c');
  }
  // The first two bytes are the start marker, which has to stay in front of all segments.
  return jpeg.left(2) + segments + jpeg.mid(2);
}
}  // namespace

// A message's picture size (for its bubble, asked on the main thread) is read from the
// head of the file alone, also when the header runs long (a JPEG's segments before its
// frame), never the whole picture: a 12 MB file was read whole to learn a size.
TEST(ChatScreenKit, APicturesSizeIsReadFromTheHeadOfItsFile) {
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    chatScreenKitPicture(640, 480, Qt::darkGreen).save(&buffer, "JPEG");
  }
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    chatScreenKitPicture(800, 600, Qt::darkGreen).save(&buffer, "PNG");
  }
  // 12 * 1024 * 1024 zero bytes, put after the picture's end, where a reader of the header has no
  // need to go.
  const qint64 pad = 12 << 20;
  const struct {
    const char* what;
    QByteArray bytes;
    QSizeF size;
  } cases[] = {
      {"a PNG with 12 MB after it", png + QByteArray(pad, '\0'), {800, 600}},
      {"a JPEG with 12 MB after it", jpeg + QByteArray(pad, '\0'), {640, 480}},
      {"a JPEG whose header runs 200 KB",
       withComments(jpeg, 200'000) + QByteArray(pad, '\0'),
       {640, 480}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = hc::test::home() + "/large.pic";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    f.close();
    ChatMessageBody body = ofType(ChatMessageBody::Image);
    body.localPath = path;
    // Only building the model lies between the two counts, so their difference is what learning
    // the size cost.
    const qint64 before = bytesRead();
    auto pic = model("big", false, body);
    const qint64 read = bytesRead() - before;
    EXPECT_EQ(pic->imageSize, c.size);
    // One megabyte leaves room for the 200 KB header and read buffers, yet is far below the 12 MB
    // of a full read.
    EXPECT_LT(read, 1 << 20);
  }
}

// A row's picture is read from its file by the picture decoder, off the main thread,
// scaled to its bubble: the model reads only the file's header (for the bubble's size),
// the row shows nothing until the picture comes, then keeps it in the model; a file that
// is no picture shows the fail picture.
TEST(ChatScreenKit, ARowsPictureIsReadOffTheMainThreadAtTheBubblesSize) {
  const QString photo = hc::test::home() + "/photo.png";
  // 1600 by 1200 fitted into the 120-point box is scaled by 0.075 to 120 by 90, times the screen's
  // pixel ratio.
  ASSERT_TRUE(chatScreenKitPicture(1600, 1200, Qt::darkGreen).save(photo));
  const QString broken = hc::test::home() + "/broken.png";
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<html>not a picture</html>");
  f.close();
  // One message names its file as the thumbnail and the other as the picture itself, so both paths
  // are covered.
  ChatMessageBody withPhoto = ofType(ChatMessageBody::Image);
  withPhoto.thumbnailLocalPath = photo;
  ChatMessageBody withBroken = ofType(ChatMessageBody::Image);
  withBroken.localPath = broken;
  auto pic = model("p1", false, withPhoto);
  auto bad = model("p2", false, withBroken);
  EXPECT_EQ(pic->imageSize, QSizeF(1600, 1200));
  EXPECT_TRUE(pic->thumbnailImage.isNull());

  Chat chat("375x667");
  // Must be in place before the table loads its rows, or the reads could finish before the empty
  // bubble is seen.
  hc::test::HeldPictureReads held;
  chat.list->dataArray = {ChatRow::messageRow(pic), ChatRow::messageRow(bad)};
  chat.list->tableView()->reloadData();
  ChatMessageCell* cell = chat.cell(0);
  ASSERT_TRUE(cell);
  auto* bubble = cell->findChild<ImageView*>("chatBubbleImage");
  ASSERT_TRUE(bubble);
  // Waits until a read has begun, so the empty bubble below means a picture still on its way and
  // not one never asked for.
  ASSERT_TRUE(held.waitStarted(1));
  EXPECT_TRUE(bubble->image().isNull());
  held.release();
  ASSERT_TRUE(hc::test::waitUntil([&] { return !bubble->image().isNull(); }));
  // The bubble's box is 120 points; the picture keeps its shape.
  EXPECT_EQ(pic->thumbnailImage.size(), QSize(120, 90) * bubble->devicePixelRatioF());
  // The counts are compared only once no read is running, as a late one would change them between
  // the two calls.
  ASSERT_TRUE(hc::test::waitUntil([] { return PictureDecoder::shared().inFlight() == 0; }));
  EXPECT_FALSE(held.anyOnMain());
  EXPECT_EQ(held.sources(), QStringList(held.started(), "chat"));
  ChatMessageCell* badCell = chat.cell(1);
  auto* badBubble = badCell->findChild<ImageView*>("chatBubbleImage");
  // The fail picture is known by its name, which the model helper set as failImageName.
  ASSERT_TRUE(hc::test::waitUntil([&] { return badBubble->image().name() == "userpic_default"; }));
}

TEST(ChatScreenKit, AShortTextShowsWholeInItsBubble) {
  // Texts whose width lies near a whole number of points, the way a contact writes them.
  const QStringList texts = {
      QStringLiteral("Welcome back"), QStringLiteral("Hello store"), QStringLiteral("Still here"),
      QStringLiteral("OK"),           QStringLiteral("您好"),        QStringLiteral("Thanks, see you"),
      QStringLiteral("Is the remote in stock?"),
      QStringLiteral("A longer message that runs over more than one line of the bubble")};
  for (const char* profile : {"375x667", "320x568"}) {
    Chat chat{QString::fromLatin1(profile)};
    for (int i = 0; i < texts.size(); ++i) {
      for (bool sender : {false, true}) {
        // Each text comes both received and sent, 16 rows for each screen size, as the two kinds
        // of bubble are laid out apart. The id, such as "3-1", gives the text's index and the
        // side.
        chat.list->dataArray << ChatRow::messageRow(
            model(QStringLiteral("%1-%2").arg(i).arg(sender), sender, text(texts[i])));
      }
    }
    chat.list->tableView()->reloadData();
    drv::processEvents();
    for (int row = 0; row < chat.list->dataArray.size(); ++row) {
      ChatMessageCell* cell = chat.cell(row);
      ASSERT_NE(cell, nullptr) << row;
      // A label even a fraction narrower than its text wraps the last word, and heightForWidth
      // then asks for one line more than the bubble gave it.
      Label* label = cell->bubbleView()->textLabel;
      ASSERT_NE(label, nullptr) << row;
      // What the label draws at its width must fit its height: no line cut off.
      EXPECT_LE(label->heightForWidth(label->width()), label->height())
          << profile << " row " << row << " \"" << label->text().toStdString() << "\" in "
          << label->width() << " points";
    }
  }
}
