#pragma once
// Dispatch queues: the main (GUI) queue, global queues by priority on a thread pool,
// serial queues, and once-only initialisation.

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace platform::core {

using Task = std::function<void()>;

// A place to run work. Queues are shared: whoever hands a queue to an asynchronous
// operation keeps it alive through the shared pointer.
class DispatchQueue {
 public:
  virtual ~DispatchQueue() = default;
  virtual void async(Task task) = 0;
  // Runs the task and waits for it. On the main queue from the main thread the task
  // runs at once.
  virtual void sync(Task task);
  virtual QString label() const = 0;
};
using QueuePtr = std::shared_ptr<DispatchQueue>;

enum class QueuePriority { High, Default, Low, Background };

// The GUI thread's queue. Tasks run from the Qt event loop, in the order posted.
QueuePtr mainQueue();
// A concurrent queue over the shared thread pool.
QueuePtr globalQueue(QueuePriority priority = QueuePriority::Default);
// A new queue that runs its tasks one at a time, in order, on pool threads.
QueuePtr makeSerialQueue(const QString& label);

void dispatchMain(Task task);
void dispatchGlobal(QueuePriority priority, Task task);
bool isMainThread();
// The queue whose task is running on this thread: the main queue on the main thread,
// the global or serial queue a pool thread is running a task of, else null.
QueuePtr currentQueue();

// Runs `task` on the main queue: at once when already there, else posted.
void runOnMain(Task task);

// Once-only initialisation, safe from several threads.
using OnceFlag = std::once_flag;
template <typename F>
void dispatchOnce(OnceFlag& flag, F&& f) {
  std::call_once(flag, std::forward<F>(f));
}

// Runs posted main-queue work until the queue has nothing left that is due now.
// For tests and for synchronous hand-offs at shut-down.
void drainMainQueue();

// Waits until no task runs or waits on the global and serial queues, running posted
// main-queue work meanwhile (on the main thread), so a worker that hands a result to
// the main queue is not left blocked. Used before the application context goes.
void waitForBackgroundWork();
// Whether no task runs or waits on the global and serial queues right now (for tests that
// wait for a chain of hand-offs between the main queue and the pool to end).
bool backgroundWorkIdle();

}  // namespace platform::core
