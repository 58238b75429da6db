/*
 * Runs tasks on the main thread's event loop, on a shared thread pool by priority, or one at a
 * time on serial queues that borrow pool threads. While a pool thread runs a queue's task,
 * t_current names that queue for currentQueue(). The main queue runs tasks in place as long as
 * there is no application object, and isMainThread() answers true then to match. Waiting for the
 * pool from the main thread goes on serving main-queue work, since pool tasks may need it.
 */
#include "platform/core/Dispatch.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <deque>
#include <utility>

namespace platform::core {

// The captures by reference hold because this frame waits until the task has run. Don't call it
// from a task of the same serial queue: the new task would wait for the caller, and the caller for
// it.
void DispatchQueue::sync(Task task) {
  QSemaphore done;
  async([&] {
    task();
    done.release();
  });
  done.acquire();
}

namespace {

// The queue whose task this pool thread runs (a queue's task may outlive its last owner).
thread_local std::weak_ptr<DispatchQueue> t_current;

// Marks the running thread as working for `queue` until the scope ends.
class CurrentQueueScope {
 public:
  // Keeps the former value and puts it back at the end, so scopes can nest and a pool thread
  // carries no stale queue into its next job.
  explicit CurrentQueueScope(std::weak_ptr<DispatchQueue> queue)
      : previous_(std::exchange(t_current, std::move(queue))) {}
  ~CurrentQueueScope() { t_current = std::move(previous_); }

 private:
  std::weak_ptr<DispatchQueue> previous_;
};

QueuePtr globalQueueOf(QueuePriority priority);

class MainQueue final : public DispatchQueue {
 public:
  void async(Task task) override {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
      // No event loop yet (early start-up): run in place.
      task();
      return;
    }
    // Queued even when the caller is on the main thread, so the task runs after the caller returns
    // to the event loop, not inside async().
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
  }
  void sync(Task task) override {
    // A blocking queued call from the main thread to itself would deadlock, so the task runs in
    // place there.
    if (isMainThread() || !QCoreApplication::instance()) {
      task();
      return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task),
                              Qt::BlockingQueuedConnection);
  }
  QString label() const override { return QStringLiteral("main"); }
};

QThreadPool* sharedPool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool();  // lives for the whole process
    // Twice the ideal thread count but at least 4: 8 cores give 16 threads, 1 core gives 4.
    p->setMaxThreadCount(std::max(4, QThread::idealThreadCount() * 2));
    p->setExpiryTimeout(30000);
    return p;
  }();
  return pool;
}

// QThreadPool starts waiting jobs with a higher number first; jobs already running are not
// interrupted.
int poolPriority(QueuePriority p) {
  switch (p) {
    case QueuePriority::High:
      return 3;
    case QueuePriority::Default:
      return 2;
    case QueuePriority::Low:
      return 1;
    case QueuePriority::Background:
      return 0;
  }
  return 2;
}

class GlobalQueue final : public DispatchQueue {
 public:
  explicit GlobalQueue(QueuePriority p) : priority_(p) {}
  void async(Task task) override {
    // Copied so that the pooled job needs nothing from this object.
    const QueuePriority p = priority_;
    sharedPool()->start(
        [p, task = std::move(task)] {
          CurrentQueueScope scope(globalQueueOf(p));
          task();
        },
        poolPriority(p));
  }
  QString label() const override { return QStringLiteral("global"); }

 private:
  QueuePriority priority_;
};

class SerialQueue final : public DispatchQueue, public std::enable_shared_from_this<SerialQueue> {
 public:
  explicit SerialQueue(QString label) : label_(std::move(label)) {}
  void async(Task task) override {
    bool start = false;
    {
      QMutexLocker lock(&mutex_);
      tasks_.push_back(std::move(task));
      // Only the call that finds the queue idle starts a drain, which keeps tasks one at a time
      // and in order. Three quick posts to an idle queue need no more than one drain at once.
      if (!running_) {
        running_ = true;
        start = true;
      }
    }
    if (start) {
      // The job holds the queue, so tasks already posted still run after its last owner lets go.
      auto self = shared_from_this();
      sharedPool()->start([self] { self->drain(); }, poolPriority(QueuePriority::Default));
    }
  }
  QString label() const override { return label_; }

 private:
  void drain() {
    CurrentQueueScope scope(weak_from_this());
    for (;;) {
      Task next;
      {
        QMutexLocker lock(&mutex_);
        // The empty check and the clearing of running_ share one lock. Otherwise a task added
        // between them would see running_ still true, start no drain and be left waiting.
        if (tasks_.empty()) {
          running_ = false;
          return;
        }
        next = std::move(tasks_.front());
        tasks_.pop_front();
      }
      // Runs with the mutex released, so a task can post to its own queue.
      next();
    }
  }

  QString label_;
  QMutex mutex_;
  std::deque<Task> tasks_;
  bool running_ = false;
};

}  // namespace

// The queue handles, like the pool, live for the whole process: pool threads still
// running while the process exits copy them, so they must never be destroyed.
QueuePtr mainQueue() {
  static const QueuePtr* q = new QueuePtr(std::make_shared<MainQueue>());
  return *q;
}

namespace {
QueuePtr globalQueueOf(QueuePriority priority) {
  // Indexed by the enum's numeric value, so the order here must match that of QueuePriority.
  static const QueuePtr* qs =
      new QueuePtr[4]{std::make_shared<GlobalQueue>(QueuePriority::High),
                      std::make_shared<GlobalQueue>(QueuePriority::Default),
                      std::make_shared<GlobalQueue>(QueuePriority::Low),
                      std::make_shared<GlobalQueue>(QueuePriority::Background)};
  return qs[static_cast<int>(priority)];
}
}  // namespace

QueuePtr globalQueue(QueuePriority priority) { return globalQueueOf(priority); }

QueuePtr makeSerialQueue(const QString& label) { return std::make_shared<SerialQueue>(label); }

void dispatchMain(Task task) { mainQueue()->async(std::move(task)); }

void dispatchGlobal(QueuePriority priority, Task task) {
  globalQueue(priority)->async(std::move(task));
}

bool isMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

QueuePtr currentQueue() {
  if (isMainThread()) return mainQueue();
  // Null on a thread that is running no queue's task.
  return t_current.lock();
}

void runOnMain(Task task) {
  if (isMainThread()) {
    task();
  } else {
    dispatchMain(std::move(task));
  }
}

void waitForBackgroundWork() {
  QThreadPool* pool = sharedPool();
  if (!isMainThread()) {
    pool->waitForDone();
    return;
  }
  // A pool task may be blocked in a sync() to the main queue, so a plain wait here could hang.
  // Waiting in slices of 5 ms with a drain between them lets such tasks finish.
  for (;;) {
    drainMainQueue();
    if (pool->waitForDone(5)) break;
  }
  // The last jobs may have posted to the main queue just before they ended; this runs those tasks
  // too.
  drainMainQueue();
}

// A time-out of 0 makes this a check that returns at once.
bool backgroundWorkIdle() { return sharedPool()->waitForDone(0); }

void drainMainQueue() {
  // Off the main thread this does nothing, as another thread must not run the main thread's
  // events.
  if (!QCoreApplication::instance() || !isMainThread()) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace platform::core
