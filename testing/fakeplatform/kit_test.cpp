#include "testing/fakeplatform/kit.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <thread>
#include <tuple>

namespace tivrak::testing::fakeplatform {
namespace {

TEST(Kit, ProblemAnswerInTheAPIsForm) {
  const Problems with_status({.type_prefix = "https://problems.example/"});
  Reply r = with_status(404, "Not Found", "list 7 not found");
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.content_type, "application/json");
  EXPECT_EQ(nlohmann::json::parse(r.body), nlohmann::json::parse(R"({"type":"https://problems.example/404",
      "title":"Not Found","detail":"list 7 not found","status":404})"));

  const Problems bare(
      {.type_prefix = "/t/", .status_member = false, .instance = "/i/1", .content_type = "application/problem+json"});
  r = bare(409, "Conflict");
  EXPECT_EQ(r.content_type, "application/problem+json");
  EXPECT_EQ(nlohmann::json::parse(r.body),
            nlohmann::json::parse(R"({"type":"/t/409","title":"Conflict","detail":"","instance":"/i/1"})"));
}

TEST(Kit, ProblemTypedByReasonAndWithTheAPIsOwnMembers) {
  const Problems typed({.type_prefix = "/errors/", .instance = "/i/1"});
  Reply r = typed.Typed(409, "name-taken", "Conflict", "name x is taken", {{"errorCode", "E1"}});
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(nlohmann::json::parse(r.body),
            nlohmann::json::parse(R"({"type":"/errors/name-taken","title":"Conflict",
      "detail":"name x is taken","status":409,"instance":"/i/1","errorCode":"E1"})"));

  // The API's own member wins over the form's, as the API wrote it.
  r = typed(404, "Not Found", "gone", {{"status", "404"}, {"id", 7}});
  EXPECT_EQ(nlohmann::json::parse(r.body), nlohmann::json::parse(R"({"type":"/errors/404","title":"Not Found",
      "detail":"gone","status":"404","instance":"/i/1","id":7})"));
}

TEST(Kit, Segments) {
  struct Case {
    std::string path, prefix;
    std::vector<std::string> want;
  };
  for (const Case& c : std::vector<Case>{
           {"/v1/lists/7/items", "/v1/lists/", {"7", "items"}},
           {"/v1/lists/7/", "/v1/lists/", {"7", ""}},
           {"/v1/lists/", "/v1/lists/", {""}},
           {"a//b", "", {"a", "", "b"}},
           {"/other/7", "/v1/", {"", "other", "7"}},
       }) {
    EXPECT_EQ(Segments(c.path, c.prefix), c.want) << c.path;
  }
}

TEST(Kit, DocumentsGainAMemberAtEveryDepthWhereThePlatformAddsThem) {
  FakePlatform fp;
  const nlohmann::json sent = R"({"a":{"b":[{"c":1},2]},"l":[],"platformDefault":"mine"})"_json;
  EXPECT_EQ(WithPlatformMembers(fp, sent), sent) << "a new platform answers what it was sent";
  fp.AddMembers();
  EXPECT_EQ(WithPlatformMembers(fp, sent),
            R"({"a":{"b":[{"c":1,"platformDefault":"default"},2],"platformDefault":"default"},"l":[],
                "platformDefault":"mine"})"_json);
  EXPECT_EQ(WithPlatformMembers(fp, R"([{"a":1}])"_json), R"([{"a":1,"platformDefault":"default"}])"_json);
  EXPECT_EQ(WithPlatformMembers(fp, nlohmann::json("text")), "text");
  // A map of the writer's own keys gains no entry, at any depth; its values are objects as any
  // other.
  const nlohmann::ordered_json keyed = WithPlatformMembers(
      fp, nlohmann::ordered_json::parse(R"({"m":{"/z":{"m":{"k":{}}},"/a":{}}})"), {"m"});
  EXPECT_EQ(keyed.dump(), R"({"m":{"/z":{"m":{"k":{"platformDefault":"default"}},"platformDefault":"default"},)"
                          R"("/a":{"platformDefault":"default"}},"platformDefault":"default"})")
      << "in the order sent";
}

TEST(Kit, QueryValues) {
  struct Case {
    std::string raw;
    std::map<std::string, std::string> want;
  };
  for (const Case& c : std::vector<Case>{
           {"", {}},
           {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
           {"name=a%20b+c&x=%2F", {{"name", "a b c"}, {"x", "/"}}},
           {"k=1&k=2", {{"k", "1"}}},
           {"flag&v=a=b", {{"flag", ""}, {"v", "a=b"}}},
           {"p=100%&&q=%zz", {{"p", "100%"}, {"q", "%zz"}}},
       }) {
    EXPECT_EQ(QueryValues(c.raw), c.want) << c.raw;
  }
  EXPECT_EQ(QueryValue("a=&b=1", "a"), "");
  EXPECT_EQ(QueryValue("a=&b=1", "c"), std::nullopt);
  EXPECT_EQ(QueryAll("type=A&name=x&type=B+C&type=", "type"), (std::vector<std::string>{"A", "B C", ""}));
  EXPECT_EQ(QueryAll("name=x", "type"), std::vector<std::string>{});
}

TEST(Kit, CollectionNumbersChangesAndRemoves) {
  Collection<std::string> c(100);
  EXPECT_EQ(c.Add("a"), 100);
  EXPECT_EQ(c.Add("b"), 101);
  EXPECT_FALSE(c.Put(101, "b2"));
  EXPECT_TRUE(c.Put(7, "g"));
  EXPECT_EQ(c.Get(101), "b2");
  EXPECT_EQ(c.Change(100, [](std::string& s) { return s += "!"; }), "a!");
  EXPECT_EQ(c.Change(5, [](std::string& s) { return s; }), std::nullopt);
  EXPECT_TRUE(c.Change(7, [](std::string& s) { s = "h"; }));
  EXPECT_FALSE(c.Change(5, [](std::string&) {}));
  EXPECT_TRUE(c.Remove(101));
  EXPECT_FALSE(c.Remove(101));
  EXPECT_FALSE(c.Has(101));
  EXPECT_EQ(c.All(), (std::vector<std::pair<int64_t, std::string>>{{7, "h"}, {100, "a!"}}));

  Collection<int, std::string> named(7);
  EXPECT_TRUE(named.Put("x", 1));
  EXPECT_EQ(named.Get("x"), 1);
  const auto spelled = [](int64_t n) { return std::to_string(n) + "_L"; };
  EXPECT_EQ(named.Add(2, spelled), "7_L");
  EXPECT_EQ(named.Add(3, spelled), "8_L");
  EXPECT_EQ(named.All(), (std::vector<std::pair<std::string, int>>{{"7_L", 2}, {"8_L", 3}, {"x", 1}}));
}

TEST(Kit, CollectionGivesEveryConcurrentAddItsOwnID) {
  Collection<int> c;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&c] {
      for (int i = 0; i < 100; ++i) c.Add(i);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(c.size(), 800u);
  EXPECT_EQ(c.All().back().first, 800);
}

// A test that asks which requests wrote reads RecordedRequest::read: GET and HEAD read, any other
// method writes unless its handler answers it as a read.
TEST(FakePlatform, TellsTheRequestsThatReadFromThoseThatWrite) {
  FakePlatform::Options plain;
  plain.tls = false;
  plain.verify_signatures = false;
  FakePlatform fp(plain);
  fp.Handle("", "/lists(/.*)?", [](const RecordedRequest&) { return Reply(200, "{}"); });
  fp.HandleRead("POST", "/search", [](const RecordedRequest&) { return Reply(200, "[]"); });
  httplib::Client client("127.0.0.1", fp.port());
  ASSERT_TRUE(client.Get("/lists/1"));
  ASSERT_TRUE(client.Head("/lists/1"));
  ASSERT_TRUE(client.Post("/lists", "{}", "application/json"));
  ASSERT_TRUE(client.Put("/lists/1", "{}", "application/json"));
  ASSERT_TRUE(client.Delete("/lists/1"));
  ASSERT_TRUE(client.Post("/search", "{}", "application/json"));
  ASSERT_TRUE(client.Post("/nothing-answers", "{}", "application/json"));
  std::vector<std::pair<std::string, bool>> seen;
  for (const RecordedRequest& r : fp.Requests()) seen.emplace_back(r.method + " " + r.path, r.read);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"GET /lists/1", true},
                                                             {"HEAD /lists/1", true},
                                                             {"POST /lists", false},
                                                             {"PUT /lists/1", false},
                                                             {"DELETE /lists/1", false},
                                                             {"POST /search", true},
                                                             {"POST /nothing-answers", false}}));
}

// A check of what the platform answered (a made-up object where it holds none) reads the status and
// body each request got, from an expectation, a handler or the 404 of a path nothing answers.
TEST(FakePlatform, RecordsWhatEachRequestWasAnswered) {
  FakePlatform::Options plain;
  plain.tls = false;
  plain.verify_signatures = false;
  FakePlatform fp(plain);
  fp.Expect("GET", "/lists/2").Reply(200, R"({"id":2})");
  fp.Handle("GET", "/lists/[0-9]+",
            [](const RecordedRequest&) { return Reply(404, R"({"title":"Not Found"})"); });
  httplib::Client client("127.0.0.1", fp.port());
  ASSERT_TRUE(client.Get("/lists/2"));
  ASSERT_TRUE(client.Get("/lists/3"));
  ASSERT_TRUE(client.Get("/other"));
  const std::vector<RecordedRequest> got = fp.Requests();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(std::make_pair(got[0].status, got[0].answer), std::make_pair(200, std::string(R"({"id":2})")));
  EXPECT_EQ(std::make_pair(got[1].status, got[1].answer),
            std::make_pair(404, std::string(R"({"title":"Not Found"})")));
  EXPECT_EQ(got[2].status, 404);
  EXPECT_NE(got[2].answer.find("no expectation matches GET /other"), std::string::npos) << got[2].answer;
  // What one step asked: the requests from a count on.
  ASSERT_EQ(fp.RequestsSince(1).size(), 2u);
  EXPECT_EQ(fp.RequestsSince(1)[0].path, "/lists/3");
  EXPECT_TRUE(fp.RequestsSince(5).empty());
}

// A walk of the failure paths has the platform refuse one write part-way through an apply: the
// n-th write from now gets a 400 problem its handler never sees (nothing it would make is made),
// reads and searches answered as reads do not count, and the writes after it are answered again.
TEST(FakePlatform, RefusesTheNthWriteFromNowOnce) {
  FakePlatform::Options plain;
  plain.tls = false;
  plain.verify_signatures = false;
  FakePlatform fp(plain);
  int made = 0;
  fp.Handle("", "/lists(/.*)?", [&made](const RecordedRequest& r) {
    if (r.method != "GET") ++made;
    return Reply(200, "{}");
  });
  fp.HandleRead("POST", "/search", [](const RecordedRequest&) { return Reply(200, "[]"); });
  fp.Expect("PUT", "/scripted").Reply(204);
  fp.RefuseWrite(3);
  EXPECT_TRUE(fp.Interferes());
  httplib::Client client("127.0.0.1", fp.port());
  ASSERT_TRUE(client.Post("/lists", "{}", "application/json"));
  ASSERT_TRUE(client.Get("/lists/1"));
  ASSERT_TRUE(client.Post("/search", "{}", "application/json"));
  ASSERT_TRUE(client.Put("/scripted", "{}", "application/json"));
  httplib::Result refused = client.Delete("/lists/1");
  ASSERT_TRUE(refused);
  EXPECT_FALSE(fp.Interferes());
  ASSERT_TRUE(client.Delete("/lists/1"));
  EXPECT_EQ(made, 2);  // the POST and the DELETE after the refused one
  EXPECT_EQ(refused->status, 400);
  EXPECT_EQ(refused->get_header_value("Content-Type"), "application/problem+json");
  const nlohmann::json problem = nlohmann::json::parse(refused->body);
  EXPECT_EQ(problem.at("status"), 400);
  EXPECT_EQ(problem.at("title"), "Bad Request");
  EXPECT_EQ(problem.at("detail"), FakePlatform::kRefusalDetail);
  EXPECT_TRUE(problem.at("type").is_string());
  std::vector<std::pair<std::string, int>> seen;
  for (const RecordedRequest& r : fp.Requests()) seen.emplace_back(r.method + " " + r.path, r.status);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"POST /lists", 200},
                                                            {"GET /lists/1", 200},
                                                            {"POST /search", 200},
                                                            {"PUT /scripted", 204},
                                                            {"DELETE /lists/1", 400},
                                                            {"DELETE /lists/1", 200}}));
}

// The same for a request of either kind: the n-th request from now, a read answered as a read
// (a check sent as a POST) counted and refused like a write, its handler never asked and a scripted
// answer it matched kept for the request after it.
TEST(FakePlatform, RefusesTheNthRequestOfEitherKindOnce) {
  FakePlatform::Options plain;
  plain.tls = false;
  plain.verify_signatures = false;
  FakePlatform fp(plain);
  int checked = 0;
  fp.Handle("", "/lists(/.*)?", [](const RecordedRequest&) { return Reply(200, "{}"); });
  fp.HandleRead("POST", "/validations", [&checked](const RecordedRequest&) {
    ++checked;
    return Reply(200, "{}");
  });
  fp.Expect("GET", "/once").Reply(200, R"({"once":true})").Times(1);
  fp.RefuseRequest(2);
  httplib::Client client("127.0.0.1", fp.port());
  ASSERT_TRUE(client.Get("/lists/1"));
  httplib::Result refused = client.Post("/validations", "{}", "application/json");
  ASSERT_TRUE(refused);
  EXPECT_FALSE(fp.Interferes());
  ASSERT_TRUE(client.Post("/validations", "{}", "application/json"));
  EXPECT_EQ(checked, 1);  // only the one after the refusal
  fp.RefuseRequest(1);
  ASSERT_EQ(client.Get("/once")->status, 400);
  httplib::Result again = client.Get("/once");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->body, R"({"once":true})") << "the refused request used up no scripted answer";
  EXPECT_EQ(refused->status, 400);
  EXPECT_EQ(nlohmann::json::parse(refused->body).at("detail"), FakePlatform::kRefusalDetail);
  std::vector<std::tuple<std::string, int, bool>> seen;
  for (const RecordedRequest& r : fp.Requests()) seen.emplace_back(r.method + " " + r.path, r.status, r.read);
  EXPECT_EQ(seen, (std::vector<std::tuple<std::string, int, bool>>{{"GET /lists/1", 200, true},
                                                                   {"POST /validations", 400, true},
                                                                   {"POST /validations", 200, true},
                                                                   {"GET /once", 400, true},
                                                                   {"GET /once", 200, true}}));
}

// One member of a listed collection missing while it is read: the chosen read answers 404 once,
// by its place among the reads from now or by its path, in the product's own words where its
// handler has a not-found for the path (what it answers for a name it holds nothing at), else in
// the platform's; every other request (writes, reads of other paths, the same read again) is
// answered as before.
TEST(FakePlatform, MissesOneChosenReadOnce) {
  struct Case {
    const char* name;
    std::function<void(FakePlatform&)> miss;
    std::vector<int> statuses;     // of GET /items, POST /items/b, GET /items/a, /items/b, /items/b
    const char* answer = nullptr;  // the missed read's code, where the product words it
  };
  const std::vector<Case> cases = {
      {"the second read from now",
       [](FakePlatform& fp) { fp.MissRead(2); },
       {200, 200, 404, 200, 200},
       "ITEM_404"},
      {"the next read, which the product has no not-found for",
       [](FakePlatform& fp) { fp.MissRead(); },
       {404, 200, 200, 200, 200}},
      {"the first read of a path",
       [](FakePlatform& fp) { fp.MissReadOf("/items/b"); },
       {200, 200, 200, 404, 200},
       "ITEM_404"},
      {"a path no read takes",
       [](FakePlatform& fp) { fp.MissReadOf("/items/c"); },
       {200, 200, 200, 200, 200}},
      {"the first read of each of two paths, and one that no read takes",
       [](FakePlatform& fp) { fp.MissReadsOf({"/items/b", "/items/c", "/items/a"}); },
       {200, 200, 404, 404, 200},
       "ITEM_404"},
      {"misses asked for, then stopped before any read",
       [](FakePlatform& fp) {
         fp.MissReadsOf({"/items/b", "/items/a"});
         fp.StopInterfering();
       },
       {200, 200, 200, 200, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform::Options plain;
    plain.tls = false;
    plain.verify_signatures = false;
    FakePlatform fp(plain);
    fp.Handle("", "/items(/.*)?", [](const RecordedRequest& r) {
      if (r.path != "/items" && r.path != "/items/a" && r.path != "/items/b")
        return Reply(404, R"({"status":404,"code":"ITEM_404","detail":")" + r.path + R"( not found"})");
      return Reply(200, R"({"items":["a","b"]})");
    });
    c.miss(fp);
    httplib::Client client("127.0.0.1", fp.port());
    ASSERT_TRUE(client.Get("/items"));
    ASSERT_TRUE(client.Post("/items/b", "{}", "application/json"));
    for (const char* path : {"/items/a", "/items/b", "/items/b"}) ASSERT_TRUE(client.Get(path));
    std::vector<int> statuses;
    for (const RecordedRequest& r : fp.Requests()) {
      statuses.push_back(r.status);
      if (r.status != 404) continue;
      const nlohmann::json answer = nlohmann::json::parse(r.answer);
      EXPECT_EQ(answer.at("status"), 404);
      EXPECT_EQ(answer.value("code", ""), c.answer ? c.answer : "") << r.answer;
      if (c.answer) {
        EXPECT_EQ(answer.value("detail", ""), r.path + " not found") << "named as the read names it";
      }
    }
    EXPECT_EQ(statuses, c.statuses);
    const bool left = std::string(c.name).find("no read takes") != std::string::npos;
    EXPECT_EQ(fp.Interferes(), left);
    EXPECT_EQ(fp.Unmissed(), left ? std::vector<std::string>{"/items/c"} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tivrak::testing::fakeplatform
