/*
 * Loads pages of one chat's messages, turns them into table rows with time headings between them,
 * and sends read receipts. Work goes in two hops: a job on messageQueue_ fetches messages and
 * builds rows, then a job on the main queue puts them into the lists and redraws the table. The
 * heading tag and the newest timestamp belong to the queue's jobs, messsagesSource and dataArray
 * to the main thread. listLoading_ lets one list load run at a time, and a reload asked for
 * meanwhile waits in reloadWaiting_ until listLoadEnded starts it.
 */
#include <QLocale>
#include <cmath>

#include "LumoMessageInternals.h"
#include "LumoMessageViewController.h"

using namespace lumo_message;
using namespace platform::ui;

// ---- Loading

void LumoMessageViewController::tableViewDidTriggerHeaderRefresh() {
  // One load of the list at a time: a pull while one runs asks for nothing (it would ask
  // for the page on its way, from the oldest message shown before that page lands).
  if (listLoading_) {
    tableViewDidFinishTriggerHeader(false);
    return;
  }
  // The page asked for lies before this timestamp. With messages shown it is the oldest one's;
  // with none it is one past the newest stored message, so 5000 gives 5001 and a bound that leaves
  // out its own value still lets that message in.
  qint64 reference = 0;
  if (!messsagesSource.isEmpty()) {
    reference = messsagesSource.first().timestamp;
  } else if (auto latest = kit_->latestMessage(chatter_)) {
    reference = latest->timestamp + 1;
  } else {
    reference = nowMs() + 1;
  }
  if (messageQueue_) {
    // The queue owns the tag: it starts over for the older page.
    auto alive = alive_;
    QPointer<LumoMessageViewController> self(this);
    // Posted ahead of the load's own job, so that formatMessages finds -1 there and opens the
    // older page with a heading.
    messageQueue_->async([self, alive] {
      if (*alive) self->messageTimeIntervalTag_ = -1;
    });
  }
  _loadMessagesBefore_count_append(reference, messageCountOfPage, true);
  // The header is released as soon as the load is posted, not when the page lands; until then
  // listLoading_ turns further pulls away.
  tableViewDidFinishTriggerHeader(true);
}

// With append the page goes in front of the list, without it the page replaces the list.
// listLoading_ is set before the job is posted and cleared by listLoadEnded, both for an empty
// page and for one that landed; a new way out of the job has to reach it too, or later pulls are
// refused and reloads keep waiting.
void LumoMessageViewController::_loadMessagesBefore_count_append(qint64 timestamp, int count,
                                                                 bool append) {
  if (!messageQueue_) return;
  listLoading_ = true;
  QPointer<LumoMessageViewController> self(this);
  auto alive = alive_;
  // Copied here, so that the job does not read these members through the screen from the queue.
  platform::kits::ChatKit* kit = kit_;
  const QString chatter = chatter_;
  messageQueue_->async([self, alive, kit, chatter, timestamp, count, append] {
    if (!*alive) return;
    QList<ChatMessage> messages;
    std::optional<QList<ChatMessage>> offered;
    if (self->dataSource_) {
      offered = self->dataSource_->messageViewController_loadMessageFromTimestamp_count(
          self, timestamp, count);
    }
    // An empty list from the data source is an answer and ends the load; only no answer at all
    // falls back to the kit.
    messages = offered ? *offered : kit->loadMessagesBefore(chatter, timestamp, count);
    if (messages.isEmpty()) {
      platform::core::mainQueue()->async([self] {
        if (self) self->listLoadEnded();
      });
      return;
    }
    const QList<ChatRow> rows = self->formatMessages(messages);
    // The tag ends at the newest message of the list.
    const qint64 newestLoaded = messages.last().timestamp;
    // Relies on messages running from oldest to newest. An older page must not pull the tag back:
    // with the list ending at 9000000 and the page at 5000000, the tag stays 9000000, and a new
    // message at 9030000, 30 seconds later, gets no heading. A replaced list starts the value
    // afresh.
    if (!append || self->queueNewestTimestamp_ == 0) self->queueNewestTimestamp_ = newestLoaded;
    self->queueNewestTimestamp_ = std::max(self->queueNewestTimestamp_, newestLoaded);
    self->messageTimeIntervalTag_ = double(self->queueNewestTimestamp_);
    platform::core::mainQueue()->async([self, messages, rows, append] {
      if (!self) return;
      int noted = 0;
      if (append) {
        self->messsagesSource = messages + self->messsagesSource;
        // The list's first heading goes if the page in front of it already has one with the same
        // text, or the same time would stand twice. The texts are compared, as the rows are
        // matched by what the user reads.
        if (!self->dataArray.isEmpty() && self->dataArray.first().isTime()) {
          const QString heading = self->dataArray.first().time;
          for (int i = int(rows.size()) - 1; i >= 0; --i) {
            if (rows.at(i).isTime() && rows.at(i).time == heading) {
              self->dataArray.removeFirst();
              break;
            }
          }
        }
        // Taken after a heading may have gone and before the page is put in front. 12 rows less
        // one heading note 11; a page of 7 makes 18, and the target is 18 - 11 - 1 = 6, the page's
        // last row. For a replaced list it stays 0, which gives the last row of all.
        noted = int(self->dataArray.size());
        self->dataArray = rows + self->dataArray;
      } else {
        self->messsagesSource = messages;
        self->dataArray = rows;
      }
      TableView* t = self->tableView();
      t->reloadData();
      const int target = int(self->dataArray.size()) - noted - 1;
      if (target >= 0) t->scrollToRowAtIndexPath({0, target}, ScrollPosition::Top, false);
      // Only now that the rows are in place: a finished fetch looks its row up by message id and
      // does nothing if there is none.
      for (const ChatMessage& m : messages) self->_downloadMessageAttachments(m);
      self->_sendHasReadResponseForMessages_isRead(messages, false);
      // Comes last, because it may start a waiting reload, which counts the messages now in
      // messsagesSource.
      self->listLoadEnded();
    });
  });
}

void LumoMessageViewController::listLoadEnded() {
  listLoading_ = false;
  if (!reloadWaiting_) return;
  // Emptied before the reload starts, so that one request is not served twice. A waiting count of
  // 0 is still a request, which is why the optional is tested and not the number.
  const int added = *std::exchange(reloadWaiting_, std::nullopt);
  reloadWholeList(added);
}

// Fetches again as many messages as the list holds plus the added ones. If 20 are shown and two
// calls with 1 arrive during a load, 2 waits; when a page of 20 lands, 42 are asked for.
void LumoMessageViewController::reloadWholeList(int added) {
  // Counted and placed now, so that a page that landed since it was asked for stays.
  if (listLoading_) {
    reloadWaiting_ = reloadWaiting_.value_or(0) + added;
    return;
  }
  qint64 reference = nowMs() + 1;
  if (auto latest = kit_->latestMessage(chatter_)) reference = latest->timestamp + 1;
  _loadMessagesBefore_count_append(reference, int(messsagesSource.size()) + added, false);
}

QString LumoMessageViewController::timeTextForDate(const QDateTime& date, const QDateTime& now,
                                                   bool twelveHour) {
  const QDateTime dayStart(now.date(), QTime(0, 0), now.timeZone());
  // Whole hours from the start of today, rounded down: 23:30 yesterday is hour −1.
  const qint64 secs = dayStart.secsTo(date);
  // floor and not a plain cast: half an hour before midnight is -0.5, which a cast would turn into
  // 0 and so into today.
  const int h = int(std::floor(double(secs) / 3600.0));
  QString pattern;
  bool periodPattern = false;
  if (h >= -24 && h <= -1) {
    pattern = lumoMessageText(twelveHour ? QStringLiteral("NSDateCategory.text13")
                                         : QStringLiteral("NSDateCategory.text8"));
  } else if (h >= 0 && h <= 24) {
    if (!twelveHour) {
      pattern = QStringLiteral("HH:mm");
    } else {
      periodPattern = true;
      pattern = lumoMessageText(h <= 6    ? QStringLiteral("NSDateCategory.text9")
                                : h <= 11 ? QStringLiteral("NSDateCategory.text10")
                                : h <= 17 ? QStringLiteral("NSDateCategory.text11")
                                          : QStringLiteral("NSDateCategory.text12"));
    }
  } else {
    pattern = QStringLiteral("yyyy-MM-dd HH:mm");
  }
  QDateTime shown = date;
  // The period patterns name the part of the day themselves and show the hour on a
  // 12-hour clock.
  if (periodPattern && !pattern.contains(QLatin1String("AP"), Qt::CaseInsensitive)) {
    // Without an AP mark Qt prints the hour on a 24-hour clock, so the hour itself is rewritten in
    // the copy: 15 becomes 3, 0 and 12 become 12. With the mark Qt converts by itself, and a
    // rewritten 15:00 would read as 3 in the morning.
    const int hour12 = date.time().hour() % 12 == 0 ? 12 : date.time().hour() % 12;
    shown.setTime(QTime(hour12, date.time().minute(), date.time().second()));
  }
  return QLocale::c().toString(shown, pattern);
}

// Looks for the AM/PM mark in the locale's short time format: "h:mm AP" gives true, "HH:mm" false.
// Text in quotes is literal, so a letter a inside it does not count.
bool LumoMessageViewController::uses12HourClock(const QLocale& locale) {
  const QString f = locale.timeFormat(QLocale::ShortFormat);
  bool quoted = false;
  for (QChar c : f) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A'))) return true;
  }
  return false;
}

// Takes milliseconds or seconds and tells them apart by size: 1700000000000 is above the limit and
// read as milliseconds, 1700000000 is below it and read as seconds.
QDateTime LumoMessageViewController::messageDate(qint64 timestamp) {
  return timestamp > 140000000000LL ? QDateTime::fromMSecsSinceEpoch(timestamp)
                                    : QDateTime::fromSecsSinceEpoch(timestamp);
}

LumoMessageViewController::Model LumoMessageViewController::modelForMessage(
    const ChatMessage& message) {
  if (dataSource_) {
    // A null model offered here counts as an answer: formatMessages then adds no message row, and
    // reloadTableViewDataWithMessage leaves the old row standing.
    if (auto offered = dataSource_->messageViewController_modelForMessage(this, message)) {
      return *offered;
    }
  }
  auto model = std::make_shared<ChatMessageModel>(message);
  model->avatarImageName = QStringLiteral("user");
  model->failImageName = QStringLiteral("imageDownloadFail");
  return model;
}

// Belongs on messageQueue_, since the tag carries over from one call to the next.
QList<ChatRow> LumoMessageViewController::formatMessages(const QList<ChatMessage>& messages) {
  QList<ChatRow> rows;
  const QDateTime now = nowDate();
  const bool twelveHour = uses12HourClock(QLocale::system());
  for (const ChatMessage& m : messages) {
    const double interval = (messageTimeIntervalTag_ - double(m.timestamp)) / 1000.0;
    // The gap is measured from the last heading, not from the previous message. With a heading at
    // 0 s, a message at 50 s gets none, and one at 70 s gets its own and becomes the new mark. A
    // negative tag forces a heading.
    if (interval < -60 || interval > 60 || messageTimeIntervalTag_ < 0) {
      const QDateTime date = messageDate(m.timestamp);
      std::optional<QString> text;
      if (dataSource_) text = dataSource_->messageViewController_stringForDate(this, date);
      rows << ChatRow::timeRow(text ? *text : timeTextForDate(date, now, twelveHour));
      messageTimeIntervalTag_ = double(m.timestamp);
    }
    if (Model model = modelForMessage(m)) rows << ChatRow::messageRow(model);
  }
  return rows;
}

void LumoMessageViewController::addMessageToDataSource_progress(const ChatMessage& message,
                                                                LumoMessageProgressReceiver*) {
  // The message is listed at once while its row follows through the queue, so a reload already
  // counts it and a send result finds it before the row exists.
  messsagesSource << message;
  if (!messageQueue_) return;
  QPointer<LumoMessageViewController> self(this);
  auto alive = alive_;
  messageQueue_->async([self, alive, message] {
    if (!*alive) return;
    const QList<ChatRow> rows = self->formatMessages({message});
    self->queueNewestTimestamp_ = std::max(self->queueNewestTimestamp_, message.timestamp);
    platform::core::mainQueue()->async([self, rows] {
      if (!self) return;
      // A send result may have come while the row was made: the list's copy has it.
      for (const ChatRow& row : rows) {
        if (row.isTime()) continue;
        for (const ChatMessage& own : self->messsagesSource) {
          if (own.messageId == row.model->messageId()) {
            // The row is const but its model is shared, so the state reaches the row appended
            // below.
            row.model->message.deliveryState = own.deliveryState;
          }
        }
      }
      self->dataArray += rows;
      TableView* t = self->tableView();
      t->reloadData();
      if (!self->dataArray.isEmpty()) {
        t->scrollToRowAtIndexPath({0, int(self->dataArray.size()) - 1}, ScrollPosition::Bottom,
                                  true);
      }
    });
  });
}

// The index counts time headings too and holds only until dataArray changes, so callers look it up
// right before use. Without a row for the id it is -1.
int LumoMessageViewController::rowOfMessageId(const QString& messageId) const {
  for (int i = 0; i < dataArray.size(); ++i) {
    const ChatRow& row = dataArray.at(i);
    if (!row.isTime() && row.model->messageId() == messageId) return i;
  }
  return -1;
}

void LumoMessageViewController::reloadTableViewDataWithMessage(const ChatMessage& message) {
  if (message.conversationChatter != chatter_ || !messageQueue_) return;
  QPointer<LumoMessageViewController> self(this);
  auto alive = alive_;
  messageQueue_->async([self, alive, message] {
    if (!*alive) return;
    Model model = self->modelForMessage(message);
    platform::core::mainQueue()->async([self, model, message] {
      if (!self || !model) return;
      // Looked up only now, as rows may have moved while the model was being made on the queue.
      const int row = self->rowOfMessageId(message.messageId);
      if (row < 0) return;
      self->dataArray[row] = ChatRow::messageRow(model);
      self->tableView()->reloadRowsAtIndexPaths({{0, row}}, RowAnimation::None);
    });
  });
}

// Only the first body decides. Pictures and videos fetch the thumbnail alone, voice the attachment
// itself; a state other than Failed or None means no new fetch.
void LumoMessageViewController::_downloadMessageAttachments(const ChatMessage& message) {
  if (message.bodies.isEmpty()) return;
  const int type = message.bodies.first().type;
  const auto needs = [](ChatAttachmentState s) {
    return s == ChatAttachmentState::Failed || s == ChatAttachmentState::None;
  };
  if (type == ChatMessageBody::Image || type == ChatMessageBody::Video) {
    if (!needs(message.thumbnailState)) return;
    QPointer<LumoMessageViewController> self(this);
    kit_->asyncFetchMessage(
        message.messageId, true,
        [self](const ChatMessage& m, const std::optional<ChatError>& error) {
          if (!self) return;
          if (!error) {
            self->reloadTableViewDataWithMessage(m);
          } else {
            ChatHud::showHint(lumoMessageText(QStringLiteral("message.thumImageFail")));
          }
        });
  } else if (type == ChatMessageBody::Voice) {
    if (needs(message.attachmentState)) kit_->asyncFetchMessage(message.messageId, false);
  }
}

// ---- Read handling

bool LumoMessageViewController::_shouldSendHasReadAckForMessage_read(const ChatMessage& message,
                                                                     bool read) {
  if (message.messageType != 0 || message.isReadAcked || message.isSender) return false;
  if (inBackground() || !isViewDidAppear_) return false;
  // Media is not acknowledged just for being listed; it needs a call with read set to true.
  if (isMediaKind(bodyTypeOf(message)) && !read) return false;
  return true;
}

void LumoMessageViewController::_sendHasReadResponseForMessages_isRead(
    const QList<ChatMessage>& messages, bool read) {
  QList<ChatMessage> picked;
  for (const ChatMessage& m : messages) {
    std::optional<bool> answer;
    if (dataSource_) {
      answer =
          dataSource_->messageViewController_shouldSendHasReadAckForMessage_read(this, m, read);
    }
    // An answer from the data source replaces the built-in rule, whether it is yes or no.
    if (answer ? *answer : _shouldSendHasReadAckForMessage_read(m, read)) picked << m;
  }
  if (picked.isEmpty() || !messageQueue_) return;
  QPointer<LumoMessageViewController> self(this);
  messageQueue_->async([self, picked] {
    // The kit's connection lives on the main thread: the receipts leave from there.
    platform::core::mainQueue()->async([self, picked] {
      if (!self) return;
      for (const ChatMessage& m : picked) {
        self->kit_->sendReadAckForMessage(m);
        const int row = self->rowOfMessageId(m.messageId);
        // Marked in the row's model and in messsagesSource, so that the built-in rule does not
        // pick the message again from either copy.
        if (row >= 0) self->dataArray[row].model->message.isReadAcked = true;
        for (ChatMessage& own : self->messsagesSource) {
          if (own.messageId == m.messageId) own.isReadAcked = true;
        }
      }
    });
  });
}

bool LumoMessageViewController::_shouldMarkMessageAsRead() {
  if (dataSource_) {
    if (auto answer = dataSource_->messageViewControllerShouldMarkMessagesAsRead(this)) {
      return *answer;
    }
  }
  return !inBackground() && isViewDidAppear_;
}

void LumoMessageViewController::markAllRead() { kit_->markAllMessagesAsRead(chatter_); }
