#pragma once
// What reading one TV datagram may take: its size, the length of the JSON and record
// texts parsed from it, and how much its packed values may inflate to, one by one and
// together. The defaults are the shipped settings ("tv.maxDatagramBytes",
// "tv.maxJsonBytes", "tv.maxRecordBytes", "tv.maxInflatedValueBytes",
// "tv.maxInflatedDatagramBytes").

#include <QtGlobal>

struct ZEVLinkLimits {
  qsizetype maxDatagramBytes = 32 * 1024;
  qsizetype maxJsonBytes = 32 * 1024;
  qsizetype maxRecordBytes = 64 * 1024;
  qsizetype maxInflatedValueBytes = 64 * 1024;
  qsizetype maxInflatedDatagramBytes = 256 * 1024;

  // The limits in the settings, each falling back to the default above.
  static ZEVLinkLimits fromSettings();
};

// What parsing one datagram may still inflate: each packed value at most the per-value
// limit, all of them together at most the per-datagram one.
class ZEVParseBudget {
 public:
  explicit ZEVParseBudget(const ZEVLinkLimits& limits = ZEVLinkLimits())
      : limits_(limits), inflateLeft_(qMax<qsizetype>(limits.maxInflatedDatagramBytes, 0)) {}

  const ZEVLinkLimits& limits() const { return limits_; }
  // The most the next packed value may inflate to.
  qsizetype nextInflateLimit() const {
    return qMax<qsizetype>(qMin(limits_.maxInflatedValueBytes, inflateLeft_), 0);
  }
  void spendInflated(qsizetype bytes) { inflateLeft_ = qMax<qsizetype>(inflateLeft_ - bytes, 0); }

 private:
  ZEVLinkLimits limits_;
  qsizetype inflateLeft_;
};
