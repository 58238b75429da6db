// The ad list as it arrives and as it is kept: the server's reply (read within its
// limit) and the pass's reading of its "oplist" with the choice of the launch ads kept,
// a banner cache file as it reads back, and a stored launch-ad archive. Nothing read
// passes the item limit, a reply over the byte limit is never usable, the launch ads
// kept are the reply's first ones up to their limit (every other one counted as left
// out), an archive that decodes archives again to the same model, and its picture
// decodes no larger than the area it is decoded for.
//
// Input: one byte of kind (0 reply, 1 cache file, 2 launch archive), two bytes of limit,
// then the bytes.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "HMAdHandler.h"
#include "HMHttpAd.h"
#include "HMLaunchModel.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const std::uint8_t kind = in.byte() % 3;
  const int limit = in.word();
  const QByteArray bytes = in.rest();

  if (kind == 0) {
    const HMHttpAd::Answer answer = HMHttpAd::readAnswer(200, hc::fuzz::answerText(bytes), limit);
    if (answer.flag == 0 && bytes.size() > limit) __builtin_trap();
    const QJsonArray oplist = answer.parameters.value(QStringLiteral("oplist")).toArray();
    const int maxItems = limit % 64;
    const int maxLaunchAds = (limit >> 8) % 8;
    const double height = limit % 2 ? 480 : 667;
    const HMAdHandler::Pass pass = HMAdHandler::distribute(oplist, height, maxItems, maxLaunchAds);
    const qsizetype read = pass.launch.size() + pass.launchLeftOut + pass.web.size() +
                           pass.service.size() + pass.roq.size() + pass.captions.size() +
                           pass.redPackets.size();
    if (read > maxItems || pass.banners.size() > pass.service.size() + pass.roq.size()) {
      __builtin_trap();
    }
    for (const HMBannerObj& record : pass.banners) record.bannerItem();
    // The kept launch ads: at most the limit, the first ones of every launch ad read.
    const HMAdHandler::Pass all = HMAdHandler::distribute(oplist, height, maxItems, maxItems);
    if (pass.launch.size() > maxLaunchAds || all.launchLeftOut != 0 ||
        pass.launch.size() + pass.launchLeftOut != all.launch.size()) {
      __builtin_trap();
    }
    for (qsizetype i = 0; i < pass.launch.size(); ++i) {
      const HMLaunchModel& kept = pass.launch.at(i);
      const HMLaunchModel& offered = all.launch.at(i);
      if (kept.imageURL != offered.imageURL || kept.startTime != offered.startTime ||
          kept.endTime != offered.endTime || kept.action != offered.action ||
          kept.weight != offered.weight || kept.actionArgs != offered.actionArgs) {
        __builtin_trap();
      }
    }
  } else if (kind == 1) {
    const QList<HMBannerObj> records =
        HMAdHandler::recordsFromCacheText(hc::fuzz::answerText(bytes), double(limit) * 100000);
    if (records.size() > HMAdHandler::maxItems()) __builtin_trap();
    for (const HMBannerObj& record : records) {
      if (record.type != 2 && record.type != 3) __builtin_trap();
      record.bannerItem();
    }
  } else {
    const std::optional<HMLaunchModel> model = HMLaunchModel::unarchive(bytes);
    if (model) {
      const std::optional<HMLaunchModel> again = HMLaunchModel::unarchive(model->archivedData());
      if (!again || again->startTime != model->startTime || again->endTime != model->endTime ||
          again->action != model->action || again->clickable != model->clickable ||
          again->weight != model->weight || again->actionArgs != model->actionArgs ||
          again->imageURL != model->imageURL || again->imageData != model->imageData) {
        __builtin_trap();
      }
      HMLaunchModel shown = *model;
      const QSize area(1 + limit % 97, 1 + (limit >> 7) % 131);
      if (shown.decodePictureWithin(area) &&
          (shown.image.width() > area.width() || shown.image.height() > area.height())) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
