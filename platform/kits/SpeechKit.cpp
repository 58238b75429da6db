/*
 * Turns listening sessions into delegate callbacks, with one recogniser that replays queued
 * scripts and one that takes typed text. Both update their listening state first and then call the
 * base's deliver methods, which put the callbacks on one serial queue so that they run in call
 * order. The scripted recogniser takes its script at the start and plays it at the stop; the
 * text-entry one asks on the main thread and finishes when the answer arrives. SpeechKit creates
 * the shared recogniser at first use and keeps it until the factory changes.
 */
#include "platform/kits/SpeechKit.h"

#include <QRegularExpression>

#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"

namespace platform::kits {

// ---- SpeechRecognizer

SpeechRecognizer::SpeechRecognizer() : queue_(core::makeSerialQueue(QStringLiteral("speechKit"))) {}

SpeechRecognizer::~SpeechRecognizer() {
  // Deliveries still queued find no delegate once this goes.
  delegate_->clear();
}

bool SpeechRecognizer::setParameter(const QString& value, const QString& key) {
  if (key.isEmpty()) return false;
  std::lock_guard lock(mutex_);
  if (value.isEmpty()) parameters_.remove(key);
  else parameters_.insert(key, value);
  return true;
}

QString SpeechRecognizer::parameterForKey(const QString& key) const {
  std::lock_guard lock(mutex_);
  return parameters_.value(key);
}

QMap<QString, QString> SpeechRecognizer::parameters() const {
  std::lock_guard lock(mutex_);
  return parameters_;
}

void SpeechRecognizer::deliver(std::function<void(SpeechRecognizerDelegate&)> call) {
  // The block shares ownership of the delegate holder and captures no pointer to the recogniser,
  // so it may run after the recogniser is gone.
  queue_->async([d = delegate_, call = std::move(call)] { d->with([&](SpeechRecognizerDelegate& t) { call(t); }); });
}

void SpeechRecognizer::deliverBegin() { deliver([](auto& d) { d.onBeginOfSpeech(); }); }
void SpeechRecognizer::deliverEnd() { deliver([](auto& d) { d.onEndOfSpeech(); }); }
void SpeechRecognizer::deliverResults(const QList<SpeechPiece>& pieces, bool isLast) {
  deliver([pieces, isLast](auto& d) { d.onResults(pieces, isLast); });
}
void SpeechRecognizer::deliverCancel() { deliver([](auto& d) { d.onCancel(); }); }
void SpeechRecognizer::deliverError(int code, const QString& description) {
  deliver([code, description](auto& d) { d.onError(code, description); });
}
void SpeechRecognizer::deliverVolume(int volume) { deliver([volume](auto& d) { d.onVolumeChanged(volume); }); }

// The queue is serial, so an empty block run synchronously returns only after the deliveries
// queued before it.
void SpeechRecognizer::flushDeliveries() { queue_->sync([] {}); }

// ---- ScriptedSpeechRecognizer

void ScriptedSpeechRecognizer::queueUtterance(const QList<SpeechPiece>& pieces) {
  std::lock_guard lock(scriptMutex_);
  scripts_.append(Script{pieces, false, kSpeechNoError, {}});
}

void ScriptedSpeechRecognizer::queueError(int code, const QString& description) {
  std::lock_guard lock(scriptMutex_);
  scripts_.append(Script{{}, true, code, description});
}

int ScriptedSpeechRecognizer::pendingScripts() const {
  std::lock_guard lock(scriptMutex_);
  return int(scripts_.size());
}

bool ScriptedSpeechRecognizer::isListening() const { return listening_; }

bool ScriptedSpeechRecognizer::startListening() {
  if (listening_) return false;
  // The flag spends itself on one refused start, which is not counted and leaves the queued
  // scripts untouched.
  if (failNextStart_) {
    failNextStart_ = false;
    return false;
  }
  ++starts_;
  {
    std::lock_guard lock(scriptMutex_);
    // The script is fixed here, so one queued while listening serves the next start.
    current_ = scripts_.isEmpty() ? Script{} : scripts_.takeFirst();
  }
  listening_ = true;
  deliverBegin();
  deliverVolume(0);
  return true;
}

void ScriptedSpeechRecognizer::stopListening() {
  if (!listening_) return;
  ++stops_;
  lastStopAt_ = core::clock().elapsedMs();
  // Copied out because the reset on the next line destroys the stored script.
  const Script script = current_.value_or(Script{});
  current_.reset();
  listening_ = false;
  deliverEnd();
  if (script.isError) {
    deliverError(script.errorCode, script.errorText);
    return;
  }
  if (script.pieces.isEmpty()) {
    deliverResults({}, true);
    return;
  }
  for (qsizetype i = 0; i < script.pieces.size(); ++i) {
    // With two pieces, i = 0 compares 1 with 2 and is not last; i = 1 compares 2 with 2 and is.
    deliverResults({script.pieces[i]}, i + 1 == script.pieces.size());
  }
}

void ScriptedSpeechRecognizer::cancel() {
  if (!listening_) return;
  listening_ = false;
  current_.reset();
  deliverCancel();
}

void ScriptedSpeechRecognizer::emitResults(const QList<SpeechPiece>& pieces, bool isLast) {
  // Partial results leave listening on.
  if (isLast) listening_ = false;
  deliverResults(pieces, isLast);
  flushDeliveries();
}

void ScriptedSpeechRecognizer::emitError(int code, const QString& description) {
  listening_ = false;
  deliverError(code, description);
  flushDeliveries();
}

void ScriptedSpeechRecognizer::emitCancel() {
  listening_ = false;
  deliverCancel();
  flushDeliveries();
}

// ---- TextEntrySpeechRecognizer

TextEntrySpeechRecognizer::TextEntrySpeechRecognizer(Asker asker, Withdraw withdraw)
    : asker_(std::move(asker)), withdraw_(std::move(withdraw)) {}

bool TextEntrySpeechRecognizer::startListening() {
  if (listening_ || !asker_) return false;
  listening_ = true;
  answer_.reset();
  // Each start gets its own number, which the callbacks below compare to recognise an answer meant
  // for an earlier session.
  const int session = ++session_;
  deliverBegin();
  std::weak_ptr<int> alive = alive_;
  core::runOnMain([this, session, alive] {
    // The alive check must come first: the other two read members, which is allowed only while the
    // recogniser exists.
    if (alive.expired() || session != session_ || !listening_) return;  // cancelled first
    entryOpen_ = true;
    asker_([this, session, alive](std::optional<QString> words) {
      core::runOnMain([this, session, alive, words] {
        // A second answer to the same entry stops here too, since the first one ended listening.
        if (alive.expired() || session != session_ || !listening_) return;
        entryOpen_ = false;
        answer_ = words;
        finishIfReady();
      });
    });
  });
  return true;
}

// The words follow once the user has typed them (or dismissed the entry).
void TextEntrySpeechRecognizer::stopListening() {}

void TextEntrySpeechRecognizer::cancel() {
  if (!listening_) return;
  listening_ = false;
  // The flag alone would not do: after a cancel and a new start it is true again, and a late
  // answer to the old entry would pass.
  ++session_;
  deliverCancel();
  // A dismissed entry was already marked closed before finishIfReady called this, so withdraw runs
  // only for an entry still waiting.
  if (!entryOpen_) return;
  entryOpen_ = false;
  if (!withdraw_) return;
  std::weak_ptr<int> alive = alive_;
  core::runOnMain([this, alive] {
    if (!alive.expired()) withdraw_();
  });
}

void TextEntrySpeechRecognizer::finishIfReady() {
  // Two levels of optional: the outer is empty while no answer has come, the inner when the user
  // dismissed the entry.
  if (!answer_) return;
  if (!*answer_) {  // dismissed
    cancel();
    return;
  }
  // The typed words are the whole utterance: listening ends with them, stopped or not,
  // as a recogniser ends at the silence after speech.
  listening_ = false;
  deliverEnd();
  const QString words = (*answer_)->trimmed();
  if (words.isEmpty()) deliverResults({}, true);
  else deliverResults({SpeechPiece{words, 100}}, true);
}

// ---- SpeechKit

SpeechKit& SpeechKit::shared() { return core::AppContext::current().service<SpeechKit>(); }

bool SpeechKit::createUtility(const QString& configuration) {
  // The key must follow the start or a comma, so "appid=abc,x=1" yields "abc" while "myappid=1"
  // does not match.
  static const QRegularExpression appIdRe(QStringLiteral("(?:^|,)\\s*appid\\s*=\\s*([^,\\s]+)"));
  const QRegularExpressionMatch m = appIdRe.match(configuration);
  if (!m.hasMatch()) {
    core::Log::warn(QStringLiteral("speech"), QStringLiteral("no app id in the kit's configuration"));
    return false;
  }
  appId_ = m.captured(1);
  return true;
}

SpeechRecognizer& SpeechKit::sharedRecognizer() {
  if (!recognizer_) {
    recognizer_ = factory_ ? factory_() : nullptr;
    // A factory that returns null also falls back to the scripted recogniser, so the reference
    // returned is always valid.
    if (!recognizer_) recognizer_ = std::make_unique<ScriptedSpeechRecognizer>();
  }
  return *recognizer_;
}

ScriptedSpeechRecognizer* SpeechKit::scripted() {
  return dynamic_cast<ScriptedSpeechRecognizer*>(&sharedRecognizer());
}

void SpeechKit::requestRecordPermission(std::function<void(bool granted)> answer) {
  if (!answer) return;
  // The decision is read now, so a later setRecordPermission does not change an answer already
  // queued.
  const bool granted = recordPermission_;
  core::mainQueue()->async([answer = std::move(answer), granted] { answer(granted); });
}

void SpeechKit::setRecognizerFactory(Factory factory) {
  factory_ = std::move(factory);
  // This destroys the current recogniser at once; references obtained from sharedRecognizer() must
  // not be used past this call.
  recognizer_.reset();
}

}  // namespace platform::kits
