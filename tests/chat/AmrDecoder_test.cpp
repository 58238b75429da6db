// Received voice messages: AMR-NB files to WAV, and damaged files refused.

#include "platform/media/AmrDecoder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>
#include <cmath>

#include "ChatTestSupport.h"
#include "TestSupport.h"

using hc::test::toneAmr;
using platform::media::AmrDecoder;

namespace {

// Decodes a generated AMR tone twice, once in memory and once from file to file, and holds the two
// results against each other byte by byte. A second test alters a good recording in several ways
// and expects no result and an error text for each. Both tests build their input with toneAmr.
TEST(AmrDecoder, DecodesEachFrameTo160SamplesInAWavFile) {
  const QByteArray amr = toneAmr(50);
  int frames = 0;
  QString error;
  const auto pcm = AmrDecoder::decodeToPcm(amr, &error, &frames);
  ASSERT_TRUE(pcm) << error.toStdString();
  EXPECT_EQ(frames, 50);
  EXPECT_EQ(pcm->size(), 50 * 160 * 2);
  // The tone comes through: the second half of the decoded signal is loud.
  double energy = 0;
  // Samples 4000 to 7999 are measured, two bytes each; their root mean square must pass 1000,
  // which silence of the right length would not.
  for (int i = 25 * 160; i < 50 * 160; ++i) {
    const double v = qFromLittleEndian<qint16>(pcm->constData() + 2 * i);
    energy += v * v;
  }
  EXPECT_GT(std::sqrt(energy / (25 * 160)), 1000);

  const QString amrPath = hc::test::home() + QStringLiteral("/voice.amr");
  const QString wavPath = hc::test::home() + QStringLiteral("/voice.wav");
  QFile f(amrPath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(amr);
  // Closing flushes the buffered bytes, so convertFile finds the whole recording on disk.
  f.close();
  ASSERT_TRUE(AmrDecoder::convertFile(amrPath, wavPath, &error)) << error.toStdString();
  QFile w(wavPath);
  ASSERT_TRUE(w.open(QIODevice::ReadOnly));
  const QByteArray wav = w.readAll();
  ASSERT_EQ(wav.size(), 44 + pcm->size());
  EXPECT_TRUE(wav.startsWith("RIFF"));
  EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
  EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 8000u);  // sample rate
  EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 34), 16);     // bits
  EXPECT_EQ(wav.mid(44), *pcm);
}

TEST(AmrDecoder, RefusesDamagedFiles) {
  const QByteArray good = toneAmr(3);
  QByteArray reservedType = good;
  // Byte 6 is the first frame's header, right after the six-byte magic; the frame type sits in its
  // bits 3 to 6.
  reservedType[6] = static_cast<char>(12 << 3);
  QByteArray tooLong("#!AMR\n");
  // A no-data frame is its header byte alone, so kMaxFrames + 1 bytes make one frame too many.
  tooLong.append(
      QByteArray(AmrDecoder::kMaxFrames + 1, static_cast<char>(15 << 3 | 4)));  // no-data frames
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"no magic", good.mid(6)},
      {"magic only", QByteArray("#!AMR\n")},
      {"cut inside a frame", good.left(good.size() - 3)},
      {"reserved frame type", reservedType},
      {"too many frames", tooLong},
      {"a wideband file", QByteArray("#!AMR-WB\n") + good.mid(6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString error;
    EXPECT_FALSE(AmrDecoder::decodeToWav(c.bytes, &error));
    EXPECT_FALSE(error.isEmpty());
  }
  QString error;
  EXPECT_FALSE(AmrDecoder::convertFile(hc::test::home() + QStringLiteral("/missing.amr"),
                                       hc::test::home() + QStringLiteral("/out.wav"), &error));
}

}  // namespace
