// The image picker's album page over a folder as users keep pictures: loose pictures
// beside folders of them. It lists them album by album as the photo library reads its
// own; with no picture anywhere it says where pictures come from instead of a blank page.
// Screenshots at 375×667 and 320×568.

#include "platform/ui/ImagePicker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "UiTestSupport.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Settings.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/TableView.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

void writePicture(const QString& path, QColor colour) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage image(120, 80, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(path));
}

// The picker presented over a plain page of a shown window; `picked` gets its answer.
struct PickerStage {
  explicit PickerStage(const QString& profile) : window(hc::test::shownWindow(profile)) {
    auto* home = new ViewController;
    nav = new NavigationController(home);
    window->setRootViewController(nav);
    drv::processEvents();
    ImagePicker::shared().present(home, ImagePicker::SourceType::PhotoLibrary, "Photos",
                                  [this](const std::optional<PickedMedia>& m) { picked = m; });
    drv::advance(1000);
  }
  std::unique_ptr<Window> window;
  NavigationController* nav = nullptr;
  std::optional<PickedMedia> picked;
};

const QStringList kPickerProfiles{"375x667", "320x568"};

}  // namespace

TEST(ImagePickerAlbums, TheFoldersOfTheAlbumAreListedUnderTheirNamesAndTheirPicturesPicked) {
  QTemporaryDir dir;
  const QString album = dir.filePath("Pictures");
  writePicture(album + "/loose.png", Qt::darkGreen);
  writePicture(album + "/Trip/beach.jpg", QColor(40, 170, 200));
  writePicture(album + "/Trip/dunes.png", QColor(220, 180, 90));
  writePicture(album + "/Trip/Day 2/deeper.png", Qt::gray);  // two folders down: not listed
  QDir(album).mkpath("Empty");                                 // no pictures: no album
  writePicture(dir.filePath("Elsewhere/outside.png"), Qt::red);
  QFile::link(dir.filePath("Elsewhere"), album + "/Linked");  // a link leads out: left out
  QFile::link(dir.filePath("Elsewhere/outside.png"), album + "/link.png");
  platform::core::Settings::shared().override("imagePicker.albumFolder", album);

  // The photo library reads a root the same way: the folder's own photos, then its folders.
  QStringList names;
  for (const auto& a : platform::media::PhotoLibrary::albumsIn(album))
    names << QString("%1 %2").arg(a.name).arg(a.count);
  EXPECT_EQ(names, (QStringList{"Pictures 1", "Trip 2"}));

  for (const QString& profile : kPickerProfiles) {
    SCOPED_TRACE(profile.toStdString());
    PickerStage stage(profile);
    auto* table = drv::find<TableView>("imagePickerTable");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    EXPECT_TRUE(drv::find("Trip"));
    for (const char* absent : {"deeper.png", "outside.png", "link.png", "Empty", "Linked"})
      EXPECT_FALSE(drv::find(absent)) << absent;
    EXPECT_FALSE(drv::find("imagePickerEmpty"));
    drv::screenshot("image_picker_albums_" + profile, stage.window.get());
    ASSERT_TRUE(drv::tap("dunes.png"));
    drv::advance(1000);
    ASSERT_TRUE(stage.picked);
    EXPECT_EQ(stage.picked->originalImage.pixelColor(0, 0), QColor(220, 180, 90));
  }
}

TEST(ImagePickerAlbums, AnAlbumWithoutPicturesSaysWhereTheyComeFrom) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("Trip");  // folders, but no picture in any
  platform::core::Settings::shared().override("imagePicker.albumFolder", dir.path());
  struct Case {
    QString language;
    QString says;
  };
  const std::vector<Case> cases{{"en-US", "Pictures come from the folder"},
                                {"zh-Hans-CN", "图片来自文件夹"}};
  for (const QString& profile : kPickerProfiles) {
    for (const Case& c : cases) {
      SCOPED_TRACE((profile + " " + c.language).toStdString());
      platform::core::DeviceInfo::shared().setPreferredLanguages({c.language});
      PickerStage stage(profile);
      auto* line = drv::find<Label>("imagePickerEmpty");
      ASSERT_TRUE(line);
      EXPECT_TRUE(line->isVisible());
      EXPECT_TRUE(line->text().contains(c.says));
      EXPECT_TRUE(line->text().contains(QDir::toNativeSeparators(dir.path())));
      EXPECT_TRUE(line->text().contains("imagePicker.albumFolder"));
      drv::screenshot(QString("image_picker_empty_%1_%2").arg(c.language.left(2), profile),
                      stage.window.get());
    }
  }
}
