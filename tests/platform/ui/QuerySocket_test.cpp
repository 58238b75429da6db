#include "platform/ui/QuerySocket.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

#include "UiTestSupport.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ScreenProbe.h"
#include "platform/ui/TextInput.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

// What the whole-app tests' socket says about fields: what a person sees in them, so a
// field that hides what is typed never hands its text out, by name, by text or in the
// list of names.
TEST(QuerySocket, FieldsThatHideWhatIsTypedAreReportedMasked) {
  const QString typed = QStringLiteral("pa55wörd");
  const QString mask(typed.size(), QChar(kMaskCharacter));
  const struct {
    const char* name;
    QLineEdit::EchoMode mode;
    QString shown;
  } cases[] = {
      {"plainField", QLineEdit::Normal, typed},
      {"passwordField", QLineEdit::Password, mask},
      {"echoOnEditField", QLineEdit::PasswordEchoOnEdit, mask},
      {"noEchoField", QLineEdit::NoEcho, QString()},
  };
  auto* root = new QWidget;
  int y = 40;
  for (const auto& c : cases) {
    auto* field = new TextField(root);
    field->setObjectName(c.name);
    field->setEchoMode(c.mode);
    field->setGeometry(10, y, 300, 36);
    y += 50;
  }
  Window& window = Window::shared();
  window.setRootWidget(root);
  window.show();
  drv::processEvents();
  for (const auto& c : cases) {
    auto* field = root->findChild<TextField*>(c.name);
    drv::type(field, typed);  // the echo-on-edit field shows the text while it has the keys
    ASSERT_EQ(field->text(), typed) << c.name;
    const QJsonObject found = QuerySocket::answer({{"op", "find"}, {"key", c.name}});
    ASSERT_TRUE(found.value("found").toBool()) << c.name;
    EXPECT_EQ(found.value("text").toString().toStdString(), c.shown.toStdString()) << c.name;
    EXPECT_EQ(drv::visibleText(field).toStdString(), c.shown.toStdString()) << c.name;
  }

  // The typed text finds the plain field alone, and only that field's entry carries it.
  const QJsonObject byText = QuerySocket::answer({{"op", "find"}, {"key", typed}});
  EXPECT_EQ(byText.value("name").toString().toStdString(), "plainField");
  EXPECT_EQ(byText.value("matches").toInt(), 1);
  const QJsonArray names = QuerySocket::answer({{"op", "names"}}).value("names").toArray();
  int carrying = 0;
  for (const QJsonValue& entry : names) {
    const QByteArray line = QJsonDocument(entry.toObject()).toJson(QJsonDocument::Compact);
    if (line.contains(typed.toUtf8())) {
      ++carrying;
      EXPECT_EQ(entry.toObject().value("name").toString().toStdString(), "plainField");
    }
  }
  EXPECT_EQ(carrying, 1);
}

// A view that a slide or a turn is still to move, one waiting out its delay too, is
// reported moving (a click aimed at where it shows now would land elsewhere); a fade
// moves nothing.
TEST(QuerySocket, AViewStillToMoveIsReportedMoving) {
  auto* root = new QWidget;
  auto* screen = new QWidget(root);
  screen->setGeometry(0, 0, 375, 667);
  auto* key = new QWidget(screen);
  key->setObjectName("key");
  key->setGeometry(150, 600, 75, 50);
  Window& window = Window::shared();
  window.setRootWidget(root);
  window.show();
  drv::processEvents();
  const auto found = [] { return QuerySocket::answer({{"op", "find"}, {"key", "key"}}); };
  const auto top = [&] { return found().value("rect").toArray().at(1).toInt(); };
  EXPECT_FALSE(found().value("moving").toBool());
  const int before = top();

  // The screen turns upside down after a delay, as the voice screen does.
  ViewTarget turn;
  turn.rotation = M_PI;
  Animator::animate(screen, turn, {300, 500, Curve::EaseInOut});
  EXPECT_TRUE(found().value("moving").toBool()) << "waiting out its delay";
  EXPECT_EQ(top(), before);
  drv::advance(600);
  EXPECT_TRUE(found().value("moving").toBool()) << "turning";
  drv::advance(300);
  EXPECT_FALSE(found().value("moving").toBool());
  EXPECT_LT(top(), before - 500) << "the key shows near the top now";

  ViewTarget fade;
  fade.alpha = 0.5;
  Animator::animate(key, fade);
  EXPECT_FALSE(found().value("moving").toBool());
  ViewTarget slide;
  slide.frame = key->geometry().translated(0, -100);
  Animator::animate(key, slide);
  EXPECT_TRUE(found().value("moving").toBool());
}
