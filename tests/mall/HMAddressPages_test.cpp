// The delivery address pages against the address fake: the list (order, marks, the add
// button's limit, offline), the editor's batches for each case of the default mark, the
// region picker's loading chains, and the prize address page opened by ad action 7.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "ACLanguageUtil.h"
#include "AddressServicesFake.h"
#include "HMActivityAddressVC.h"
#include "HMAddressCell.h"
#include "HMAddressEditVC.h"
#include "HMAddressHandler.h"
#include "HMAddressManagerVC.h"
#include "HMPlugInAdAction.h"
#include "HMUserData.h"
#include "MallTestSupport.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Overlay.h"
#include "ui/QuickTaps.h"

using namespace platform::ui;
using namespace malltest;
using accounttest::clearToasts;
using hc::fakes::AddressServicesFake;
using hc::fakes::RecordedRequest;

namespace {

const QString kFillInto = "/v1/springfestival/fillinto";

QList<AlertView*> alerts() { return AlertViewTestApi::visibleAlerts(); }
QStringList alertMessages() {
  QStringList out;
  for (AlertView* a : alerts()) out << a->message();
  return out;
}
void closeAlerts() {
  for (AlertView* a : alerts()) a->dismissWithClickedButtonIndex(0, false);
  drv::processEvents();
}

struct Pages {
  // No user signed in: the book is the one of the empty user id.
  explicit Pages(const QString& profile = "375x667")
      : addresses(services.fake, QString()), shell(profile) {
    ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
    shell.stackOverHome();
  }
  // The book as the handler holds it after a fetch.
  void loadBook(const QJsonArray& items) {
    addresses.setBook(items);
    bool done = false;
    HMAddressHandler::sharedInstance().requestAllAddressInfoWithBlock(
        [&](bool, const std::shared_ptr<HMAddressModel>&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
  }
  HMAddressManagerVC* openList() {
    auto* list = new HMAddressManagerVC;
    shell.push(list);
    return list;
  }
  HMAddressEditVC* openEditor(HMAddressEditVC* editor) {
    shell.push(editor);
    return editor;
  }
  // The operations of the last book change, as (action, index, remote_id).
  QList<std::tuple<QString, int, QString>> lastBatch() const {
    QList<std::tuple<QString, int, QString>> out;
    for (const RecordedRequest& r : services.fake.requests(AddressServicesFake::kSync)) {
      if (!r.json().contains("data")) continue;
      out.clear();
      for (const QJsonValue& v : r.json().value("data").toArray()) {
        const QJsonObject o = v.toObject();
        out.append({o.value("action").toString(), o.value("index").toInt(),
                    o.value("remote_id").toString()});
      }
    }
    return out;
  }
  int batches() const {
    int n = 0;
    for (const RecordedRequest& r : services.fake.requests(AddressServicesFake::kSync)) {
      n += r.json().contains("data") ? 1 : 0;
    }
    return n;
  }
  // Opens the picker on `page` and waits for the sheet.
  void openPicker(HMRegionPicker* picker, const std::function<void()>& open) {
    open();
    ASSERT_TRUE(waitFor([&] { return !picker->isLoading(); }));
    drv::advance(500);
  }
  Services services;
  AddressServicesFake addresses;
  Shell shell;
};

QJsonObject entry(const QString& id, int index, const QString& town = QStringLiteral("粤海街道")) {
  return AddressServicesFake::item(id, QStringLiteral("用户") + id, index, town);
}

// The names a wheel's column shows, top to bottom.
QStringList wheelRows(PickerView* wheel, int column) {
  QStringList out;
  for (int row = 0; row < wheel->numberOfRowsInComponent(column); ++row) {
    auto* label = qobject_cast<Label*>(wheel->viewForRow(row, column));
    out << (label ? label->text() : QString());
  }
  return out;
}

void fillForm(TextField* name, TextField* detail) {
  name->setText(QStringLiteral("王五"));
  detail->setText(QStringLiteral("科技园路 8 号"));
}

}  // namespace

TEST(HMAddressPages, ListShowsTheDefaultFirstMarkedAndLimitsTheBookToFive) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Pages p(profile);
    setOffline(false);
    p.addresses.setBook({entry("2", 1), entry("1", 0, ""), entry("3", 1), entry("4", 1)});
    HMAddressManagerVC* list = p.openList();
    ASSERT_TRUE(waitFor([&] { return list->dataArray().size() == 4; }));
    EXPECT_EQ(Toast::activityFor(list->view()), nullptr);
    EXPECT_TRUE(list->btnAddNew()->isVisible());
    auto* first = static_cast<HMAddressCell*>(list->tableView()->cellForRowAtIndexPath({0, 0}));
    auto* second = static_cast<HMAddressCell*>(list->tableView()->cellForRowAtIndexPath({0, 1}));
    // The default stands first; an empty town runs the parts together.
    EXPECT_EQ(first->lbName()->text(), QStringLiteral("用户1"));
    EXPECT_EQ(first->lbAddress()->text(),
              QStringLiteral("[ 默认 ] 广东省深圳市南山区科技园路 1 号"));
    EXPECT_EQ(second->lbAddress()->text(),
              QStringLiteral("广东省深圳市南山区粤海街道科技园路 1 号"));
    EXPECT_EQ(first->lbMobile(), nullptr);
    drv::screenshot(QString("address_list_%1").arg(profile), p.shell.window.get());

    // Four addresses: add opens the editor. Coming back fetches again.
    list->onButtonAddClick();
    drv::advance(NavigationController::kPushDurationMs);
    ASSERT_TRUE(qobject_cast<HMAddressEditVC*>(p.shell.top()));
    p.addresses.setBook(
        {entry("1", 0), entry("2", 1), entry("3", 1), entry("4", 1), entry("5", 1)});
    p.shell.nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitFor([&] { return list->dataArray().size() == 5; }));
    // Five: the alert, no editor.
    list->onButtonAddClick();
    drv::advance(NavigationController::kPushDurationMs);
    EXPECT_EQ(p.shell.top(), list);
    EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("最多只能保留5个地址")});
    closeAlerts();
    clearToasts();
  }
}

TEST(HMAddressPages, ListOfflineOrFailingEndsItsSpinnerWithoutTheAddButton) {
  Pages p;
  setOffline(true);
  HMAddressManagerVC* list = p.openList();
  EXPECT_EQ(p.services.fake.count(AddressServicesFake::kSync), 0);
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_FALSE(list->btnAddNew()->isVisible());
  EXPECT_EQ(toasts(), QStringList{ACLanguageUtil::sharedInstance().localizedStringForKey(
                          "TOAST_NETWORK_CANNOT_WORK")});
  clearToasts();
  // A dropped connection ends the spinner with the failure toast.
  setOffline(false);
  p.services.fake.on(AddressServicesFake::kSync, FakeAnswer::dropped());
  auto* again = p.openList();
  ASSERT_TRUE(waitFor([&] { return toasts().contains(QStringLiteral("地址信息加载失败！")); }));
  EXPECT_EQ(Toast::activityFor(again->view()), nullptr);
  EXPECT_FALSE(again->btnAddNew()->isVisible());
}

TEST(HMAddressPages, EditorSendsOneBatchPerCaseOfTheDefaultMark) {
  struct Case {
    const char* what;
    QJsonArray book;
    int edit;  // index into the handler's book; -1: add
    std::function<void(HMAddressEditVC*)> act;
    QList<std::tuple<QString, int, QString>> sent;  // remote_id "*": the new id
  };
  auto tick = [](bool on) {
    return [on](HMAddressEditVC* e) {
      if (on != e->checkBox()->isChecked()) e->checkBox()->checkBtnOnClick();
    };
  };
  const std::vector<Case> cases = {
      {"first add", {}, -1, {}, {{"insert", 0, "*"}}},
      {"second add", {entry("1", 0)}, -1, {}, {{"insert", 1, "*"}}},
      {"ticked add to two",
       {entry("1", 0), entry("2", 1)},
       -1,
       tick(true),
       {{"insert", 0, "*"}, {"update", 1, "1"}}},
      {"ticked then unticked to none",
       {},
       -1,
       [tick](HMAddressEditVC* e) {
         tick(true)(e);
         tick(false)(e);
       },
       {{"insert", 1, "*"}}},
      {"default of three unticked",
       {entry("1", 0), entry("2", 1), entry("3", 1)},
       0,
       tick(false),
       {{"update", 1, "1"}, {"update", 0, "2"}}},
      {"non-default ticked",
       {entry("1", 0), entry("2", 1)},
       1,
       tick(true),
       {{"update", 0, "2"}, {"update", 1, "1"}}},
      {"name only", {entry("1", 0), entry("2", 1)}, 1, {}, {{"update", 1, "2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pages p;
    setOffline(false);
    p.loadBook(c.book);
    HMUserData::sharedInstance().setShUserState(2);
    const auto book = HMAddressHandler::sharedInstance().addressModel()->address();
    HMAddressEditVC* editor = p.openEditor(
        c.edit < 0 ? new HMAddressEditVC : HMAddressEditVC::initWithUpdateByModel(*book[c.edit]));
    if (c.edit < 0) {
      // Add mode: the box shows, the delete row does not.
      EXPECT_TRUE(editor->checkBox()->isVisible());
      EXPECT_EQ(editor->tableView()->numberOfRowsInSection(1), 0);
      p.openPicker(editor->regionPicker(), [&] { editor->showAddressPickerView(); });
      editor->regionPicker()->m_pickerView()->pickerDoneClicked();
      drv::advance(500);
    }
    fillForm(editor->nameField(), editor->detailAddrField());
    if (c.act) c.act(editor);
    // A double tap sends once.
    ASSERT_TRUE(drv::tap(editor->saveButton()));
    ASSERT_TRUE(drv::tap(editor->saveButton()));
    ASSERT_TRUE(waitFor([&] { return p.shell.top() != editor; }));
    drv::advance(1000);
    EXPECT_EQ(p.batches(), 1);
    auto sent = p.lastBatch();
    ASSERT_EQ(sent.size(), c.sent.size());
    for (qsizetype i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(std::get<0>(sent[i]), std::get<0>(c.sent[i]));
      EXPECT_EQ(std::get<1>(sent[i]), std::get<1>(c.sent[i]));
      if (std::get<2>(c.sent[i]) != "*") {
        EXPECT_EQ(std::get<2>(sent[i]), std::get<2>(c.sent[i]));
      }
    }
    // Only the first address of an empty book earns points.
    if (c.edit < 0 && c.book.isEmpty()) {
      EXPECT_TRUE(waitFor([&] { return p.services.fake.count("/v1/point/actionrpt") > 0; }));
    } else {
      EXPECT_EQ(p.services.fake.count("/v1/point/actionrpt"), 0);
    }
    clearToasts();
  }
}

TEST(HMAddressPages, EditorDeletesAndGuardsTheOnlyDefault) {
  Pages p;
  setOffline(false);
  // The only default cannot be unticked.
  p.loadBook({entry("1", 0)});
  auto book = HMAddressHandler::sharedInstance().addressModel()->address();
  HMAddressEditVC* only = p.openEditor(HMAddressEditVC::initWithUpdateByModel(*book[0]));
  only->checkBox()->checkBtnOnClick();
  EXPECT_TRUE(only->checkBox()->isChecked());
  EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("唯一默认地址不能取消")});
  closeAlerts();
  // Deleting the only address: one "delete".
  only->onDeleteBtnClick();
  only->onDeleteBtnClick();
  ASSERT_TRUE(waitFor([&] { return p.shell.top() != only; }));
  EXPECT_EQ(p.batches(), 1);
  EXPECT_EQ(p.lastBatch(), (QList<std::tuple<QString, int, QString>>{{"delete", 0, "1"}}));

  // Deleting the default of two hands the mark to the second.
  p.loadBook({entry("1", 0), entry("2", 1)});
  book = HMAddressHandler::sharedInstance().addressModel()->address();
  HMAddressEditVC* editor = p.openEditor(HMAddressEditVC::initWithUpdateByModel(*book[0]));
  // The delete row asks first.
  editor->didSelectRowAtIndexPath(*editor->tableView(), {1, 0});
  EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("确定要删除这个地址?")});
  ASSERT_TRUE(drv::tap(alerts().value(0)->buttonAtIndex(1)));
  ASSERT_TRUE(waitFor([&] { return p.shell.top() != editor; }));
  EXPECT_EQ(p.lastBatch(),
            (QList<std::tuple<QString, int, QString>>{{"delete", 0, "1"}, {"update", 0, "2"}}));
}

// A book entry the server holds without a street (its town) is still the user's to
// delete and to pass the default mark: each goes by its id, the entry's fields as they
// are, and the page closes.
TEST(HMAddressPages, AnEntryWithoutAStreetIsDeletedAndPassesTheMark) {
  const QString noStreet;
  const struct {
    const char* what;
    QJsonArray book;
    int edit;
    bool remove;  // the delete row; else the tick and save
    QList<std::tuple<QString, int, QString>> sent;
    QStringList left;  // the ids the book holds afterwards
  } cases[] = {
      {"deleted", {entry("1", 0), entry("2", 1, noStreet)}, 1, true, {{"delete", 1, "2"}}, {"1"}},
      {"the default deleted, the mark to it",
       {entry("1", 0), entry("2", 1, noStreet)},
       0,
       true,
       {{"delete", 0, "1"}, {"update", 0, "2"}},
       {"2"}},
      {"the mark taken from it",
       {entry("1", 0, noStreet), entry("2", 1)},
       1,
       false,
       {{"update", 0, "2"}, {"update", 1, "1"}},
       {"1", "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pages p;
    setOffline(false);
    p.loadBook(c.book);
    const auto book = HMAddressHandler::sharedInstance().addressModel()->address();
    HMAddressEditVC* editor = p.openEditor(HMAddressEditVC::initWithUpdateByModel(*book[c.edit]));
    if (c.remove) {
      editor->didSelectRowAtIndexPath(*editor->tableView(), {1, 0});
      ASSERT_TRUE(drv::tap(alerts().value(0)->buttonAtIndex(1)));
    } else {
      editor->checkBox()->checkBtnOnClick();
      editor->onSaveBtnClicked();
    }
    ASSERT_TRUE(waitFor([&] { return p.shell.top() != editor; }))
        << toasts().join(", ").toStdString();
    EXPECT_EQ(p.lastBatch(), c.sent);
    QStringList left;
    for (const QJsonValue& v : p.addresses.book())
      left << v.toObject().value("remote_id").toString();
    EXPECT_EQ(left, c.left);
    if (!c.remove) {
      // The entry without a street went as it is: its empty town included.
      const QJsonArray data =
          p.services.fake.last(AddressServicesFake::kSync)->json().value("data").toArray();
      EXPECT_EQ(data.at(1).toObject().value("town"), QJsonValue(""));
    }
    clearToasts();
  }
}

// What each form refuses to send: the toast of the first thing it lacks, nothing sent
// and the form stays. A stored address missing a region name is refused by the form
// itself (its region row still shows the other names).
TEST(HMAddressPages, FormsRefuseAnIncompleteAddressAndSendNothing) {
  const auto stored = [](const char* blank) {
    QJsonObject o = entry("1", 0);
    o.insert(QLatin1String(blank), "");
    return o;
  };
  enum Form { Add, Edit, Prize };
  const struct {
    const char* what;
    Form form;
    QJsonObject book;  // the address edited
    bool name, mobile, region, detail;
    QString toast;
  } cases[] = {
      {"add without a region", Add, {}, true, false, false, true, "请选择所在地区"},
      {"add without a detail", Add, {}, true, false, true, false, "请输入详细地址"},
      {"stored without a province", Edit, stored("province"), false, false, false, false,
       "请选择所在地区"},
      {"stored without a county", Edit, stored("county"), false, false, false, false,
       "请选择所在地区"},
      {"stored without a street", Edit, stored("town"), false, false, false, false,
       "请选择所在街道"},
      {"stored without a detail", Edit, stored("addr"), false, false, false, false,
       "请输入详细地址"},
      {"stored without a name", Edit, stored("name"), false, false, false, false, "请输入姓名"},
      {"prize without a mobile", Prize, {}, true, false, true, true, "手机号码格式错误"},
      {"prize without a region", Prize, {}, true, true, false, true, "请选择所在地区"},
      {"prize without a detail", Prize, {}, true, true, true, false, "请输入详细地址"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pages p;
    setOffline(false);
    p.loadBook(c.form == Edit ? QJsonArray{c.book} : QJsonArray{entry("9", 0)});
    const int before = p.batches();
    ViewController* form = nullptr;
    std::function<void()> save;
    if (c.form == Prize) {
      HMPlugInAdAction(p.shell.top())
          .onAdActionWithId_args_jsCallBack(7, QJsonObject{{"orderId", "B-9"}}, {});
      drv::advance(NavigationController::kPushDurationMs);
      auto* page = qobject_cast<HMActivityAddressVC*>(p.shell.top());
      ASSERT_TRUE(page);
      if (c.name) page->nameField()->setText(QStringLiteral("王五"));
      if (c.mobile) page->mobileField()->setText("13912345678");
      if (c.region) {
        p.openPicker(page->regionPicker(), [&] { page->showAddressPickerView(); });
        page->regionPicker()->m_pickerView()->pickerDoneClicked();
        drv::advance(500);
      }
      if (c.detail) page->detailAddrField()->setText("No. 8");
      form = page;
      save = [page] { page->onSaveBtnClicked(); };
    } else {
      const auto book = HMAddressHandler::sharedInstance().addressModel()->address();
      HMAddressEditVC* editor = p.openEditor(
          c.form == Add ? new HMAddressEditVC : HMAddressEditVC::initWithUpdateByModel(*book[0]));
      if (c.name) editor->nameField()->setText(QStringLiteral("王五"));
      if (c.region) {
        p.openPicker(editor->regionPicker(), [&] { editor->showAddressPickerView(); });
        editor->regionPicker()->m_pickerView()->pickerDoneClicked();
        drv::advance(500);
      }
      if (c.detail) editor->detailAddrField()->setText("No. 8");
      form = editor;
      save = [editor] { editor->onSaveBtnClicked(); };
    }
    clearToasts();
    save();
    ASSERT_TRUE(waitFor([] { return !toasts().isEmpty(); }));
    drv::processEvents();
    EXPECT_EQ(toasts().value(0).toStdString(), c.toast.toStdString());
    EXPECT_EQ(p.batches(), before);
    EXPECT_EQ(p.services.fake.count(kFillInto), 0);
    EXPECT_EQ(p.shell.top(), form);
    clearToasts();
  }
}

TEST(HMAddressPages, EditorSendsANameAndDetailOfSpacesAsTyped) {
  Pages p;
  setOffline(false);
  p.loadBook({entry("1", 0)});
  const auto book = HMAddressHandler::sharedInstance().addressModel()->address();
  HMAddressEditVC* editor = p.openEditor(HMAddressEditVC::initWithUpdateByModel(*book[0]));
  editor->nameField()->setText("  ");
  editor->detailAddrField()->setText(" ");
  editor->onSaveBtnClicked();
  ASSERT_TRUE(waitFor([&] { return p.shell.top() != editor; }));
  EXPECT_FALSE(toasts().contains(QStringLiteral("修改地址失败")));
  const QJsonObject sent = p.services.fake.last(AddressServicesFake::kSync)
                               ->json()
                               .value("data")
                               .toArray()
                               .at(0)
                               .toObject();
  EXPECT_EQ(sent.value("name").toString(), "  ");
  EXPECT_EQ(sent.value("addr").toString(), " ");
}

TEST(HMAddressPages, EditorChecksInOrderRetriesWithANewIdAndGuardsRowTaps) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Pages p(profile);
    setOffline(false);
    p.loadBook({entry("1", 0)});
    // Edit mode: the stored address, the ticked box and the delete row.
    const auto book = HMAddressHandler::sharedInstance().addressModel()->address();
    HMAddressEditVC* stored = p.openEditor(HMAddressEditVC::initWithUpdateByModel(*book[0]));
    EXPECT_EQ(stored->nameField()->text(), QStringLiteral("用户1"));
    EXPECT_TRUE(stored->checkBox()->isChecked());
    EXPECT_EQ(stored->tableView()->numberOfRowsInSection(1), 1);
    drv::screenshot(QString("address_edit_%1").arg(profile), p.shell.window.get());
    p.shell.nav->popViewControllerAnimated(false);
    drv::processEvents();
    // In English the delete row's title is whole.
    ACLanguageUtil::sharedInstance().setLanguage("en");
    stored = p.openEditor(HMAddressEditVC::initWithUpdateByModel(*book[0]));
    auto* deleteRow = stored->view()->findChild<TableViewCell*>("addressRowDelete");
    ASSERT_TRUE(deleteRow);
    auto* deleteTitle = deleteRow->contentView()->findChild<Label*>();
    ASSERT_TRUE(deleteTitle);
    EXPECT_GE(deleteTitle->width(), deleteTitle->sizeHint().width());
    drv::screenshot(QString("address_edit_en_%1").arg(profile), p.shell.window.get());
    p.shell.nav->popViewControllerAnimated(false);
    drv::processEvents();
    ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");

    HMAddressEditVC* editor = p.openEditor(new HMAddressEditVC);
    drv::screenshot(QString("address_add_%1").arg(profile), p.shell.window.get());
    editor->onSaveBtnClicked();
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("请输入姓名")});
    clearToasts();

    // Two taps on the region row within 0.5 s open the picker once.
    editor->didSelectRowAtIndexPath(*editor->tableView(), {0, 1});
    editor->didSelectRowAtIndexPath(*editor->tableView(), {0, 2});
    ASSERT_TRUE(waitFor([&] { return !editor->regionPicker()->isLoading(); }));
    drv::advance(500);
    EXPECT_EQ(p.services.fake.count(AddressServicesFake::kProvince), 1);
    drv::screenshot(QString("address_region_sheet_%1").arg(profile), p.shell.window.get());
    editor->regionPicker()->m_pickerView()->pickerDoneClicked();
    drv::advance(500);
    EXPECT_EQ(editor->regionLabel()->text(), QStringLiteral("广东省 深圳市 南山区"));
    EXPECT_EQ(editor->townLabel()->text(), QStringLiteral("粤海街道"));

    // A refused add keeps the page; the retry gets a new id.
    fillForm(editor->nameField(), editor->detailAddrField());
    p.services.fake.queue(AddressServicesFake::kSync, FakeAnswer::json(QJsonObject{{"code", 5}}));
    editor->onSaveBtnClicked();
    ASSERT_TRUE(waitFor([&] { return toasts().contains(QStringLiteral("添加地址失败")); }));
    EXPECT_EQ(p.shell.top(), editor);
    const QString firstId = std::get<2>(p.lastBatch().value(0));
    drv::advance(2000);
    editor->onSaveBtnClicked();
    ASSERT_TRUE(waitFor([&] { return p.shell.top() != editor; }));
    EXPECT_NE(std::get<2>(p.lastBatch().value(0)), firstId);
    drv::advance(1000);
  }
}

TEST(HMAddressPages, PickerLoadsChainsClearsEmptyColumnsAndDropsStaleAnswers) {
  Pages p;
  setOffline(false);
  p.loadBook({});
  HMAddressEditVC* editor = p.openEditor(new HMAddressEditVC);
  HMRegionPicker* picker = editor->regionPicker();
  p.services.fake.clearRequests();
  p.openPicker(picker, [&] { editor->showAddressPickerView(); });
  QStringList order;
  for (const RecordedRequest& r : p.services.fake.requests()) order << r.path.section('/', -1);
  EXPECT_EQ(order, (QStringList{"province", "city", "county", "town"}));
  PickerView* wheel = picker->m_pickerView()->pickerView();

  // Province 1 (北京市) → its city → 朝阳区, which has no towns: it stands alone.
  wheel->selectRow(1, 0);
  picker->didSelectRow(*wheel, 1, 0);
  ASSERT_TRUE(waitFor([&] { return picker->town().value(0).regionID == "110105"; }));
  EXPECT_EQ(picker->town().size(), 1);
  EXPECT_EQ(wheel->selectedRowInComponent(1), 0);
  // 海南省's city has no counties: it stands alone in the county and town columns.
  wheel->selectRow(2, 0);
  picker->didSelectRow(*wheel, 2, 0);
  ASSERT_TRUE(waitFor([&] { return picker->town().value(0).regionID == "4603"; }));
  EXPECT_EQ(picker->county(), (QList<HMRegionInfo>{{"4603", QStringLiteral("三沙市")}}));
  EXPECT_EQ(picker->town(), picker->county());
  EXPECT_EQ(wheel->selectedRowInComponent(2), 0);
  // 台湾省 has no cities: the later columns empty; Done confirms nothing and says so.
  wheel->selectRow(3, 0);
  picker->didSelectRow(*wheel, 3, 0);
  ASSERT_TRUE(waitFor([&] { return picker->city().isEmpty(); }));
  EXPECT_TRUE(picker->county().isEmpty());
  EXPECT_TRUE(picker->town().isEmpty());
  picker->m_pickerView()->pickerDoneClicked();
  drv::advance(500);
  EXPECT_TRUE(editor->regionLabel()->text().isEmpty());
  EXPECT_EQ(toasts(), QStringList{HMRegionPicker::incompleteText()});
  clearToasts();

  // A stale answer is dropped: the slow cities of 广东省 come after those of 江苏省.
  p.openPicker(picker, [&] { editor->showAddressPickerView(); });
  p.services.fake.queue(
      AddressServicesFake::kCity,
      FakeAnswer::json(
          QJsonObject{{"code", 0},
                      {"data", QJsonArray{QJsonObject{{"region_id", "x"}, {"region_name", "旧"}}}}})
          .after(300));
  picker->didSelectRow(*wheel, 0, 0);
  wheel->selectRow(5, 0);
  picker->didSelectRow(*wheel, 5, 0);
  ASSERT_TRUE(waitFor([&] { return picker->town().value(0).regionID == "320101001"; }));
  drv::advance(400);
  ASSERT_TRUE(hc::test::settleRequests());  // the stale answer came and was dropped
  EXPECT_EQ(picker->city().value(0).regionName, QStringLiteral("江苏1市"));
  // The town wheel loads nothing; confirm (5, 2, 1, 0).
  const int before = p.services.fake.requests().size();
  picker->didSelectRow(*wheel, 1, 3);
  EXPECT_EQ(p.services.fake.requests().size(), before);
  wheel->selectRow(2, 1);
  picker->didSelectRow(*wheel, 2, 1);
  ASSERT_TRUE(waitFor([&] { return picker->town().value(0).regionID == "320301001"; }));
  wheel->selectRow(1, 2);
  picker->didSelectRow(*wheel, 1, 2);
  ASSERT_TRUE(waitFor([&] { return picker->town().value(0).regionID == "320302001"; }));
  picker->pickerView_didSelectItems(picker->m_pickerView(), {5, 2, 1, 0});
  EXPECT_EQ(editor->regionLabel()->text(), QStringLiteral("江苏省 江苏3市 江苏3市2区"));
  EXPECT_EQ(editor->addressModel().regionID(), "320302001");
  picker->m_pickerView()->dismiss();
  drv::advance(500);

  // Reopening loads the lists of the confirmed rows.
  p.services.fake.clearRequests();
  p.openPicker(picker, [&] { editor->showAddressPickerView(); });
  QStringList asked;
  for (const RecordedRequest& r : p.services.fake.requests()) asked << r.query("regionid");
  EXPECT_EQ(asked, (QStringList{QString(), "32", "3203", "320302"}));

  // A failed city request after a wheel move closes the sheet with the toast.
  p.services.fake.queue(AddressServicesFake::kCity, FakeAnswer::json(QJsonObject{}, 500));
  picker->didSelectRow(*wheel, 0, 0);
  ASSERT_TRUE(waitFor([] { return toasts().contains(HMRegionPicker::failText()); }));
  drv::advance(500);
  EXPECT_FALSE(picker->m_pickerView()->isVisible());
}

// Done while the columns after a moved wheel reload takes nothing: the columns empty at
// once, the sheet stays up and says the choice is incomplete, and no address pairs the
// new province with the old one's city or county. Once the columns have come, Done takes
// the new province's regions.
TEST(HMAddressPages, DoneWhileAMovedWheelsColumnsReloadTakesNothing) {
  const struct {
    const char* what;
    bool afterTheCities;  // Done between the cities' and the counties' answers
  } cases[] = {{"before the cities came", false}, {"between cities and counties", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearToasts();
    Pages p;
    setOffline(false);
    p.loadBook({});
    HMAddressEditVC* editor = p.openEditor(new HMAddressEditVC);
    HMRegionPicker* picker = editor->regionPicker();
    p.openPicker(picker, [&] { editor->showAddressPickerView(); });
    PickerView* wheel = picker->m_pickerView()->pickerView();
    ASSERT_EQ(wheelRows(wheel, 2).value(0), QStringLiteral("南山区"));
    // Each answer is held until the clock moves on: lets the one asked on `path` come.
    constexpr qint64 kHeldMs = 400;
    auto answer = [&](const QString& path, int column, const QString& first) {
      if (!p.services.fake.waitForCount(path, 1)) return false;
      drv::advance(kHeldMs);
      return waitFor([&] { return wheelRows(wheel, column).value(0) == first; });
    };

    p.services.fake.holdAnswers(kHeldMs);
    p.services.fake.clearRequests();
    wheel->selectRow(4, 0);  // 浙江省
    picker->didSelectRow(*wheel, 4, 0);
    for (int column : {1, 2, 3}) EXPECT_TRUE(wheelRows(wheel, column).isEmpty()) << column;
    if (c.afterTheCities) {
      ASSERT_TRUE(answer(AddressServicesFake::kCity, 1, QStringLiteral("浙江1市")));
      EXPECT_TRUE(wheelRows(wheel, 2).isEmpty());
    }
    picker->m_pickerView()->pickerDoneClicked();
    drv::advance(500);
    EXPECT_TRUE(editor->regionLabel()->text().isEmpty());
    EXPECT_TRUE(editor->addressModel().regionID().isEmpty());
    EXPECT_EQ(toasts(), QStringList{HMRegionPicker::incompleteText()});
    EXPECT_TRUE(picker->m_pickerView()->isVisible());

    // The chain still ends with the new province's children, and Done takes them.
    if (!c.afterTheCities) {
      ASSERT_TRUE(answer(AddressServicesFake::kCity, 1, QStringLiteral("浙江1市")));
    }
    ASSERT_TRUE(answer(AddressServicesFake::kCounty, 2, QStringLiteral("浙江1市1区")));
    ASSERT_TRUE(answer(AddressServicesFake::kTown, 3, QStringLiteral("浙江1市1区1街道")));
    p.services.fake.holdAnswers(0);
    picker->m_pickerView()->pickerDoneClicked();
    drv::advance(500);
    EXPECT_EQ(editor->regionLabel()->text(), QStringLiteral("浙江省 浙江1市 浙江1市1区"));
    EXPECT_EQ(editor->addressModel().regionID(), "330101001");
    EXPECT_FALSE(picker->m_pickerView()->isVisible());
  }
}

// 海南省 / 三沙市 has no counties: the city stands in for its county and town (its id the
// region id) on both pages that carry the picker. The region text names it once, the
// address passes the forms' checks, and what the book holds reads back the same.
TEST(HMAddressPages, ACityWithoutCountiesIsSavedAsItsOwnCountyAndTown) {
  Pages p("320x568");  // the journey walks it at 375x667
  setOffline(false);
  p.loadBook({});
  // Chooses 海南省 (province row 2) and its one city on `picker`, then Done.
  auto chooseSansha = [&](HMRegionPicker* picker, const std::function<void()>& open) {
    p.openPicker(picker, open);
    PickerView* wheel = picker->m_pickerView()->pickerView();
    wheel->selectRow(2, 0);
    picker->didSelectRow(*wheel, 2, 0);
    ASSERT_TRUE(waitFor([&] { return picker->town().value(0).regionID == "4603"; }));
    picker->m_pickerView()->pickerDoneClicked();
    drv::advance(500);
    EXPECT_TRUE(toasts().isEmpty());
  };
  const QString region = QStringLiteral("海南省 三沙市");
  const QString city = QStringLiteral("三沙市");

  HMAddressEditVC* editor = p.openEditor(new HMAddressEditVC);
  chooseSansha(editor->regionPicker(), [&] { editor->showAddressPickerView(); });
  EXPECT_EQ(editor->regionLabel()->text(), region);
  EXPECT_EQ(editor->townLabel()->text(), city);
  EXPECT_EQ(editor->addressModel().regionID(), "4603");
  fillForm(editor->nameField(), editor->detailAddrField());
  drv::screenshot("address_city_standing_in_320x568", p.shell.window.get());
  editor->onSaveBtnClicked();
  EXPECT_TRUE(toasts().isEmpty());
  ASSERT_TRUE(waitFor([&] { return p.shell.top() != editor; }));
  ASSERT_EQ(p.addresses.book().size(), 1);
  const QJsonObject stored = p.addresses.book()[0].toObject();
  EXPECT_EQ(stored.value("province").toString(), QStringLiteral("海南省"));
  EXPECT_EQ(stored.value("city").toString(), city);
  EXPECT_EQ(stored.value("county").toString(), city);
  EXPECT_EQ(stored.value("town").toString(), city);
  EXPECT_EQ(stored.value("region_id").toString(), "4603");

  // Read back: the list and the editor name the city once, as the add page did, and the
  // editor saves it again unchanged.
  HMAddressManagerVC* list = p.openList();
  ASSERT_TRUE(waitFor([&] { return list->dataArray().size() == 1; }));
  auto* row = static_cast<HMAddressCell*>(list->tableView()->cellForRowAtIndexPath({0, 0}));
  EXPECT_EQ(row->lbAddress()->text(), QStringLiteral("[ 默认 ] 海南省三沙市科技园路 8 号"));
  drv::screenshot("address_list_city_standing_in_320x568", p.shell.window.get());
  list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
  drv::advance(NavigationController::kPushDurationMs);
  auto* again = qobject_cast<HMAddressEditVC*>(p.shell.top());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->regionLabel()->text(), region);
  EXPECT_EQ(again->townLabel()->text(), city);
  const int batches = p.batches();
  again->onSaveBtnClicked();
  EXPECT_TRUE(toasts().isEmpty());
  ASSERT_TRUE(waitFor([&] { return p.batches() == batches + 1; }));
  EXPECT_EQ(p.addresses.book()[0].toObject(), stored);
  drv::advance(1000);

  // The prize page: the same choice passes its checks and goes with the city's id.
  p.services.fake.on(kFillInto, FakeAnswer::json(QJsonObject{{"code", 0}}));
  auto* prize = HMActivityAddressVC::initWithOrderID_jsCallBack("B-3", nullptr);
  p.shell.push(prize);
  chooseSansha(prize->regionPicker(), [&] { prize->showAddressPickerView(); });
  EXPECT_EQ(prize->regionLabel()->text(), region);
  EXPECT_EQ(prize->townLabel()->text(), city);
  prize->nameField()->setText(QStringLiteral("王五"));
  prize->mobileField()->setText("13912345678");
  prize->detailAddrField()->setText(QStringLiteral("永兴岛"));
  prize->onSaveBtnClicked();
  EXPECT_TRUE(toasts().isEmpty());
  ASSERT_TRUE(p.services.fake.waitForCount(kFillInto, 1));
  const QJsonObject item = p.services.fake.last(kFillInto)->json();
  EXPECT_EQ(item.value("county").toString(), city);
  EXPECT_EQ(item.value("town").toString(), city);
  EXPECT_EQ(item.value("region_id").toString(), "4603");
  drv::advance(1000);
}

// The region text names a city standing in for its county and town once. An address read
// back keeps names only, so the text goes by them: a county of its city's name is named
// when its town tells it apart, and reads as the city standing in when it has no towns.
TEST(HMAddressPages, TheRegionTextNamesACityStandingInForItsCountyOnce) {
  const HMRegionInfo province{"46", QStringLiteral("海南省")};
  const HMRegionInfo city{"4603", QStringLiteral("三沙市")};
  const HMRegionInfo namesake{"460301", QStringLiteral("三沙市")};
  struct Case {
    const char* what;
    HMRegionInfo county, town;
    QString text;
  } cases[] = {
      {"the city standing in", city, city, QStringLiteral("海南省 三沙市")},
      {"a county of the city's name with towns", namesake,
       {"460301001", QStringLiteral("永兴街道")}, QStringLiteral("海南省 三沙市 三沙市")},
      {"a county of the city's name without towns", namesake, namesake,
       QStringLiteral("海南省 三沙市")},
      {"a county", {"460302", QStringLiteral("西沙区")}, {"460302", QStringLiteral("西沙区")},
       QStringLiteral("海南省 三沙市 西沙区")},
  };
  for (const Case& c : cases) {
    const HMRegionPicker::Choice choice{province, city, c.county, c.town};
    EXPECT_EQ(choice.regionText(), c.text) << c.what;
  }
}

// The address pages' keys that send: three quick taps send once, and a refusal gives the
// key back.
TEST(HMAddressPages, QuickTapsOnTheSendingKeysSendOnce) {
  struct Case {
    const char* key;
    QString path;
    std::function<QWidget*(Pages&)> open;  // the key, on its page filled in
  };
  const std::vector<Case> cases = {
      {"editor's save", AddressServicesFake::kSync,
       [](Pages& p) -> QWidget* {
         HMAddressEditVC* editor = p.openEditor(new HMAddressEditVC);
         p.openPicker(editor->regionPicker(), [&] { editor->showAddressPickerView(); });
         editor->regionPicker()->m_pickerView()->pickerDoneClicked();
         drv::advance(500);
         fillForm(editor->nameField(), editor->detailAddrField());
         return editor->saveButton();
       }},
      {"prize page's submit", kFillInto,
       [](Pages& p) -> QWidget* {
         auto* prize = HMActivityAddressVC::initWithOrderID_jsCallBack("B-4", nullptr);
         p.shell.push(prize);
         p.openPicker(prize->regionPicker(), [&] { prize->showAddressPickerView(); });
         prize->regionPicker()->m_pickerView()->pickerDoneClicked();
         drv::advance(500);
         prize->nameField()->setText(QStringLiteral("王五"));
         prize->mobileField()->setText("13912345678");
         prize->detailAddrField()->setText(QStringLiteral("科技园路 8 号"));
         return prize->submitButton();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Pages p;
    setOffline(false);
    p.loadBook({});
    p.services.fake.on(c.path, FakeAnswer::json(QJsonObject{{"code", 5}}));
    QPointer<QWidget> key = c.open(p);
    ASSERT_TRUE(key);
    EXPECT_EQ(hc::test::requestsOfQuickTaps(p.services.fake, key, 3, {c.path}), 1);
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->isEnabled());
    clearToasts();
  }
}

// A triple tap on "add address" opens one form (it opened two, and after the first was
// saved an empty second one was left in front).
TEST(HMAddressPages, QuickTapsOnAddOpenOneForm) {
  Pages p;
  setOffline(false);
  p.addresses.setBook({entry("1", 0)});
  HMAddressManagerVC* list = p.openList();
  ASSERT_TRUE(waitFor([&] { return list->dataArray().size() == 1; }));
  ASSERT_TRUE(list->btnAddNew()->isVisible());
  EXPECT_EQ(hc::test::pagesOfQuickTaps(p.shell.nav, list->btnAddNew(), 3), 1);
  EXPECT_TRUE(qobject_cast<HMAddressEditVC*>(p.shell.top()));
  EXPECT_EQ(p.shell.nav->viewControllers().value(p.shell.nav->viewControllers().size() - 2), list);
}

TEST(HMAddressPages, PrizePageFromActionSevenSubmitsOnceAndReportsToThePage) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Pages p(profile);
    setOffline(false);
    QList<QPair<QString, QJsonArray>> called;
    HMPlugInAdAction action(p.shell.top());
    action.onAdActionWithId_args_jsCallBack(7, QJsonObject{{"orderId", "B-9"}},
                                            [&](const QJsonArray& args) {
                                              called.append({QStringLiteral("onAddress"), args});
                                            });
    drv::advance(NavigationController::kPushDurationMs);
    auto* page = qobject_cast<HMActivityAddressVC*>(p.shell.top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->orderID(), "B-9");
    drv::screenshot(QString("prize_address_%1").arg(profile), p.shell.window.get());

    // The mobile rule, after the name.
    page->onSaveBtnClicked();
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("请输入姓名")});
    clearToasts();
    page->nameField()->setText(QStringLiteral("王五"));
    for (const auto& [mobile, ok] : std::vector<std::pair<QString, bool>>{{"13912345678", true},
                                                                          {"15512345678", true},
                                                                          {"14712345678", true},
                                                                          {"15412345678", false},
                                                                          {"14612345678", false},
                                                                          {"1391234567", false},
                                                                          {"1391234567a", false}}) {
      SCOPED_TRACE(mobile.toStdString());
      page->mobileField()->setText(mobile);
      page->onSaveBtnClicked();
      EXPECT_EQ(toasts().value(0),
                ok ? QStringLiteral("请选择所在地区") : QStringLiteral("手机号码格式错误"));
      clearToasts();
    }
    page->mobileField()->setText("14712345678");
    p.openPicker(page->regionPicker(), [&] { page->showAddressPickerView(); });
    page->regionPicker()->m_pickerView()->pickerDoneClicked();
    drv::advance(500);
    page->detailAddrField()->setText(QStringLiteral("科技园路 8 号"));

    // Refused: the toast, no call. Then success: one call, one request, the page closes.
    p.services.fake.on(kFillInto, FakeAnswer::json(QJsonObject{{"code", 3}}));
    page->onSaveBtnClicked();
    ASSERT_TRUE(waitFor([] { return toasts().contains(QStringLiteral("订单提交失败，请重试")); }));
    EXPECT_TRUE(called.isEmpty());
    p.services.fake.on(kFillInto, FakeAnswer::json(QJsonObject{{"code", 0}}));
    ASSERT_TRUE(drv::tap(page->submitButton()));
    ASSERT_TRUE(drv::tap(page->submitButton()));
    ASSERT_TRUE(waitFor([&] { return !called.isEmpty(); }));
    drv::advance(1000);
    EXPECT_EQ(p.services.fake.count(kFillInto), 2);
    ASSERT_EQ(called.size(), 1);
    EXPECT_EQ(called[0].first, "onAddress");
    EXPECT_EQ(called[0].second, (QJsonArray{7, "success"}));
    EXPECT_NE(p.shell.top(), page);
    const RecordedRequest bind = *p.services.fake.last(kFillInto);
    EXPECT_EQ(bind.query("bizid"), "B-9");
    const QJsonObject item = bind.json();
    EXPECT_EQ(item.value("index").toInt(-1), 0);
    EXPECT_EQ(item.value("action").toString("x"), "");
    EXPECT_EQ(item.value("remote_id").toString("x"), "");
    EXPECT_EQ(item.value("phonenum").toString(), "14712345678");
    EXPECT_EQ(item.value("county").toString(), QStringLiteral("南山区"));
    clearToasts();
  }
}

TEST(HMAddressPages, PrizePageCancelDroppedAndMissingOrderNeverCallThePage) {
  Pages p;
  setOffline(false);
  int calls = 0;
  HMPlugInAdAction action(p.shell.top());
  const HMPageRegistry::ScriptCallback cb = [&](const QJsonArray&) { ++calls; };
  // Cancel.
  action.onAdActionWithId_args_jsCallBack(7, QJsonObject{{"orderId", "B-1"}}, cb);
  drv::advance(NavigationController::kPushDurationMs);
  auto* page = qobject_cast<HMActivityAddressVC*>(p.shell.top());
  ASSERT_TRUE(page);
  ASSERT_TRUE(drv::tap(page->cancelButton()));
  drv::advance(1000);
  EXPECT_NE(p.shell.top(), page);
  // No order id, and a dropped connection: "订单提交失败，请重试", nothing sent for the first.
  for (const bool withOrder : {false, true}) {
    SCOPED_TRACE(withOrder);
    p.services.fake.on(kFillInto, FakeAnswer::dropped());
    action.onAdActionWithId_args_jsCallBack(
        7, withOrder ? QJsonObject{{"orderId", "B-2"}} : QJsonObject{}, cb);
    drv::advance(NavigationController::kPushDurationMs);
    auto* form = qobject_cast<HMActivityAddressVC*>(p.shell.top());
    ASSERT_TRUE(form);
    form->nameField()->setText(QStringLiteral("王五"));
    form->mobileField()->setText("13912345678");
    p.openPicker(form->regionPicker(), [&] { form->showAddressPickerView(); });
    form->regionPicker()->m_pickerView()->pickerDoneClicked();
    drv::advance(500);
    form->detailAddrField()->setText("No. 8");
    form->onSaveBtnClicked();
    ASSERT_TRUE(waitFor([] { return toasts().contains(QStringLiteral("订单提交失败，请重试")); }));
    EXPECT_EQ(Toast::activityFor(form->view()), nullptr);
    EXPECT_EQ(p.services.fake.count(kFillInto) > 0, withOrder);
    EXPECT_EQ(p.shell.top(), form);
    clearToasts();
    p.shell.nav->popViewControllerAnimated(false);
  }
  EXPECT_EQ(calls, 0);
}

// A prize address the service binds after the page was left still reaches the page that
// asked (the prize is claimed; asking again would bind it twice).
TEST(HMAddressPages, APrizeAddressBoundAfterThePageWentStillReportsToTheAsker) {
  Pages p;
  setOffline(false);
  QList<QJsonArray> called;
  HMPlugInAdAction action(p.shell.top());
  action.onAdActionWithId_args_jsCallBack(7, QJsonObject{{"orderId", "B-7"}},
                                          [&](const QJsonArray& args) { called.append(args); });
  drv::advance(NavigationController::kPushDurationMs);
  QPointer<HMActivityAddressVC> page = qobject_cast<HMActivityAddressVC*>(p.shell.top());
  ASSERT_TRUE(page);
  page->nameField()->setText(QStringLiteral("王五"));
  page->mobileField()->setText("13912345678");
  p.openPicker(page->regionPicker(), [&] { page->showAddressPickerView(); });
  page->regionPicker()->m_pickerView()->pickerDoneClicked();
  drv::advance(500);
  page->detailAddrField()->setText("No. 8");
  p.services.fake.on(kFillInto, FakeAnswer::json(QJsonObject{{"code", 0}}).after(2000));
  page->onSaveBtnClicked();
  ASSERT_TRUE(p.services.fake.waitForCount(kFillInto, 1));
  ASSERT_TRUE(drv::tap(page->cancelButton()));
  drv::advance(1000);
  ASSERT_TRUE(waitFor([&] { return !page; }));
  EXPECT_TRUE(called.isEmpty());
  hc::test::advance(1000);
  ASSERT_TRUE(waitFor([&] { return !called.isEmpty(); }));
  EXPECT_EQ(called, QList<QJsonArray>{(QJsonArray{7, "success"})});
}

// The book asked when the list opened answers only after the user deleted an address from
// it (and the list asked again on coming back): that older answer does not bring the
// deleted address back.
TEST(HMAddressPages, ABookAnswerOlderThanADeleteIsAskedAgain) {
  Pages p;
  setOffline(false);
  p.loadBook({entry("1", 0), entry("2", 1)});
  const int asked = p.services.fake.count(AddressServicesFake::kSync);
  p.services.fake.holdAnswers(2000);
  HMAddressManagerVC* list = p.openList();
  ASSERT_TRUE(p.services.fake.waitForCount(AddressServicesFake::kSync, asked + 1));
  p.services.fake.holdAnswers(0);
  const auto book = HMAddressHandler::sharedInstance().addressModel()->address();
  ASSERT_EQ(book.size(), 2);
  HMAddressEditVC* editor = p.openEditor(HMAddressEditVC::initWithUpdateByModel(*book[1]));
  editor->onDeleteBtnClick();
  ASSERT_TRUE(waitFor([&] { return p.shell.top() == list; }));
  ASSERT_EQ(p.lastBatch(), (QList<std::tuple<QString, int, QString>>{{"delete", 1, "2"}}));
  hc::test::advance(2000);
  ASSERT_TRUE(waitFor([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
  drv::processEvents();
  ASSERT_TRUE(waitFor([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
  QStringList ids;
  for (const auto& a : list->dataArray()) ids << a->addressID();
  EXPECT_EQ(ids, QStringList{"1"});
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
}

// The book's first address earns its points also when the user left the form before the
// service answered.
TEST(HMAddressPages, AFirstAddressAcceptedAfterTheFormWentStillEarnsItsPoints) {
  Pages p;
  setOffline(false);
  p.loadBook({});
  HMUserData::sharedInstance().setShUserState(2);
  QPointer<HMAddressEditVC> editor = p.openEditor(new HMAddressEditVC);
  p.openPicker(editor->regionPicker(), [&] { editor->showAddressPickerView(); });
  editor->regionPicker()->m_pickerView()->pickerDoneClicked();
  drv::advance(500);
  fillForm(editor->nameField(), editor->detailAddrField());
  const int asked = p.services.fake.count(AddressServicesFake::kSync);
  p.services.fake.holdAnswers(2000);
  ASSERT_TRUE(drv::tap(editor->saveButton()));
  ASSERT_TRUE(p.services.fake.waitForCount(AddressServicesFake::kSync, asked + 1));
  p.services.fake.holdAnswers(0);
  p.shell.nav->popViewControllerAnimated(true);
  drv::advance(NavigationController::kPushDurationMs);
  ASSERT_TRUE(waitFor([&] { return !editor; }));
  hc::test::advance(2000);
  ASSERT_TRUE(waitFor([&] { return p.services.fake.count("/v1/point/actionrpt") > 0; }));
}
