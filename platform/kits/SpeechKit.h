#pragma once
// The speech-recognition kit: one shared recogniser that listens, cuts what it hears
// into text pieces with a confidence each, and calls its delegate back on the kit's own
// thread (never the main thread): speech began, speech ended, results (pieces and
// whether they are the utterance's last), cancel, error (code and description) and
// volume. Listening runs from a successful start until the last results, an error or a
// cancel; `stopListening` ends recording and the last results (or an error) follow.
//
// The kit is a context service. The recogniser in force is made by the factory a test
// or the app installs (`setRecognizerFactory`), else by the scripted implementation,
// which hears what was queued for it (`ScriptedSpeechRecognizer::queueUtterance`).
// The desktop app installs the text-entry recogniser: the user types what they would
// have said.
//
// Growing the interface: parameters are free key/value texts (unknown keys are kept and
// answered back), so a recogniser may honour new ones (language, accent, time-outs)
// without a change here; results carry pieces, not one joined text, so partial and
// final results travel the same road.

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <atomic>
#include <mutex>
#include <optional>

#include "platform/core/Dispatch.h"
#include "platform/core/WeakDelegate.h"

namespace platform::kits {

// One recognised text piece and the kit's confidence in it, 0 to 100.
struct SpeechPiece {
  QString text;
  int confidence = 0;
  bool operator==(const SpeechPiece&) const = default;
};

// Parameter keys and the values the app sets.
inline const QString kSpeechParamDomain = QStringLiteral("domain");            // "iat": dictation
inline const QString kSpeechParamResultType = QStringLiteral("result_type");   // "plain": plain text
inline const QString kSpeechParamLanguage = QStringLiteral("language");        // e.g. "zh_cn"

// Error codes of the kit (beside the codes a real service reports).
enum SpeechError : int {
  kSpeechNoError = 0,       // the end of listening, not a failure
  kSpeechNoMatch = 10118,   // nothing was said
  kSpeechNetwork = 20001,   // the service cannot be reached
};

class SpeechRecognizerDelegate {
 public:
  virtual ~SpeechRecognizerDelegate() = default;
  virtual void onBeginOfSpeech() {}
  virtual void onEndOfSpeech() {}
  // The pieces heard since the previous results, in order; `isLast` ends the utterance.
  virtual void onResults(const QList<SpeechPiece>& pieces, bool isLast) {}
  virtual void onCancel() {}
  virtual void onError(int code, const QString& description) {}
  virtual void onVolumeChanged(int volume) {}
};

class SpeechRecognizer {
 public:
  SpeechRecognizer();
  virtual ~SpeechRecognizer();

  // Callbacks go to the delegate last set (held weakly: a QObject or a shared_ptr).
  void setDelegate(SpeechRecognizerDelegate* d) { delegate_->set(d); }
  void setDelegate(const std::shared_ptr<SpeechRecognizerDelegate>& d) { delegate_->set(d); }
  // Keeps `value` under `key` (applied at the next start); an empty value removes it.
  bool setParameter(const QString& value, const QString& key);
  QString parameterForKey(const QString& key) const;
  QMap<QString, QString> parameters() const;

  // From the start of listening until its end (last results, error or cancel).
  virtual bool isListening() const = 0;
  // Starts recording; answers whether it started. Callbacks follow.
  virtual bool startListening() = 0;
  // Ends recording; the last results or an error follow. Nothing while not listening.
  virtual void stopListening() = 0;
  // Drops the utterance; onCancel follows. Nothing while not listening.
  virtual void cancel() = 0;

 protected:
  // Deliveries on the kit's own queue (a serial queue of this recogniser), in order.
  void deliverBegin();
  void deliverEnd();
  void deliverResults(const QList<SpeechPiece>& pieces, bool isLast);
  void deliverCancel();
  void deliverError(int code, const QString& description);
  void deliverVolume(int volume);
  void deliver(std::function<void(SpeechRecognizerDelegate&)> call);
  // Waits until every delivery made so far has been handed to the delegate.
  void flushDeliveries();

 private:
  using Delegate = core::WeakDelegate<SpeechRecognizerDelegate>;
  std::shared_ptr<Delegate> delegate_ = std::make_shared<Delegate>();
  core::QueuePtr queue_;
  mutable std::mutex mutex_;
  QMap<QString, QString> parameters_;
};

// The recogniser of tests and of the app without a speech service: it hears what was
// queued for it. Each start takes the next script: an utterance answers, on stop, the
// end of speech, one result per piece (the last with isLast), an error answers the end
// of speech and the error, and with nothing queued a stop answers an empty last result.
class ScriptedSpeechRecognizer : public SpeechRecognizer {
 public:
  struct Script {
    QList<SpeechPiece> pieces;
    bool isError = false;
    int errorCode = kSpeechNoError;  // an error of code 0 ends listening without text
    QString errorText;
  };

  void queueUtterance(const QList<SpeechPiece>& pieces);
  // "words" heard with confidence 100, as one piece.
  void queueText(const QString& words) { queueUtterance({SpeechPiece{words, 100}}); }
  void queueError(int code, const QString& description);
  // The next start answers false (recording could not start).
  void setFailNextStart(bool fail) { failNextStart_ = fail; }
  int pendingScripts() const;

  bool isListening() const override;
  bool startListening() override;
  void stopListening() override;
  void cancel() override;

  int startCount() const { return starts_; }
  int stopCount() const { return stops_; }
  // The clock's elapsed time (ms) at the last stopListening, 0 before the first.
  qint64 lastStopAtMs() const { return lastStopAt_; }

  // Test hooks: deliver a callback as the kit would, then wait until it was handed over
  // (the delegate's own hop to the main queue still needs the event loop).
  void emitResults(const QList<SpeechPiece>& pieces, bool isLast);
  void emitError(int code, const QString& description);
  void emitCancel();
  void flush() { flushDeliveries(); }

 private:
  mutable std::mutex scriptMutex_;
  QList<Script> scripts_;
  std::optional<Script> current_;
  std::atomic<bool> listening_{false};
  bool failNextStart_ = false;
  int starts_ = 0;
  int stops_ = 0;
  qint64 lastStopAt_ = 0;
};

// The desktop recogniser: at the start of listening it asks the user for the words
// through the asker the app installs (a text field on screen); the words typed become
// one piece of confidence 100, delivered as the utterance's last result as soon as the
// asker answers, whether listening was stopped by then or not (a stop only waits for
// the answer). A screen that leaves listening on until text comes (the TV's voice
// overlay) thus gets what was typed. An empty answer or a refused asker (nothing typed)
// gives an empty last result; a dismissed asker cancels. Listening cancelled while the
// entry is open (the screen that listened went) takes the entry away through `withdraw`:
// no entry stays on the screen that nothing hears.
class TextEntrySpeechRecognizer : public SpeechRecognizer {
 public:
  // Called on the main thread with a completion that takes the words, or nullopt when
  // the user dismissed the entry.
  using Asker = std::function<void(std::function<void(std::optional<QString>)> done)>;
  // Called on the main thread to take away the entry the asker last put up.
  using Withdraw = std::function<void()>;
  explicit TextEntrySpeechRecognizer(Asker asker, Withdraw withdraw = {});

  bool isListening() const override { return listening_; }
  bool startListening() override;
  void stopListening() override;
  void cancel() override;

 private:
  void finishIfReady();
  Asker asker_;
  Withdraw withdraw_;
  bool entryOpen_ = false;  // asked and not answered (main thread)
  std::atomic<bool> listening_{false};
  std::optional<std::optional<QString>> answer_;
  int session_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // callbacks check it
};

class SpeechKit {
 public:
  static SpeechKit& shared();

  // Initialises the kit with "appid=<the app's id at the speech service>"; answers false
  // (and stays uninitialised) for a text without an app id.
  bool createUtility(const QString& configuration);
  bool isInitialized() const { return !appId_.isEmpty(); }
  QString appId() const { return appId_; }

  // The kit's shared recogniser: the same object until the factory changes.
  SpeechRecognizer& sharedRecognizer();
  // The shared recogniser when it is the scripted one (tests), else null.
  ScriptedSpeechRecognizer* scripted();

  using Factory = std::function<std::unique_ptr<SpeechRecognizer>()>;
  // Makes the next sharedRecognizer() come from `factory` (empty: the scripted one).
  void setRecognizerFactory(Factory factory);

  // Asks for the microphone; `answer` runs later on the main queue with the decision.
  // A desktop has no such prompt: granted unless `setRecordPermission` said otherwise.
  void requestRecordPermission(std::function<void(bool granted)> answer);
  void setRecordPermission(bool granted) { recordPermission_ = granted; }

 private:
  bool recordPermission_ = true;
  QString appId_;
  Factory factory_;
  std::unique_ptr<SpeechRecognizer> recognizer_;
};

}  // namespace platform::kits
