#pragma once
// What every fuzz target needs before its first input: a Qt application object, an app
// home of its own in a temporary folder, the test settings (every address on loopback)
// and an application context on a virtual clock, so nothing a parser starts ever fires
// on its own. Call hc::fuzz::initialize from LLVMFuzzerInitialize.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace hc::fuzz {

// `makeApp` makes the application object where a target needs more than the core one
// (widgets need a QApplication); the default is a QCoreApplication.
void initialize(int* argc, char*** argv,
                const std::function<QCoreApplication*(int& argc, char** argv)>& makeApp = {});

// Builds a fresh application context (every service anew) for targets whose inputs
// change process-wide state, so an input behaves the same whatever ran before it.
void renewContext();

// Runs what was posted to the main thread.
void processEvents();

// An answer body as the request base hands it to an answer hook: its UTF-8 text, null
// when it is not valid UTF-8.
QString answerText(const QByteArray& body);

// Takes the fuzz input from the front: a few bytes of choices, then the payload.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : data_(reinterpret_cast<const char*>(data)), size_(size) {}

  // The next byte, 0 once the input is used up.
  std::uint8_t byte() {
    if (pos_ >= size_) return 0;
    return static_cast<std::uint8_t>(data_[pos_++]);
  }
  // The next two bytes as a number (big-endian).
  std::uint16_t word() {
    const std::uint16_t high = byte();
    return static_cast<std::uint16_t>((high << 8) | byte());
  }
  // The next `n` bytes (fewer at the end).
  QByteArray take(std::size_t n) {
    const std::size_t k = n < size_ - pos_ ? n : size_ - pos_;
    const QByteArray out(data_ + pos_, static_cast<qsizetype>(k));
    pos_ += k;
    return out;
  }
  bool atEnd() const { return pos_ >= size_; }
  // Everything not taken yet.
  QByteArray rest() {
    const QByteArray out(data_ + pos_, static_cast<qsizetype>(size_ - pos_));
    pos_ = size_;
    return out;
  }

 private:
  const char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace hc::fuzz
