/*
 * Counts the phone's photos, videos and music and hands each total to the caller's block. The
 * photo and video scans run on a background queue and post their running totals to the main
 * thread, while the music count is taken and delivered on the calling thread.
 */
#include "HMLocalMediaHandler.h"

#include <memory>

#include "platform/core/Dispatch.h"
#include "platform/media/DeviceMediaLibrary.h"
#include "platform/media/PhotoLibrary.h"

namespace core = platform::core;
namespace media = platform::media;

void HMLocalMediaHandler::scanLocalAlbumNumber(CountBlock block) {
  core::dispatchGlobal(core::QueuePriority::Background, [block] {
    auto& library = media::PhotoLibrary::shared();
    if (!library.accessAllowed()) return;
    int count = 0;
    for (const auto& album : library.albums()) {
      const int n = library.numberOfAssets(album);
      for (int i = 0; i < n; ++i) {
        ++count;
        // The total is captured by value, so each posted call carries its own number even though
        // the loop has moved on.
        core::dispatchMain([block, count] { block(QString::number(count)); });
      }
    }
  });
}

void HMLocalMediaHandler::scanLocalVideoNumber(CountBlock block) {
  core::dispatchGlobal(core::QueuePriority::Background, [block] {
    int count = media::DeviceMediaLibrary::shared().count(media::DeviceMediaLibrary::AnyVideo);
    auto& library = media::PhotoLibrary::shared();
    if (library.accessAllowed()) {
      for (const auto& album : library.allAlbums()) {
        const int n = int(library.assets(album, media::AssetKind::Video).size());
        for (int i = 0; i < n; ++i) {
          ++count;
          core::dispatchMain([block, count] { block(QString::number(count)); });
        }
      }
    }
    // With 3 library movies and no album videos the loop posts nothing, so this call alone
    // delivers "3".
    core::dispatchMain([block, count] { block(QString::number(count)); });
  });
}

void HMLocalMediaHandler::scanLocalMusicNumber(CountBlock block) {
  block(QString::number(
      media::DeviceMediaLibrary::shared().count(media::DeviceMediaLibrary::AnyAudio)));
}
