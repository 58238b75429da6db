#!/usr/bin/env python3
"""Writes the seed inputs of every fuzz target into fuzz/corpus/<target>/.

The seeds are the messages, records and files the tests use (tests/tv_link,
tests/ir_engine, tests/foundation, tests/net), in the input layout each target reads (see the
comment at the top of fuzz/<target>.cpp). Run it again after changing a layout;
`--irdb build/resources/ir/ir.db` adds a few real sealed code sets and their code
objects from the generated database (needs the openssl command).
"""
import base64
import gzip
import json
import os
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
STORAGE_KEY = "13F7BF38208423B6353126741C808988"  # keys.irStorage of the shipped settings


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def js(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def gz(data):
    return gzip.compress(data.encode("utf-8") if isinstance(data, str) else data, mtime=0)


def packed(text):
    """A packed record value: gzip, Base64, every "=" as "%3D"."""
    return base64.b64encode(gz(text)).decode().replace("=", "%3D")


# ---- the TV link ----------------------------------------------------------------------

NEW_REPLIES = [
    ("search", "FINDSP", js({"deviceName": "TV", "devType": 3})),
    ("connect", "CONNECTSP", js({"response": "accepted"})),
    ("connect", "CONNECTSP", js({"response": "refused", "reason": "busy"})),
    ("info", "ZEV_INFO_GET_UPGRADEDATA", js({"ver": 2, "downloadUrl": "http://127.0.0.1/u"})),
    ("info", "ZEV_INFO_GET_APINFO", js({"ssid": "a"})),
    ("info", "ZEV_INFO_GET_APLIST", js({"list": [{"ssid": "a", "level": 3}]})),
    ("info", "ZEV_INFO_GET_DEVTYPE", js({"devType": "AndroidTV"})),
    ("info", "ZEV_INFO_GET_IPINFO", js({"ip": "127.0.0.5"})),
    ("info", "ZEV_INFO_CONNECTAP_STATE", "succeed"),
    ("info", "ZEV_INFO_DISCONNECTAP_STATE", "failed"),
    ("info", "ZEV_INFO_FORGETAP_STATE", "succeed"),
    ("info", "ZEV_INFO_GET_NETCONNECT", js({"connectState": "connected"})),
    ("info", "ZEV_INFO_GET_CONNECTINFO", js({"a": 1})),
    ("info", "ZEV_INFO_GET_TIMEDATA", js({"curTime": 12.9, "isSeek": 0})),
    ("info", "ZEV_INFO_GET_PLAYDATA", js({"type": "4", "volumeValue": 35, "isPlaying": 1})),
    ("info", "ZEV_INFO_GET_RESOURCEDATA", js({"mediaID": "7", "isOnline": "1"})),
    ("info", "ZEV_INFO_GET_DGTV_SETTING", js({"K": {"value": "1"}})),
    ("info", "ZEV_INFO_GET_ABOUT", js({"model": "m", "ver": 2})),
    ("info", "ZEV_INFO_SYSTEM_SETTING", js({"ZEV_CFG_TV_VOLUME": {"value": "30"}})),
    ("info", "ZEV_INFO_PLAYER_STATE", "PLAYING"),
    ("info", "ZEV_COMMAND_SCREENSHOT", js({"w": 640, "url": "http://127.0.0.5/s.png"})),
]


def new_datagrams():
    out = []
    for type_, cmd, param in NEW_REPLIES:
        out.append(js({"type": type_, "cmd": cmd, "param": param}))
    out.append(js({"type": "info", "cmd": "ZEV_INFO_PLAYER_SEEK", "param": "10/100",
                   "session": "tvroqe_tv", "mode": "sync"}))
    out.append(js({"type": "setting", "cmd": "ZEV_SETTING_BLUETOOTH_START_DISCOVERY",
                   "param": {"devName": "spk", "devType": 2}}))
    out.append(js({"type": "setting", "cmd": "ZEV_SETTING_BLUETOOTH_BONDSTATE_CHANGED",
                   "param": {"devName": "spk", "state": 12}}))
    out.append(js({"type": "info", "cmd": "ZEV_INFO_GET_PLAYDATA",
                   "param": {"type": 0, "volumeValue": 1e19, "isPlaying": -0.9}}))
    return out


def old_datagrams():
    return [
        "@str:command=SF;name=TV|zevcast|1.2.3.4|x;",
        "@str:command=SF;name=A|b|c;",
        "@str:response=accepted;",
        "@str:response=refused;reason=busy;",
        "@str:value=yes;",
        "@str:value=alivecheck;",
        "@str:attr=ZEV_INFO_PLAYER_STATE;value=PLAYING;",
        "@str:attr=ZEV_INFO_VOLUME_DATA;value=" + packed("@str:volume=36;") + ";",
        "@str:attr=ZEV_INFO_MEDIA_DATA;value=" + packed("@str:title=A%3BB;volume=35;") + ";",
        "@str:attr=ZEV_INFO_DONGLE_DATA;value=" + packed("@str:url=http://h/a%3Bb;name=电视;") + ";",
        "@str:attr=ZEV_INFO_PLAYER_SEEK;value=10/100;",
        "@str:attr=ZEV_INFO_DONGLE_CURTIME;value=" + packed("@str:curTime=4;") + ";",
        "@str:attr=ZEV_SYSTEM_SETTING;value=" + packed("@str:value=30;range=0-100;") + ";",
        "@str:attr=ZEV_INFO_DONGLE_UPDATE;value=" + packed("@str:ver=2;") + ";",
    ]


def tv():
    datagrams = new_datagrams() + old_datagrams()
    for i, d in enumerate(datagrams):
        write("fuzz_tv_datagram", "seed_%02d" % i, d)
    # record readers: choice byte, then the text
    records = [
        (0, "@str:a=1;b=2;"), (1, "@str:volume=" + packed("@str:volume=36;") + ";"),
        (2, "attr=ZEV_INFO_VOLUME_DATA;value=" + packed("@str:volume=36;") + ";"),
        (3, packed("@str:a=1;")), (0x83, packed("x" * 200)), (4, "a;b=c,[d]%e"),
        (5, js({"ssid": "a"})), (6, "@str:time=95;seek=YES;"), (6, "10/100"), (7, "@str:t=1;"),
        (1, "@str:v=" + packed("@str:w=" + packed("@str:x=1;") + ";") + ";"),
    ]
    for i, (choice, text) in enumerate(records):
        write("fuzz_tv_record", "seed_%02d" % i, bytes([choice]) + text.encode())
    # the channel: dialect byte, then (choice, length, datagram) per datagram
    kinds = {"Search": 0, "Listener": 1, "Asking": 2, "Session": 3, "Other": 4}
    new_session = 0 << 4  # the ServerService port
    info_port = 2 << 4    # InfoService among the older services in name order
    for i, d in enumerate(new_datagrams()):
        kind = kinds["Search"] if "FINDSP" in d else kinds["Asking"] if "CONNECTSP" in d else kinds["Session"]
        raw = d.encode()
        write("fuzz_tv_channel", "new_%02d" % i,
              bytes([1, kind | new_session]) + struct.pack(">H", len(raw)) + raw)
    for i, d in enumerate(old_datagrams()):
        kind = kinds["Search"] if "command=SF" in d else kinds["Asking"] if "response=" in d else kinds["Session"]
        raw = d.encode()
        write("fuzz_tv_channel", "old_%02d" % i,
              bytes([0, kind | info_port]) + struct.pack(">H", len(raw)) + raw)
    # a connect accepted, then a data reply
    a = js({"type": "connect", "cmd": "CONNECTSP", "param": js({"response": "accepted"})}).encode()
    b = js({"type": "info", "cmd": "ZEV_INFO_PLAYER_STATE", "param": "PLAYING"}).encode()
    write("fuzz_tv_channel", "new_sequence",
          bytes([1, kinds["Asking"]]) + struct.pack(">H", len(a)) + a + bytes([kinds["Session"]])
          + struct.pack(">H", len(b)) + b)
    # the dispatch: state byte (device type, dialect), then the datagram
    for i, d in enumerate(new_datagrams()):
        write("fuzz_tv_dispatch", "new_%02d" % i, bytes([0x10 | 4]) + d.encode())
    for i, d in enumerate(old_datagrams()):
        write("fuzz_tv_dispatch", "old_%02d" % i, bytes([3]) + d.encode())


# ---- infrared ---------------------------------------------------------------------------

CODES = [
    {"codes": [[38000, 1, 1, 342, 171, 21, 64]]},
    {"codes": [[38000, 1, 1, 342, 171, 21, 64]], "repeat": 3},
    {"codes": [[38000, 1, 0, 342, 171]], "repeat": 5},
    {"codes": [[38000, 1, 0, 38, 38], [38000, 1, 0, 1, 1]]},
    {"codes": [[38000, 34, 2, 342, 171] + [21, 21, 21, 64] * 16 + [21, 1500, 342, 86, 21, 3000]]},
    {"codes": [[1, 4611686018427387904, 0]]},
    {"codes": [[38000, 1, 1, 1, 1, 1, 1]], "repeat": 100000000},
]


def infrared(irdb):
    for i, code in enumerate(CODES):
        write("fuzz_ir_code", "json_%02d" % i, b"\0" + js(code).encode())
    for i, timings in enumerate([[342, 171, 21, 64], [21.5, 1e9], [0, 0, 0], [375, 376, 1e-3]]):
        write("fuzz_ir_code", "timings_%02d" % i,
              b"\1" + b"".join(struct.pack("<d", t) for t in timings))

    code_set = {"id": "1001", "protocal": 0,
                "data": {"1": CODES[0], "2": CODES[1], "power": CODES[4]}}
    brand_list = {"version": 7, "list": [
        {"id": "1_12", "en": "Acme", "zh": "甲", "code_list": [1001, 1002], "area": [86]},
        {"id": "1_13", "en": "Brand", "code_list": "1003", "area": None}]}
    # Parser 3: a downloaded code set through the import's checks and its resealing;
    # one usable, one nested as deep as a reader takes, one far deeper.
    def nested_set(depth):
        return ('{"id":"1001","protocal":0,"data":{"1":{"codes":[[38000,1,0,342,171]],"x":'
                + "[" * depth + "]" * depth + "}}}")
    sealed_json = [(0, js(code_set["data"])), (1, js(code_set)), (2, js(brand_list)),
                   (2, js({"version": 1e30, "list": {}})), (1, js({"id": 9, "data": []})),
                   (3, js(code_set)), (3, nested_set(59)), (3, nested_set(900))]
    for i, (parser, text) in enumerate(sealed_json):
        write("fuzz_ir_sealed", "json_%02d" % i, bytes([parser | (2 << 2)]) + text.encode())
        write("fuzz_ir_sealed", "gzip_%02d" % i, bytes([parser | (1 << 2)]) + gz(text))
        write("fuzz_ir_sealed", "zlib_%02d" % i, bytes([parser | (1 << 2)]) + zlib.compress(text.encode()))
    if irdb:
        import sqlite3
        rows = sqlite3.connect(irdb).execute(
            "select id, data from KeyValue where length(data) < 1200 order by id limit 4").fetchall()
        for code_id, blob in rows:
            write("fuzz_ir_sealed", "irdb_%s" % code_id, b"\0" + blob)
            plain = subprocess.run(
                ["openssl", "enc", "-d", "-aes-128-ecb", "-K", STORAGE_KEY, "-nopad"],
                input=blob, capture_output=True, check=True).stdout
            data = json.loads(zlib.decompressobj(16 + zlib.MAX_WBITS).decompress(plain))
            for key in sorted(data)[:2]:
                write("fuzz_ir_code", "irdb_%s_%s" % (code_id, key), b"\0" + js(data[key]).encode())

    updates = [
        (0, js({"code": 0, "data": [{"url": "http://127.0.0.1:9/u1.json"}, {"url": "ftp://x/y"}]})),
        (0, js({"code": 0.5, "data": []})),
        (1, js({"version": 3, "items": [{"type": "1", "brand": "12", "areaCode": 86, "index": -1,
                                         "keyType": "power", "data": base64.b64encode(b"\x01\x82\x03").decode()}]})),
        (1, js({"version": 1e19, "items": [{"index": 9e18, "data": "not base64!"}]})),
    ]
    for i, (choice, text) in enumerate(updates):
        write("fuzz_ir_update", "seed_%02d" % i, bytes([choice]) + text.encode())

    streams = [gz("hello"), zlib.compress(b"a" * 1000), gz(gz("nested")), gz("") + b"trailing",
               gz("x" * 70000), b"\x1f\x8b\x08\x00"]
    for i, s in enumerate(streams):
        write("fuzz_gunzip", "seed_%02d" % i, struct.pack(">H", 1024) + s)


# ---- login and profile answers -------------------------------------------------------

def net():
    login_ok = {"code": 0, "access_token": "tok+/en 1", "user_id": 1001, "hx_account": "hx-1001",
                "hx_passwd": "hxpw"}
    profile_ok = {"code": 0, "nick_name": "Neo", "mobile": "13800000000", "gender": 1,
                  "avatar": "http://127.0.0.1/a.png", "birthday": None}
    answers = [
        (0, js(login_ok)), (2, js({"code": 0})), (0, js({"code": 0.5, "access_token": "t"})),
        (1, js({"code": -0.9})), (0, js({"code": 1e19})), (0, js({"code": "0"})),
        (3, js(profile_ok)), (3, js({"code": 0, "nick_name": 7, "slogan": [1]})),
        (3 | 8, "\x01\xf4" + js(profile_ok)), (4, js(login_ok)), (5, js(profile_ok)),
        (6, js({"access_token": "nv+tok"})), (6, js({"access_token": ""})),
        (7, js({"nick_name": "N", "open_id": "o", "avatar": "http://127.0.0.1/b.png"})),
        (7 | 8, "\x01\x90not json"), (3, "\xff\xfe"),
    ]
    for i, (choice, text) in enumerate(answers):
        body = text.encode("latin-1") if text.startswith("\x01") or text.startswith("\xff") \
            else text.encode()
        write("fuzz_net_login", "seed_%02d" % i, bytes([choice]) + body)


# ---- points answers ------------------------------------------------------------------

def points():
    report = {"code": 0, "credit": 130, "data": [{"action_id": 9, "credit_incr": 5},
                                                  {"action_id": 19, "credit_incr": 0},
                                                  {"action_id": "2", "credit_incr": "1"}, 7]}
    entry = {"detail_id": 12, "action_id": 9, "obtain_time": "2024-05-01 09:30:00",
             "msg": "签到", "credit": -30, "kind": 2}
    answers = [
        (0, js(report)), (0, js({"code": 0, "data": {"a": 1}})), (0 | 8, "\x01\xf4" + js(report)),
        (1, js({"code": 0, "credit": 1e19})), (1, js({"code": 403001})), (1, "<html>"),
        (2, js({"code": 0, "data": [entry, {"msg": None}, "x", [1]]})), (2, js({"code": "0"})),
        (3, js({"code": 0, "sign_today": "Yes", "accum_days": "12", "cont_days": 3.7})),
        (4, js({"code": 0, "rank": "4", "rank_top": [{"rank": 1, "signin_accum": 300,
                                                    "nick_name": "小明", "avatar": ""}, 5]})),
        (4, js({"code": 0, "rank_top": {"rank": 1}})),
        (5, js({"code": 0, "wining": 1, "award_id": 907, "award_name": ["x"]})),
        (6, js({"code": 0})), (7, js({"code": 0})), (2, "\xff\xfe"),
    ]
    for i, (choice, text) in enumerate(answers):
        body = text.encode("latin-1") if text.startswith("\x01") or text.startswith("\xff") \
            else text.encode()
        write("fuzz_net_points", "seed_%02d" % i, bytes([choice]) + body)


# ---- the database update log -------------------------------------------------------

def history_log():
    entry = {"date": "2016-05-01", "content": "Added 12 air conditioners", "provider": ["A", "B"]}
    texts = [js({"code": 0, "items": [entry, entry]}), js({"code": 0, "items": []}),
             js({"code": 1, "items": [entry]}), js({"code": 0, "items": {"a": 1}}),
             js([entry, 1, "x", {"provider": ["C", 3]}]), js([]), "[{", ""]
    for i, text in enumerate(texts):
        write("fuzz_history_log", "seed_%02d" % i, struct.pack(">HB", 4096, 8) + text.encode())


# ---- the service tab's layout document ------------------------------------------------

def service_layout():
    """The shipped default document as a file and as a reply's "data", and a few broken
    ones; limits of 4096 bytes, 16 rows and 16 items a row."""
    here = os.path.join(HERE, "..", "resources", "bundle", "server_dynamic.json")
    with open(here, encoding="utf-8") as f:
        default = json.load(f)
    texts = [js(default), js({"code": 0, "action": 2, "data": default}),
             js({"code": "0", "action": 1}), js({"code": 0, "action": 2}),
             js({"version_id": "3", "start_tick": -1, "end_tick": -1, "items": [1, {"items": 2}]}),
             js({"version_id": 1.5, "start_tick": -1, "end_tick": -1, "items": []}),
             js([default]), "{\"items\": [", ""]
    for i, text in enumerate(texts):
        write("fuzz_service_layout", "seed_%02d" % i, struct.pack(">HBB", 4096, 16, 16) + text.encode())


# ---- the map kit's layer and route table -----------------------------------------------

def map_data():
    """The shipped layer and route table, and a few broken ones; limits of 65535 bytes,
    255 features or routes and steps, 65535 points."""
    res = os.path.join(HERE, "..", "resources", "geo")
    with open(os.path.join(res, "map-layer.geojson"), encoding="utf-8") as f:
        layer = json.load(f)
    with open(os.path.join(res, "routes.json"), encoding="utf-8") as f:
        routes = json.load(f)
    limits = struct.pack(">HBH", 65535, 255, 65535)
    layers = [js(layer), js({"type": "FeatureCollection", "features": [
        {"geometry": {"type": "Point", "coordinates": [200, 1]}},
        {"geometry": {"type": "LineString", "coordinates": [[1, 2]]}}]}), "{\"type\": \"Feat"]
    tables = [js(routes), js({"routes": [{"from": [1, 2], "to": [3, 4], "steps": [
        {"at": [1, 2], "direction": 99, "points": [[1, 2], ["x"]]}]}]}), "{\"routes\": ["]
    for i, text in enumerate(layers):
        write("fuzz_map_data", "layer_%02d" % i, bytes([0]) + limits + text.encode())
    for i, text in enumerate(tables):
        write("fuzz_map_data", "routes_%02d" % i, bytes([1]) + limits + text.encode())


# ---- preferences and keychain files ---------------------------------------------------

def stores():
    """A few small files of the store's tagged format (platform/core/StoreFormat.h), empty
    and cut-short ones among them; the fuzzer grows the rest in the corpus it keeps."""
    shapes = [b"", b"HCS1", b"HCS2", b"HCS2M\0\0\0\0",
              b"HCS2M\0\0\0\x01\0\0\0\x01kS\0\0\0\x01v",
              b"HCS2M\0\0\0\x02\0\0\0\x01aI" + struct.pack(">q", -5) + b"\0\0\0\x01bL\0\0\0\x02TD"
              + struct.pack(">d", 0.5)]
    # The Qt data-stream layout of earlier files ("HCS1", a QVariantMap): {"k": "v",
    # "n": 7 as a 64-bit integer}.
    def qstring(t):
        raw = t.encode("utf-16-be")
        return struct.pack(">I", len(raw)) + raw
    shapes.append(b"HCS1" + struct.pack(">I", 2) + qstring("k") + struct.pack(">IB", 10, 0)
                  + qstring("v") + qstring("n") + struct.pack(">IBq", 4, 0, 7))
    for i, shape in enumerate(shapes):
        write("fuzz_store_file", "prefs_%02d" % i, b"\0" + shape)
        write("fuzz_store_file", "keychain_%02d" % i, b"\1" + shape)


# ---- the warranty module ---------------------------------------------------------------

def store_value(v):
    """A value of the store's tagged format (platform/core/StoreFormat.h)."""
    if v is True:
        return b"T"
    if v is False:
        return b"F"
    if isinstance(v, int):
        return b"I" + struct.pack(">q", v)
    if isinstance(v, str):
        raw = v.encode("utf-8")
        return b"S" + struct.pack(">I", len(raw)) + raw
    if isinstance(v, list):
        return b"L" + struct.pack(">I", len(v)) + b"".join(store_value(x) for x in v)
    out = b"M" + struct.pack(">I", len(v))
    for k in sorted(v, key=lambda k: k.encode("utf-8")):
        raw = k.encode("utf-8")
        out += struct.pack(">I", len(raw)) + raw + store_value(v[k])
    return out


def warranty():
    """Inputs of fuzz/fuzz_warranty.cpp: reader byte (0 property list, 1 archive, 2 reply,
    3 scanned text), options byte, bytes."""
    with open(os.path.join(HERE, "..", "resources", "bundle", "HttpFormatConfig.plist"), "rb") as f:
        write("fuzz_warranty", "plist_format", b"\0\x1f" + f.read())
    write("fuzz_warranty", "plist_types", b"\0\x1f" + b"<?xml version=\"1.0\"?><plist><dict>"
          b"<key>a</key><array><integer>-5</integer><real>0.5</real><true/><false/>"
          b"<data>AP8rLz0=</data><date>2024-06-01T08:00:00Z</date></array>"
          b"<key>b</key><string>&lt;&amp;&#13;</string></dict></plist>")
    card = {"$class": "VSPropertySaveModel", "bxkid": "BXK1", "pinpai": "德澜", "wy": "1",
            "buy_date_long": "1717200000000", "is_qrcode": 1}
    info = {"$class": "VSUserDataInfo", "vs_ownerUserID": "1", "userPropertyInfos": [card, card]}
    write("fuzz_warranty", "archive_cards", b"\1\0HCS2" + store_value(info))
    zbk = {"$class": "VSZBKDataModel", "KEY": "k",
           "DETAIL": [{"$class": "VSZBKContentModel", "eK": "a", "eV": "b"}]}
    write("fuzz_warranty", "archive_zbk", b"\1\1HCS2" + store_value(zbk))
    replies = [
        (0x00, {"code": "1", "msg": "", "data": "token"}),
        (0x08, {"code": 1, "msg": "", "data": {"fullgcode": "01X", "pinpai": "德澜", "wy": 1}}),
        (0x10, {"code": "1", "msg": "", "data": [{"bxkid": "1", "buy_date_long": "1704067200",
                                                 "wy": "1", "YanBaoTime": "1"}]}),
        (0x01, {"code": "01", "msg": "m"}),
        (0x02, {"code": None, "data": None}),
        (0x00, [{"code": "1"}]),
        (0x00, {"status": "1", "msg": "ok"}),
    ]
    for i, (opts, value) in enumerate(replies):
        write("fuzz_warranty", "reply_%02d" % i, bytes([2, opts]) + js(value).encode("utf-8"))
    write("fuzz_warranty", "page", b"\3\1<script>\nvar jsonData = {\"recordNum\":\"42\"};\n</script>")
    for i, text in enumerate(["MECARD:N:Li;TEL:13800000000;;", "http://key.ewarranty.test/AB12",
                              "ABCDEFGHIJ0123456789", "http://vcard.ewarranty.test/13800000000",
                              "https://example.test/a"]):
        write("fuzz_warranty", "scan_%02d" % i, b"\3\0" + text.encode("utf-8"))


# ---- the query socket of the whole-app tests ----------------------------------------

def query_socket():
    lines = [js({"op": "state"}), js({"op": "find", "key": "Save"}), js({"op": "find", "key": "key"}),
             js({"op": "names"}), js({"op": "find"}), js({"op": 1}), js([]), "{", ""]
    write("fuzz_query_socket", "seed_all", "\n".join(lines))
    for i, line in enumerate(lines):
        write("fuzz_query_socket", "seed_%02d" % i, line)


# ---- the texts of store messages, as the link label shows them -----------------------

def link_label():
    texts = ["本周末到店体验，详情：http://127.0.0.1:9/store/offer/1.html",
             "see www.example.com/a_(b)?q=1, and https://x.y/z.",
             "xhttp://no.links here, http://, ftp://a.b, javascript:alert(1)",
             "http://[::1]:8080/p\nhttps://a.b/c\r\nwww.",
             "字" * 300 + " http://a.b/" + "x" * 100]
    for i, text in enumerate(texts):
        write("fuzz_link_label", "seed_%02d" % i, bytes([i * 50]) + text.encode("utf-8"))


# ---- what outside peers and pages send (media server, older TV client, cloud code sets,
# ---- script bridge, web-service answers, catalogue, push inbox, voice replies) ---------

def outside_inputs():
    # the media server: limits (request line, header section, header count, range count,
    # file size), then what a client sent
    limits = struct.pack(">HHBBHH", 8192, 16384, 64, 16, 0x0080, 0x0000)  # an 8 MiB file
    heads = ["GET /IMG_0001_tvrq.jpg HTTP/1.1\r\nHost: phone\r\nRange: bytes=0-9,10-19\r\n\r\n",
             "HEAD /local_video.mp4 HTTP/1.0\r\nConnection: keep-alive\r\n\r\n",
             "bytes=" + ",".join(["0-"] * 16), "bytes=0-499,500-,-100", "bytes=5-1",
             "/..%2fsecret.txt", "/%E4%B8%AD.mp4?x=1",
             "GET /a HTTP/1.1\r\n X: folded\r\n\r\n", "\r\n\r\nGET / HTTP/2.0\r\n\r\n"]
    for i, h in enumerate(heads):
        write("fuzz_http_request", "seed_%02d" % i, limits + h.encode())

    # the older TV client: mode, then (choice, length, datagram) per datagram
    def datagrams(mode, items):
        out = bytes([mode])
        for choice, d in items:
            raw = d.encode()
            out += bytes([choice]) + struct.pack(">H", len(raw)) + raw
        return out
    accept_new = js({"type": "connect", "cmd": "CONNECTSP", "param": js({"response": "accepted"})})
    write("fuzz_tv_old_client", "new_accept_then_replies",
          datagrams(3, [(0, accept_new)] + [(0, d) for d in new_datagrams()[3:8]]))
    write("fuzz_tv_old_client", "old_accepts",
          datagrams(2, [(0, "@str:response=accepted;")] * 5 + [(0, old_datagrams()[6])]))
    write("fuzz_tv_old_client", "others_and_search",
          datagrams(0, [(1, "@str:response=accepted;"), (1, old_datagrams()[0]),
                        (3, new_datagrams()[0])]))

    # cloud code sets: choice (+ six state bytes for a code set), then the payload
    table = base64.b16encode(gz("5,6\r\n7,8\r\n9,a\r\n")).decode().lower()
    code_set = {"DATA": {"brand": "Gree", "freq": 38000, "c3rv": "0,2,", "format_string": "A,B,C,",
                         "m_key_squency": 3, "sequence": table,
                         "buttons": [{"name": "power", "bt_id": 1,
                                      "codes": [{"code": "00 01", "freq": 38000}]}]},
                "META": {"ver": 2}}
    cloud = [bytes([0, 1, 1, 5, 1, 0, 3]) + js(code_set).encode(),
             bytes([1]) + b"00 00 00 00 00 01 00 82 30 02 30 02 30 06 9a c1 11 94 c2 00 23 28 00",
             bytes([2, 10, 255, 255, 0, 254, 255, 1]), bytes([3]) + b"0123456789abcdefXYZ"]
    for i, c in enumerate(cloud):
        write("fuzz_ir_cloud", "seed_%02d" % i, c)

    # the script bridge: entry count and entries, origin, request
    def bridge(entries, origin, request):
        out = bytes([len(entries)])
        for e in entries:
            out += bytes([len(e)]) + e.encode()
        return out + bytes([len(origin)]) + origin.encode() + request.encode()
    h5 = "https://h5.example.com"
    for i, (entries, origin, request) in enumerate([
            ([h5], h5, js({"op": "hello"})),
            ([h5], h5, js({"op": "call", "name": "getOS", "args": []})),
            ([h5, "http://127.0.0.1:8080"], "http://127.0.0.1:8080",
             js({"op": "post", "name": "report", "args": ["opened", 2, {"k": "中文"}]})),
            ([h5], "https://evil.example.com", js({"op": "hello"})),
            (["https://h5.example.com/path", "ftp://x"], h5, js({"op": "call", "name": "x"})),
            ([], "null", "{"),
            ([h5], h5, js({"op": "error", "message": "Uncaught Error: boom (x.js:1)"}))]):
        write("fuzz_web_bridge", "seed_%02d" % i, bridge(entries, origin, request))

    # web-service answers: family, name, choice, (status), body
    answers = [(3, 0, js({"code": 0, "data": [{"id": 1, "name": "北京"}]})),
               (4, 0, js({"code": 0, "data": {"mobile": "138", "third": []}})),
               (10, 1, js({"code": 0, "integral": 30})), (12, 0, js({"code": 0, "prize": 1})),
               (13, 0, js({"code": 0})), (16, 1, js({"code": 1, "msg": "x"})),
               (22, 0, js({"header": "RaravAzoz", "model": "电视", "brand": "索尼", "feature": 19})),
               (23, 2, js({"code": 0, "data": [{"store_id": 5}]})), (0, 0, js({"code": 0})),
               (7, 9, js({"code": 0, "version": "9.9", "url": "http://127.0.0.1/a"}))]
    for i, (family, name, body) in enumerate(answers):
        write("fuzz_net_answers", "seed_%02d" % i, bytes([family, name, 0]) + body.encode())
    write("fuzz_net_answers", "status_500", bytes([3, 0, 1]) + struct.pack(">H", 500) + b"oops")

    # the catalogue: reader, then the reply
    media = {"id": "7", "name": "Movie", "thumb": "http://127.0.0.1/t.png", "isfree": 0}
    catalogue = [(0, js({"result": 1, "data": [{"id": "1", "name": "电影", "filters": []}]})),
                 (1, js({"result": "1", "data": [media, 3, "x"]})),
                 (2, js({"result": 1, "data": ["hot", 1]})),
                 (3, js({"title": "T", "episodeUrlList": [{"url": "u"}]})), (4, js(media)),
                 (5, js([{"media_type": 1, "pic_url": "p", "category_id": 3,
                          "category_name": "n"}]))]
    for i, (choice, text) in enumerate(catalogue):
        write("fuzz_tv_catalogue", "seed_%02d" % i, bytes([choice]) + text.encode())

    # the push inbox: file kind, then its bytes
    payloads = [(0, js({"aps": {"alert": "hi"}, "custom": {"action": 5, "action_id": 1002}})),
                (1, js({"goSomeWhere": js({"target": "mall", "args": {}})})),
                (2, js({"article_url": "http://127.0.0.1/a"})), (3, js({"update": 1})),
                (0, "[1,2]"), (0, js({"x": "y" * 5000}))]
    for i, (choice, text) in enumerate(payloads):
        write("fuzz_push_inbox", "seed_%02d" % i, bytes([choice]) + text.encode())

    # voice replies: report type, then the reply
    header = {"header": "RaravAzoz"}
    replies = [dict(header, model="电视", brand="索尼", feature=19, times="3"),
               dict(header, model="电视", brand="索尼", feature=20, times="1000000000000000000"),
               dict(header, model="电视", brand="", feature=10),
               dict(header, model="空调", brand="格力", feature=67, value="24"),
               dict(header, model="空调", brand="格力", feature=21),
               dict(header, answer="#show晚上好"), dict(header, op="add"), {"header": "x"}]
    for i, r in enumerate(replies):
        write("fuzz_voice_reply", "seed_%02d" % i, bytes([0]) + js(r).encode())
    write("fuzz_voice_reply", "failed", bytes([2]) + b"{}")


def service_orders():
    """fuzz_service_orders: one byte of kind, then the reply or address text."""
    seeds = [
        (0, js([{"orderResult": "A1", "orderStatus": 2, "customerName": "Wang", "customerSex": 1},
                {"productCategory": "x"}])),
        (1, js([{"id": 7, "order_no": "C7", "contact_name": "Li"}, None])),
        (2, js([{"orderId": "P1", "costCredits": 100, "name": "Zhao"}])),
        (3, js([{"orderid": "O1", "order_type": 5, "customer": {"goods_name": "TV"}}, 3])),
        (4, js({"code": 0, "data": [{"order_no": "R1", "serial_number": "S1"}]})),
        (4, js({"code": "1", "data": []})),
        (5, "orderId=11&orderNo=N&totalPayment=2&notify_url=http%3A%2F%2F127.0.0.1%2Fn&bare&a=1=2"),
        (6, "http://127.0.0.1:8090/payback/order"),
        (6, "ftp://127.0.0.1/x"),
    ]
    for i, (kind, text) in enumerate(seeds):
        write("fuzz_service_orders", "seed_%02d" % i, bytes([kind]) + text.encode())


# ---- the payment and wallet answers ------------------------------------------------------

def pay_answers():
    """Unified orders and their answers as XML, and the wallet's replies; limits of 256
    entries and 65535 bytes for the XML reader."""
    order = ("<xml><appid>wxpay0000000000001</appid>\n<body>家电清洗</body>\n"
             "<notify_url>http://127.0.0.1/payback/order?a=1&amp;b=&lt;2&gt;</notify_url>\n"
             "<total_fee>1250</total_fee></xml>")
    answers = ["<xml><return_code><![CDATA[SUCCESS]]></return_code>\n"
               "<result_code><![CDATA[SUCCESS]]></result_code>\n"
               "<prepay_id><![CDATA[wx0000000001]]></prepay_id></xml>",
               "<xml><return_code>SUCCESS</return_code><result_code>FAIL</result_code></xml>",
               "<!DOCTYPE x [<!ENTITY a \"a\">]><xml><k>&a;</k></xml>"]
    limits = struct.pack(">HH", 256, 65535)
    write("fuzz_pay_answers", "xml_order", b"\0" + limits + order.encode())
    for i, text in enumerate(answers):
        write("fuzz_pay_answers", "xml_%02d" % i, b"\0" + limits + text.encode())
        write("fuzz_pay_answers", "prepay_%02d" % i, b"\1" + bytes([50]) + text.encode())
    replies = [{"code": 0, "total_money": 12345},
               {"code": 0, "has_more": True, "data": [
                   {"money": 500, "detail": "返现", "time": "2026-12-01"},
                   {"money": "x", "detail": 1}]},
               {"code": 0, "has_row": True, "alipay_name": "张三", "alipay_number": "a@b.c"},
               {"code": 102, "msg": "验证码错误"}]
    for i, reply in enumerate(replies):
        write("fuzz_pay_answers", "wallet_%02d" % i, b"\2" + js(reply).encode())


def points_lists():
    """The hot activities and a page of invited friends, as the servers send them, behind
    the byte of screen width."""
    hot = {"code": 0, "data": [
        {"title": "春季焕新节", "thumbnail_url": "http://127.0.0.1/hot/picture/1.png",
         "target_url": "http://127.0.0.1/hot/page/1.html", "status": 1, "size": "750*300"},
        {"title": "空调节能周", "status": 0, "size": ""},
        {"title": "冬季暖心季", "status": 2, "size": "0*300"},
        {"title": "新用户礼包"}]}
    friends = {"code": 0, "friends_cnt": 3, "target_invite_num": 5, "page": 0,
               "friends": [{"uid": 5001, "avatar": "http://127.0.0.1/a.png",
                            "nick_name": "好友1", "reg_time": "2026-03-01"}]}
    write("fuzz_points_lists", "hot", b"\0" + js(hot).encode())
    write("fuzz_points_lists", "friends", b"\x37" + js(friends).encode())
    write("fuzz_points_lists", "size", b"\x5e" + b"1e-40*3e38")


def chat():
    # Voice messages: the first byte's low bit asks the target to put the AMR magic first.
    sizes = [12, 13, 15, 17, 19, 20, 26, 31, 5]
    frames = b"".join(bytes([ft << 3 | 4]) + bytes((i * 37 + ft) & 0xFF for i in range(sizes[ft]))
                      for ft in range(9))
    write("fuzz_chat_voice", "seed_00", b"\x01" + frames + bytes([15 << 3 | 4]))
    write("fuzz_chat_voice", "seed_01", b"#!AMR\n" + frames)
    write("fuzz_chat_voice", "seed_02", b"\x01" + bytes([7 << 3 | 4]) + b"\x00" * 10)
    # Message stanzas as the server hands them, and stored body lists.
    payload = json.dumps([{"type": 2, "remote": "http://127.0.0.1:5280/file_share/a/p.jpg",
                           "thumbRemote": "http://127.0.0.1:5280/file_share/b/t.jpg",
                           "length": 2048, "width": 40, "height": 30}])
    stanzas = [
        '<message type="chat" from="user1@hc.test/app" to="store1@hc.test" id="m1">'
        '<body>hello</body><payload xmlns="urn:hc:chat:0" ts="1700000000000">'
        '[{"type":1,"text":"hello"}]</payload><markable xmlns="urn:xmpp:chat-markers:0"/></message>',
        '<message type="chat" from="user1@hc.test/app" id="m2"><payload xmlns="urn:hc:chat:0">'
        + payload.replace("&", "&amp;").replace("<", "&lt;") + '</payload>'
        '<delay xmlns="urn:xmpp:delay" stamp="2026-01-02T03:04:05Z"/></message>',
        '<message type="chat" from="store1@hc.test/app" id="r1">'
        '<displayed xmlns="urn:xmpp:chat-markers:0" id="m1"/></message>',
        '<message type="error" id="m3"><error type="modify">'
        '<policy-violation xmlns="urn:ietf:params:xml:ns:xmpp-stanzas"/></error></message>',
        '<message type="groupchat" from="room1@rooms.hc.test/nick" id="g1"><body>hi all</body></message>',
        payload,
        '<iq type="result" id="d1"><query xmlns="http://jabber.org/protocol/disco#items">'
        '<item jid="rooms.hc.test"/><item jid="share.hc.test"/></query></iq>',
        '<iq type="result" id="d2"><query xmlns="http://jabber.org/protocol/disco#info">'
        '<identity category="conference" type="text"/><feature var="urn:xmpp:http:upload:0"/></query></iq>',
        '<iq type="result" id="u1"><slot xmlns="urn:xmpp:http:upload:0">'
        '<put url="http://127.0.0.1:5280/file_share/x/p.png"><header name="Authorization">Bearer t</header></put>'
        '<get url="http://127.0.0.1:5280/file_share/x/p.png"/></slot></iq>',
        '<presence from="room1@rooms.hc.test/user1"><x xmlns="http://jabber.org/protocol/muc#user">'
        '<item affiliation="owner" role="moderator"/><status code="110"/></x></presence>',
    ]
    for i, text in enumerate(stanzas):
        write("fuzz_chat_stanza", "seed_%02d" % i, text)
    # The server's stream before the library: six bytes pick the depth, the stanza size,
    # the read size, the attributes per element, the elements per stanza (times 8) and the
    # length of an attribute value (times 256); then a login's stream (the restart after
    # the SASL success), the stanzas above, and what the guard refuses.
    header = ("<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
              "xmlns:stream='http://etherx.jabber.org/streams' from='hc.test' id='s1' version='1.0'>")
    login = (header + "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>"
             "<mechanism>SCRAM-SHA-1</mechanism></mechanisms></stream:features>"
             "<challenge xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>cj1hYmM=</challenge>"
             "<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>dj1h</success>" + header +
             "<stream:features><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'/></stream:features>"
             "<iq type='result' id='b1'><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'>"
             "<jid>u1@hc.test/app</jid></bind></iq>")
    streams = [
        login + "".join(stanzas[:3]) + "</stream:stream>",
        header + "<message><body>a &amp; &#60; &#x3c; <![CDATA[<a>]]></body></message>",
        header + "<message>" + "<a>" * 20 + "</a>" * 20 + "</message>",
        header + "<message><body>" + "x" * 3000 + "</body></message>",
        "<?xml version='1.0'?><!DOCTYPE stream:stream [<!ENTITY a 'aaaa'><!ENTITY b '&a;&a;'>]>"
        + header + "<message><body>&b;</body></message>",
        header + "<m><!-- c --><?pi x?></m>",
        "<?xml version='1.0' encoding='UTF-16'?>" + header,
        header + "<message><body>\u00e9\u4e2d\U0001F600 &#x10FFFF; &#9;</body></message>",
    ]
    limits = bytes([15, 64, 7, 32, 128, 255])
    for i, text in enumerate(streams):
        write("fuzz_chat_stream", "seed_%02d" % i, limits + text.encode())
    # At and one over each limit (depth 16, a stanza of 16,328 bytes, three attributes an
    # element, eight elements a stanza, 256 bytes an attribute value), each followed by a
    # plain message that must still pass: a stanza over a limit is skipped alone; then
    # bytes that are not UTF-8 and references to characters XML does not allow.
    narrow = bytes([15, 255, 7, 3, 1, 1])
    plain = "<message><body>plain</body></message>"
    edges = [
        "<m>" + "<a>" * 15 + "</a>" * 15 + "</m>",
        "<m>" + "<a>" * 16 + "</a>" * 16 + "</m>",
        "<m>" + "x" * (16328 - 7) + "</m>",
        "<m>" + "x" * (16328 - 6) + "</m>",
        "<m a='' b='' c=''/>",
        "<m a='' b='' c='' d=''/>",
        "<m>" + "<a/>" * 4 + "<b>" + "<c/>" * 3 + "</b></m>",
        "<m>" + "<a/>" * 4 + "<b>" + "<c/>" * 4 + "</b></m>",
        "<m a='" + "x" * 256 + "'/>",
        "<m a='" + "x" * 255 + "&amp;'/>",
    ]
    n = len(streams)
    for text in edges:
        write("fuzz_chat_stream", "seed_%02d" % n,
              narrow + ("<stream:stream>" + text + plain).encode())
        n += 1
    for raw in [b"\xff\xfe", b"\xc0\xaf", b"\xe0\x80\xaf", b"\xed\xa0\x80", b"\xf4\x90\x80\x80",
                b"\xe4\xb8", b"\xef\xbf\xbe", b"&#1;", b"&#0;", b"&#xFFFE;", b"&#xD800;",
                b"&#x110000;"]:
        write("fuzz_chat_stream", "seed_%02d" % n,
              limits + header.encode() + b"<message><body>" + raw + b"</body></message>")
        n += 1


# ---- the ad list --------------------------------------------------------------------------

def web_ads():
    """A reply with every kind of item, one offering more launch ads than are kept, cache
    files of both kinds, and launch archives (one with a small PNG); a limit of 60000
    bytes (two launch ads kept)."""
    item = lambda position, type_, **more: dict({"position": position, "type": type_,
                                                 "start_tick": -1, "end_tick": -1}, **more)
    urls = [{"size": "640*960", "url": "http://127.0.0.1:9/a.png"},
            {"size": "640*1136", "url": "http://127.0.0.1:9/b.png"}]
    oplist = [item(1, 2, urls=urls, clickable=1, action=4, args={"open": "in", "url": "http://h/n"}),
              item(2, 3, url="http://h/d"), item(3, 2, urls=[{"size": "640*320", "url": "u"}],
                                                  clickable=1, action=6, args={"clzName": "X"}),
              item(3, 3, url="http://h/s"), item(4, 1, text="caption"), item(10, 1),
              item(15, 3, url="http://h/r"), item(16, 2, urls=[{"size": "1*0"}]), item(1, 3)]
    many = [item(1, 2, urls=[{"size": "640*1136", "url": "http://127.0.0.1:9/%d.png" % i}],
                 clickable=i % 2, action=i, weight=i) for i in range(12)] + [item(3, 3, url="x")]
    replies = [js({"code": 0, "oplist": oplist}), js({"code": 0, "oplist": many}),
               js({"code": "0", "oplist": []}),
               js({"code": 1}), js({"code": 0, "oplist": "x"}), "{\"code\": 0, \"oplist\": ["]
    caches = [js([o for o in oplist if o["position"] in (3, 16)]),
              js([{"type": 2, "start_tick": 10, "end_tick": 20}, {"type": "3", "url": 5}]), "[", ""]
    png = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC")
    archives = [js({"startTime": -1, "endTime": -1, "clickable": 1, "weight": 1, "action": 4,
                    "actionArgs": {"open": "out", "url": "http://h"}, "imageURL": "http://h/p.png",
                    "image": base64.b64encode(png).decode()}),
                js({"startTime": "1"}), js({"image": "**"}), js({})]
    n = 0
    for kind, texts in ((0, replies), (1, caches), (2, archives)):
        for text in texts:
            write("fuzz_web_ads", "seed_%02d" % n, struct.pack(">BH", kind, 60000) + text.encode())
            n += 1


# ---- pictures from outside ------------------------------------------------------------------

def png_bytes(width, height, rgb=(255, 0, 0)):
    """A PNG of one colour, written here (8-bit RGB, no filter)."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def bmp_bytes(width, height):
    """A 24-bit BMP of one colour."""
    stride = (width * 3 + 3) // 4 * 4
    pixels = (b"\0\0\xff" * width + b"\0" * (stride - width * 3)) * height
    return (b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0) +
            pixels)


def hostile_svg(width, height, shapes):
    """A few kilobytes announcing a large picture of many translucent shapes."""
    rects = "".join('<rect x="%d" y="%d" width="%d" height="%d" fill="#%06x" fill-opacity="0.5"/>'
                    % (i % 7, i % 5, width, height, (i * 2654435761) % 0xffffff) for i in range(shapes))
    return ('<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>'
            % (width, height, rects)).encode()


# 8 × 8 red pictures made once by an encoder (this script writes neither format).
JPEG_8X8 = base64.b64decode(
    "/9j/4AAQSkZJRgABAgAAAQABAAD//gAQTGF2YzU5LjM3LjEwMAD/2wBDAAgoKC8oLzc3Nzc3N0E8QUNDQ0FBQUFDQ0NISEhVVVVISEhDQ0hIUFBVVVxfXFdXVVdfX2RkZHh4c3OMjJGsrM//xABMAAEBAAAAAAAAAAAAAAAAAAAABgEBAQAAAAAAAAAAAAAAAAAABgcQAQAAAAAAAAAAAAAAAAAAAAARAQAAAAAAAAAAAAAAAAAAAAD/wAARCAAIAAgDASIAAhEAAxEA/9oADAMBAAIRAxEAPwCLAFF/f//Z")
WEBP_8X8 = base64.b64decode("UklGRhwAAABXRUJQVlA4TA8AAAAvB8ABAAcQ9Y/+ByKi/wEA")
GIF_1X1 = base64.b64decode("R0lGODlhAQABAIAAAP8AAAAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==")


def pictures():
    """The picture reader's seeds: each raster format within its limits; a PNG at, and
    one over, the pixel and the byte limit; a head announcing a huge picture; SVG as it
    is, under a ".png" name and without its XML line."""
    def seed(name, data, max_pixels=65535, max_bytes=65535, area=(0, 0), svg_name=False):
        write("fuzz_picture_reader", name,
              struct.pack(">BHHBB", int(svg_name), max_pixels, max_bytes, *area) + data)
    png = png_bytes(16, 16)
    seed("png", png)
    seed("png_scaled", png, area=(5, 9))
    seed("png_at_pixel_limit", png, max_pixels=256)
    seed("png_over_pixel_limit", png, max_pixels=255)
    seed("png_at_byte_limit", png, max_bytes=len(png))
    seed("png_over_byte_limit", png, max_bytes=len(png) - 1)
    head = bytearray(png[:33])
    head[16:24] = struct.pack(">II", 60000, 60000)
    seed("png_huge_head", bytes(head))
    seed("png_cut_short", png[:png.index(b"IDAT") + 6])
    seed("jpeg", JPEG_8X8, area=(4, 4))
    seed("webp", WEBP_8X8)
    seed("gif", GIF_1X1)
    seed("bmp", bmp_bytes(6, 4))
    svg = hostile_svg(240, 240, 30)
    seed("svg", svg)
    seed("svg_named_png", svg, svg_name=False, area=(32, 32))
    seed("svg_named_svg", svg, svg_name=True)
    seed("svg_without_xml_line", svg[svg.index(b"<svg"):])


# ---- the page sizes of PDF files the document preview lays out -----------------------------

def pdf_pages():
    pages = {
        "a4": [(595, 842), (595, 842)],
        "long": [(10, 14400), (1, 14400), (1, 842)],
        "wide": [(14400, 1), (842, 595)],
        "odd": [(0, 842), (-595, 842), (float("nan"), 1), (float("inf"), 842), (5e-324, 5e-324)],
    }
    # The reader's limits (memory, time-out) as the settings give them, and odd ones.
    limits = ((268435456, 5000), (0, -1), (1, 1), (-1, 9223372036854775807))
    for n, (name, sizes) in enumerate(sorted(pages.items())):
        width, cap = ((375, 4000000), (320, 100000), (16, 4000000), (65535, -1))[n % 4]
        head = struct.pack(">Hqqq", width, cap, *limits[n % 4])
        body = b"".join(struct.pack("<dd", w, h) for w, h in sizes)
        write("fuzz_pdf_pages", "seed_" + name, head + body)
        # The same pages as the reading program answers them.
        answer = b"%d\n" % len(sizes) + b"".join(
            b"%s %s\n" % (repr(float(w)).encode(), repr(float(h)).encode()) for w, h in sizes)
        write("fuzz_pdf_pages", "seed_answer_" + name, head + answer)
    write("fuzz_pdf_pages", "seed_answer_many",
          struct.pack(">Hqqq", 375, 4000000, 268435456, 5000) + b"5000\n" + b"595 842\n" * 200)


def main():
    irdb = None
    if "--irdb" in sys.argv:
        irdb = sys.argv[sys.argv.index("--irdb") + 1]
    tv()
    infrared(irdb)
    net()
    points()
    history_log()
    service_layout()
    service_orders()
    map_data()
    pay_answers()
    points_lists()
    stores()
    warranty()
    query_socket()
    link_label()
    outside_inputs()
    chat()
    web_ads()
    pictures()
    pdf_pages()


if __name__ == "__main__":
    main()
