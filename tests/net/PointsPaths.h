#pragma once
// The points service's paths, as the tests of the points requests and handler ask the
// web-services fake about them.

#include <QString>

namespace pointspaths {
inline const QString kNumber = "/v1/point/number";
inline const QString kDetail = "/v1/point/detail";
inline const QString kReport = "/v1/point/actionrpt";
inline const QString kSignIn = "/v1/action/signin";
inline const QString kSignInStatus = "/v1/action/signinstatus";
inline const QString kRank = "/v1/signin-rank/accum";
inline const QString kLuckDraw = "/v1/luckdraw/installapp";
inline const QString kIsShow = "/v1/luckdraw/isshow";
}  // namespace pointspaths
