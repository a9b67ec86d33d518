#include "docsgen/lifecycle/failures.h"

#include <gtest/gtest.h>

namespace tivrak::docsgen::lifecycle {
namespace {

namespace fakeplatform = testing::fakeplatform;

// One use alone keeps its block and its parents, and drops the type's other uses, what refers to
// any of the type's blocks (an activation of it, and what refers to that) and the outputs.
TEST(OneUse, KeepsTheUseAndItsParentsAlone) {
  const Json cfg = Json::parse(R"({
    "resource": {
      "tivrak_group": {"g": {"name": "g"}},
      "tivrak_x": {"a": {"group": "${tivrak_group.g.id}"}, "b": {"name": "b"}},
      "tivrak_x_activation": {"on": {"x": "${tivrak_x.a.id}"}},
      "tivrak_note": {"n": {"of": "${tivrak_x_activation.on.id}"}, "free": {"text": "t"}}
    },
    "data": {"tivrak_lookup": [{"l": {"name": "l"}}]},
    "output": {"id": {"value": "${tivrak_x.a.id}"}}
  })");
  EXPECT_EQ(OneUse(cfg, "tivrak_x", "tivrak_x.a"), Json::parse(R"({
    "resource": {
      "tivrak_group": {"g": {"name": "g"}},
      "tivrak_x": {"a": {"group": "${tivrak_group.g.id}"}},
      "tivrak_x_activation": {},
      "tivrak_note": {"free": {"text": "t"}}
    },
    "data": {"tivrak_lookup": [{"l": {"name": "l"}}]}
  })"));
  EXPECT_EQ(OneUse(cfg, "tivrak_x", "tivrak_x.b").at("resource").at("tivrak_x"),
            Json::parse(R"({"b": {"name": "b"}})"));
  const Json parents = WithoutBlock(OneUse(cfg, "tivrak_x", "tivrak_x.a"), "tivrak_x.a");
  EXPECT_EQ(parents.at("resource").at("tivrak_x"), Json::object());
  EXPECT_EQ(parents.at("resource").at("tivrak_group"), cfg.at("resource").at("tivrak_group"));
}

// A use that refers to another block of its type (an alias of a primary) keeps it as a parent.
TEST(OneUse, KeepsTheTypesBlocksTheUseRefersTo) {
  const Json cfg = Json::parse(R"({"resource": {"tivrak_zone": {
    "primary": {"name": "p"}, "alias": {"target": "${tivrak_zone.primary.name}"},
    "other": {"name": "o"}}}})");
  EXPECT_EQ(OneUse(cfg, "tivrak_zone", "tivrak_zone.alias").at("resource").at("tivrak_zone"),
            Json::parse(R"({"primary": {"name": "p"}, "alias": {"target": "${tivrak_zone.primary.name}"}})"));
  EXPECT_EQ(WithoutBlock(OneUse(cfg, "tivrak_zone", "tivrak_zone.alias"), "tivrak_zone.alias")
                .at("resource")
                .at("tivrak_zone"),
            Json::parse(R"({"primary": {"name": "p"}})"));
}

TEST(WriteShape, WritesEachSegmentThatHoldsADigitAsAPlaceholder) {
  EXPECT_EQ(PathShape("/lb/v1/origins/o-1/versions/12"), "/lb/v1/origins/{}/versions/{}");
  EXPECT_EQ(PathShape("/groups/web/items/"), "/groups/web/items/");
  fakeplatform::RecordedRequest put;
  put.method = "PUT";
  put.path = "/lists/7_IPLIST";
  EXPECT_EQ(WriteShape(put), "PUT /lists/{}");
}

fakeplatform::RecordedRequest Write(std::string method, std::string path, std::string body,
                                    int status = 200) {
  fakeplatform::RecordedRequest r;
  r.method = std::move(method);
  r.raw_path = path;
  r.path = std::move(path);
  r.body = std::move(body);
  r.status = status;
  return r;
}

// A retry makes again what a POST the platform took made, of that shape and body: another upload to
// the change (its ID another), not a POST it refused, one with another body or a PUT sent again.
TEST(MadeAgain, NamesEachPostTheRetrySendsAsThePlatformTookIt) {
  const std::vector<fakeplatform::RecordedRequest> taken = {
      Write("POST", "/certs/7/changes/501/upload", R"({"pem":"a"})"),
      Write("PUT", "/certs/7", R"({"name":"n"})"),
      Write("POST", "/certs/7/changes/501/ack", "{}", 400),
  };
  const std::vector<fakeplatform::RecordedRequest> retry = {
      Write("PUT", "/certs/7", R"({"name":"n"})"),
      Write("POST", "/certs/7/changes/502/upload", R"({"pem":"a"})"),
      Write("POST", "/certs/7/changes/501/upload", R"({"pem":"b"})"),
      Write("POST", "/certs/7/changes/501/ack", "{}"),
  };
  const std::vector<fakeplatform::RecordedRequest> again = MadeAgain(taken, retry);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].path, "/certs/7/changes/502/upload");
  EXPECT_TRUE(MadeAgain(taken, {retry[0], retry[2], retry[3]}).empty());
}

fakeplatform::RecordedRequest Read(std::string path, std::string answer, int status = 200) {
  fakeplatform::RecordedRequest r;
  r.method = "GET";
  r.raw_path = path;
  r.path = std::move(path);
  r.answer = std::move(answer);
  r.status = status;
  r.read = true;
  return r;
}

// A member is read under the longest earlier read that listed one of the segments below it: the
// member itself, or what it holds, every read of the first member of each list; a read under a
// path whose answer does not name it, or under one that failed, is no member's.
TEST(MemberReads, FindsEveryReadOfTheFirstMemberOfEachListedCollection) {
  std::vector<fakeplatform::RecordedRequest> reads = {
      Read("/kv/v1/ns/web", R"({"name":"web"})"),
      Read("/kv/v1/ns/web/groups/g1", R"({"keys":["a","b"]})"),
      Read("/kv/v1/ns/web/groups/g1/a", R"({"value":"1"})"),
      Read("/kv/v1/ns/web/groups/g1/b", R"({"value":"2"})"),
      Read("/kv/v1/ns/web/other", R"({})"),
      Read("/rules", R"([{"id":7}])", 500),
      Read("/rules/7", R"({})"),
      Read("/versions", R"({"items":[{"version":3},{"version":4}]})"),
      Read("/versions/3", R"({})"),
      Read("/versions/3/content", "bundle"),
      Read("/versions/4/content", "bundle"),
      Read("/items", R"({"keys":["/sale"]})"),
      Read("/items//sale", R"({})"),
  };
  reads.back().raw_path = "/items/%2Fsale";
  const std::vector<MemberRead> got = MemberReads(reads);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].list, "/kv/v1/ns/web/groups/g1");
  EXPECT_EQ(got[0].member, "/kv/v1/ns/web/groups/g1/a");
  EXPECT_EQ(got[0].name, "a");
  EXPECT_EQ(got[1].member, "/versions/3") << "a listed number names its member too";
  EXPECT_EQ(got[2].member, "/versions/3/content") << "what a listed member holds";
  EXPECT_EQ(got[2].list, "/versions");
  EXPECT_EQ(got[2].name, "3");
  EXPECT_EQ(got[3].name, "/sale") << "a key that holds a slash, sent encoded";
}

// A member read is the object's own where a segment below its list names a part of the object's
// ID that the list's path does not hold already.
TEST(MemberReads, AReadThatNamesTheObjectBelowItsListIsTheObjects) {
  const MemberRead version{"/fn/ids/1/versions", "/fn/ids/1/versions/1/content", "1"};
  EXPECT_FALSE(ReadsTheObject(version, {"1", "1"})) << "version 1 of function 1 is a member";
  const MemberRead policy{"/configs/5/versions", "/configs/5/versions/3/rate-policies/7", "3"};
  EXPECT_TRUE(ReadsTheObject(policy, {"5", "7"})) << "the object read through a listed version";
  const MemberRead setting{"/configs/5", "/configs/5/versions/3/advanced-settings/logging", "3"};
  EXPECT_FALSE(ReadsTheObject(setting, {"5"}));
  const MemberRead object{"/lists", "/lists/7", "7"};
  EXPECT_TRUE(ReadsTheObject(object, {"7"})) << "the object a list of all lists";
}

// A request of a create reads what its writes before it made where it names it: the path written,
// one under a path a PUT wrote, an ID or a name a write sent or was answered with (or a segment of a
// link it was answered with), an ID a write wrote to, in its path, its query or its JSON body. A
// check sent as a POST, another member of the collection a POST made one in, a list of another
// collection or an API's version alone read none.
TEST(ReadsWhatWasMade, NamesWhatAnEarlierWriteMadeOrWasAnsweredWith) {
  const auto write = [](std::string method, std::string path, std::string answer) {
    fakeplatform::RecordedRequest w = Read(std::move(path), std::move(answer));
    w.method = std::move(method);
    w.read = false;
    return w;
  };
  const std::vector<fakeplatform::RecordedRequest> writes = {
      write("POST", "/fn/v1/ids", R"({"morvikId":41,"name":"web"})"),
      write("PUT", "/kv/v1/ns/web", R"({})"),
      write("POST", "/dns/v2/zones", R"({"zone":"example.com"})"),
      write("POST", "/ehn/v1/hostnames", R"({"link":"/ehn/v1/hostnames/ehn_7?contractId=ctr_1"})"),
  };
  // The API and the collection a link names are no object made.
  EXPECT_FALSE(ReadsWhatWasMade(Read("/ehn/v1/certificates/validate", "{}"), writes));
  struct Case {
    const char* path;
    const char* query;
    bool reads;
  };
  for (const Case& c : std::vector<Case>{
           {"/fn/v1/ids/41", "", true},
           {"/fn/v1/ids/41/versions", "", true},
           {"/fn/v1/activations", "morvikId=41", true},
           {"/kv/v1/ns/web", "", true},
           {"/kv/v1/ns/web/groups", "", true},
           {"/dns/v2/zones/example.com", "", true},
           {"/dns/v2/zones/example.org", "", false},
           {"/ehn/v1/hostnames/ehn_7", "", true},
           {"/ehn/v1/hostnames/ehn_8", "", false},
           {"/fn/v1/validations", "", false},
           {"/fn/v1/ids/42", "", false},
           {"/fn/v1/tiers", "groupId=7", false},
           {"/kv/v1/ns", "", false},
       }) {
    fakeplatform::RecordedRequest r = Read(c.path, "{}");
    r.method = std::string(c.path).ends_with("validations") ? "POST" : "GET";
    r.raw_query = c.query;
    EXPECT_EQ(ReadsWhatWasMade(r, writes), c.reads) << c.path << "?" << c.query;
  }
  // A search sent as a POST names in its body what it looks for.
  fakeplatform::RecordedRequest search = Read("/dns/v2/search", "{}");
  search.method = "POST";
  search.body = R"({"zones":["example.com"],"exact":true})";
  EXPECT_TRUE(ReadsWhatWasMade(search, writes));
  search.body = R"({"zones":["example.org"],"exact":true})";
  EXPECT_FALSE(ReadsWhatWasMade(search, writes)) << "a switch names nothing";
  EXPECT_FALSE(ReadsWhatWasMade(Read("/fn/v1/ids/41", "{}"), {})) << "nothing written before it";
}

// A refused write is reported where an error at the type's block (or at none) says the platform
// refused it: its words, its status or its title.
TEST(RefusalUnreported, HoldsTheRunToAnErrorAtTheBlockThatSaysSo) {
  const auto with = [](std::string address, std::string detail) {
    tfdriver::RunResult r;
    tfdriver::Problem p;
    p.summary = "Error creating";
    p.detail = std::move(detail);
    p.address = std::move(address);
    r.AddProblem(p);
    return r;
  };
  const std::string at = "tivrak_x.a";
  EXPECT_EQ(RefusalUnreported(with(at, fakeplatform::FakePlatform::kRefusalDetail), at), "");
  EXPECT_EQ(RefusalUnreported(with(at, "the platform answered 400"), at), "");
  EXPECT_EQ(RefusalUnreported(with("", "Bad Request"), at), "");
  EXPECT_NE(RefusalUnreported(with("tivrak_other.b", "Bad Request"), at), "");
  EXPECT_NE(RefusalUnreported(with(at, "connection reset"), at), "");
  EXPECT_NE(RefusalUnreported(tfdriver::RunResult{}, at), "") << "a run that succeeded";
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
