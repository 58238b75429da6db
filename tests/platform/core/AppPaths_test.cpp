// The app home is the user's alone: the folders made in it, the files made or written
// through the paths helpers, and a home an earlier version left readable.

#include "platform/core/AppPaths.h"

#include <gtest/gtest.h>

#include <QFile>

#include "FileModes.h"
#include "TestSupport.h"

namespace paths = platform::core::paths;
using hc::test::notPrivate;
using hc::test::permissionsOf;

namespace {

const QFile::Permissions kOpenFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                       QFile::ExeOther;
const QFile::Permissions kOpenFile =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

}  // namespace

TEST(AppPaths, ANewHomeAndWhatIsMadeInItAreTheUsersAlone) {
  hc::test::UsualUmask usual;
  const QString outer = hc::test::home() + "/data";
  qputenv("HC_HOME", QFile::encodeName(outer + "/HomeCompanion"));
  for (const QString& folder : {paths::documents(), paths::caches(), paths::preferences(),
                                paths::tmp(), paths::ensureDir(paths::library() + "/chat/a/b")}) {
    EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
  }
  const QString database = paths::documents() + "/device_list.db";
  ASSERT_TRUE(paths::makePrivateFile(database));
  EXPECT_EQ(QFileInfo(database).size(), 0);
  ASSERT_TRUE(paths::writePrivateFile(paths::library() + "/chat/a/attachments/p1", "picture"));
  EXPECT_EQ(QFileInfo(paths::library() + "/chat/a/attachments/p1").size(), 7);
  // The folders from the one holding the home down, and every file.
  EXPECT_EQ(notPrivate(outer).join(", ").toStdString(), "");
}

TEST(AppPaths, WhatAnEarlierVersionLeftReadableIsTightenedWhenUsed) {
  hc::test::UsualUmask usual;
  const QString home = hc::test::home() + "/earlier";
  ASSERT_TRUE(QDir().mkpath(home + "/Documents"));
  for (const QString& folder : {home, home + "/Documents"}) {
    ASSERT_TRUE(QFile::setPermissions(folder, kOpenFolder));
  }
  const QString database = home + "/Documents/device_list.db";
  const QString picture = home + "/Documents/p1";
  for (const QString& file : {database, picture}) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept");
    f.close();
    ASSERT_TRUE(f.setPermissions(kOpenFile));
  }
  qputenv("HC_HOME", QFile::encodeName(home));

  // The home shuts everything in it away from others.
  EXPECT_EQ(paths::documents(), home + "/Documents");
  EXPECT_EQ(permissionsOf(home), 0700);
  ASSERT_TRUE(paths::makePrivateFile(database));
  EXPECT_EQ(permissionsOf(database), 0600);
  ASSERT_TRUE(paths::writePrivateFile(picture, "again"));
  EXPECT_EQ(permissionsOf(picture), 0600);
  // What is in them stays.
  QFile f(database);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "kept");
  // A file that cannot be made is a failure.
  EXPECT_FALSE(paths::makePrivateFile(home + "/Documents"));
}
