// The parents of a type's blocks and the configurations of their changes (parents.h).
#include "docsgen/lifecycle/parents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "docsgen/lifecycle/test_schema.h"
#include "docsgen/walk.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;
using test_schema::Attr;
using test_schema::Blocks;

TEST(Parents, AreTheManagedBlocksReferredTo) {
  const Json cfg = Json::parse(R"({"resource": {
      "tivrak_p": {"p": {"name": "p"}, "q": {"name": "q"}},
      "tivrak_c": {"c": {"parent": "${tivrak_p.p.id}", "doc": "{\"q\": \"${tivrak_p.q.id}\", \"p\": \"${tivrak_p.p.name}\"}",
                         "ctr": "${data.tivrak_ctr.c.id}", "v": "${var.x}", "lit": "$${tivrak_p.q.id}",
                         "late": "${terraform_data.late.output.a0}", "self": "${tivrak_c.c.id}", "gone": "${tivrak_z.z.id}"}}},
      "terraform_data": {"late": {}}, "data": {"tivrak_ctr": {"c": {}}}})");
  EXPECT_THAT(Parents(cfg, {"tivrak_c.c"}), ::testing::ElementsAre("tivrak_p.p", "tivrak_p.q"));
}

// A block left without what it sets keeps what it cannot do without, and what is not an argument.
TEST(Parents, LeavingOutOptionalKeepsWhatTheBlockNeeds) {
  value::Block schema;
  value::Attribute computed = Attr("id", value::Type::String());
  computed.optional = false;
  computed.computed = true;
  schema.attributes = {Attr("name", value::Type::String(), true), Attr("rate", value::Type::Number()),
                       Attr("shedding", value::Type::Map(value::Type::String())),
                       Attr("note", value::Type::String()), computed};
  value::NestedBlock origin = Blocks("origin", {Attr("host", value::Type::String(), true)});
  origin.min_items = 1;
  schema.block_types = {
      Blocks("paths", {Attr("path", value::Type::String())}), origin,
      Blocks("timeouts", {Attr("create", value::Type::String())}, value::NestingMode::kSingle)};
  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"a": {
      "name": "a", "rate": 100, "shedding": {"on": "bots"}, "paths": {"$blocks": [{"path": "/search"}]},
      "origin": {"$blocks": [{"host": "h"}]}, "timeouts": {"create": "1m"}, "depends_on": ["tivrak_y.b"]}}}})");
  const Pointer body("/resource/tivrak_x/a");
  const std::vector<Edit> out = LeavingOutOptional(cfg, body, schema);
  std::vector<std::string> left;
  for (const Edit& e : out) {
    EXPECT_FALSE(e.value) << e.where.to_string();
    left.push_back(e.where.to_string());
  }
  // The note it does not write, the name and origin it needs, the timeouts and what is no argument stay.
  EXPECT_EQ(left, (std::vector<std::string>{"/resource/tivrak_x/a/rate", "/resource/tivrak_x/a/shedding",
                                            "/resource/tivrak_x/a/paths"}));
  EXPECT_EQ(Edited(cfg, out).at(body), Json::parse(R"({"name": "a", "origin": {"$blocks": [{"host": "h"}]},
      "timeouts": {"create": "1m"}, "depends_on": ["tivrak_y.b"]})"));
}

// A parent's change with the type's: the parent's literals changed and theirs too, or, with what
// the parent leaves out, theirs left out where the type does not require them; nothing where the
// parent would not change.
TEST(Parents, AChangeWithAParentChangesOrLeavesOutBoth) {
  const Json cfg = Json::parse(R"({"resource": {"tivrak_p": {"p": {"name": "p", "note": "n"}},
      "tivrak_c": {"c": {"parent": "${tivrak_p.p.id}", "mode": "a", "zone": "z"}}}})");
  const Pointer body("/resource/tivrak_p/p");
  const std::vector<Changeable> parent = ParentArguments(cfg, "tivrak_p.p");
  ASSERT_EQ(parent.size(), 2u);
  EXPECT_EQ(parent[0].path, "name");
  EXPECT_EQ(parent[0].changed, Json("p2"));
  TypeInfo t;
  t.facts["zone"].required = true;
  const auto theirs = [](const char* name, const char* value, const char* changed) {
    Changeable a{Argument{.address = "tivrak_c.c",
                          .where = Pointer("/resource/tivrak_c/c") / name,
                          .path = name,
                          .schema = name,
                          .value = value}};
    a.changed = Json(changed);
    return a;
  };
  const Changeable mode = theirs("mode", "a", "b"), zone = theirs("zone", "z", "z2");
  const std::optional<ParentChange> changed = ChangedWithParent(t, cfg, body, parent, {&mode, &zone}, {});
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->what, "its literal values and theirs changed");
  EXPECT_EQ(changed->to.at(body), Json::parse(R"({"name": "p2", "note": "n2"})"));
  EXPECT_EQ(changed->to.at(Pointer("/resource/tivrak_c/c/mode")), "b");

  const std::vector<Edit> note_out = {{body / "note", std::nullopt}};
  const std::optional<ParentChange> left = ChangedWithParent(t, cfg, body, parent, {&mode, &zone}, note_out);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->what, "`note` left out, and theirs");
  EXPECT_EQ(left->to.at(body), Json::parse(R"({"name": "p"})"));
  EXPECT_TRUE(left->to.at(Pointer("/resource/tivrak_c/c/mode")).is_null()) << "left out, written null";
  EXPECT_EQ(left->to.at(Pointer("/resource/tivrak_c/c/zone")), "z2") << "required: changed instead";

  const std::vector<Edit> nothing_there = {{body / "absent", std::nullopt}};
  EXPECT_FALSE(ChangedWithParent(t, cfg, body, parent, {&mode}, nothing_there))
      << "the parent stays as it is";
}

// What may leave a reference to a parent known only after apply, as a user changes both: the key
// of the parent's map it indexes renamed in the parent and in the reference, then the parent's
// literals changed but for one that replaces it.
TEST(Parents, AChangeUnderAReferenceRenamesTheKeyItIndexes) {
  const Json cfg = Json::parse(R"({"resource": {
      "tivrak_p": {"p": {"name": "p", "note": "n", "versions": {"v0": {}, "v1": {}}}},
      "tivrak_c": {"c": {"version": "${tivrak_p.p.versions[\"v1\"].version}"}}}})");
  const Pointer at("/resource/tivrak_c/c/version");
  TypeInfo pt;
  pt.replacing = {"name"};
  const std::vector<Rewired> out = ChangesUnder(cfg, "tivrak_p.p", at, cfg.at(at).get<std::string>(), pt);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].what, "its `v1` renamed `v2`");
  const Json renamed = Edited(cfg, out[0].edits);
  EXPECT_EQ(renamed.at(Pointer("/resource/tivrak_p/p/versions")).dump(), R"({"v0":{},"v2":{}})");
  EXPECT_EQ(renamed.at(at), R"(${tivrak_p.p.versions["v2"].version})");
  EXPECT_EQ(out[1].what, "its literal arguments changed");
  const Json changed = Edited(cfg, out[1].edits);
  EXPECT_EQ(changed.at(Pointer("/resource/tivrak_p/p/name")), "p") << "its change replaces the parent";
  EXPECT_EQ(changed.at(Pointer("/resource/tivrak_p/p/note")), "n2");
  EXPECT_EQ(changed.at(at), cfg.at(at));

  // A key after an index is no map's key, nor one the parent does not write.
  for (const char* wired :
       {R"(${tivrak_p.p.list[0]["v1"].version})", R"(${tivrak_p.p.other["v1"].version})"}) {
    const std::vector<Rewired> none = ChangesUnder(cfg, "tivrak_p.p", at, wired, pt);
    ASSERT_EQ(none.size(), 1u) << wired;
    EXPECT_EQ(none[0].what, "its literal arguments changed");
  }
}

// A configuration beside the example: the type's blocks in it, and only the parents they name by
// what a replacement keeps, its input variables given as an example's; refused where it cannot
// serve the step.
// What a parent's change in place moves: an argument that is one reference to one of its
// attributes, not one within a text, an index, another object's or a meta-argument.
TEST(Parents, ReferringToAParentIsAnArgumentThatIsOneOfItsAttributes) {
  const Json cfg = Json::parse(R"({"resource": {"tivrak_p": {"p": {"name": "p"}},
      "tivrak_c": {"c": {"version": "${tivrak_p.p.version}", "id": "${tivrak_p.p.id}",
                         "note": "v${tivrak_p.p.version}", "first": "${tivrak_p.p.versions[0]}", "deep": "${tivrak_p.p.rule.name}",
                         "other": "${tivrak_p.q.version}", "pp": "${tivrak_p.pp.version}",
                         "depends_on": ["${tivrak_p.p.id}"]}}}})");
  std::vector<std::string> found;
  for (const Referring& r : ReferringTo(cfg, {"tivrak_c.c"}, "tivrak_p.p"))
    found.push_back(r.address + " " + r.argument + " " + r.attribute);
  EXPECT_THAT(found, ::testing::ElementsAre("tivrak_c.c version version", "tivrak_c.c id id"));
}

// A PUT of a path whose read answered what the type's objects hold takes the parent whole; a
// read of another path, a refused read, another method or texts of the parent's own do not.
TEST(Parents, APutOfARecordThatWasReadWithTheirsTakesTheParentWhole) {
  const auto request = [](std::string method, std::string path, std::string answer, bool read, int status) {
    testing::fakeplatform::RecordedRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.answer = std::move(answer);
    r.read = read;
    r.status = status;
    return r;
  };
  const std::string domain = "/domains/shop";
  const auto read =
      request("GET", domain, R"({"name": "shop", "datacenters": [{"nickname": "us-east"}]})", true, 200);
  const auto put = request("PUT", domain, R"({})", false, 200);
  EXPECT_EQ(TakenWhole({read}, {put}, {"us-east"}), "PUT /domains/shop");
  EXPECT_EQ(TakenWhole({read}, {put}, {"eu-west"}), std::nullopt);
  EXPECT_EQ(TakenWhole({read}, {request("POST", domain, "", false, 201)}, {"us-east"}), std::nullopt);
  EXPECT_EQ(TakenWhole({read}, {request("PUT", domain + "/x", "", false, 200)}, {"us-east"}), std::nullopt);
  EXPECT_EQ(TakenWhole({request("GET", domain, read.answer, true, 404)}, {put}, {"us-east"}), std::nullopt);
  // Texts shorter than four characters may be anything's.
  EXPECT_EQ(TextsIn(Json::parse(R"({"a": ["www", "us-east", {"b": "Ashburn", "n": 4}]})")),
            (std::set<std::string>{"Ashburn", "us-east"}));
}

TEST(Parents, BesideTheExampleAreThoseNamedByWhatAReplacementKeeps) {
  TypeInfo t;
  t.name = "tivrak_c";
  t.names_kept = {{"cert", "tivrak_p"}};
  const Packages packages = {"p"};
  const std::string parents = R"(
    variable "key_pem" {}
    resource "tivrak_p" "k" {
      name = "k"
      key  = var.key_pem
    }
    resource "tivrak_q" "q" { name = "q" }
  )";
  const Result<ParentsBeside> read = ReadParentsBeside(t, packages, parents + R"(
    resource "tivrak_c" "a" {
      cert = tivrak_p.k.name
      zone = tivrak_q.q.id
    }
    resource "tivrak_c" "b" { cert = tivrak_p.k.name }
  )", "beside.tf");
  ASSERT_TRUE(read.ok()) << read.error().Message();
  EXPECT_EQ(read->own, (std::vector<std::string>{"tivrak_c.a", "tivrak_c.b"}));
  EXPECT_EQ(read->parents, (std::vector<std::string>{"tivrak_p.k"})) << "tivrak_q it does not name so";
  EXPECT_EQ(read->run.at(Pointer("/resource/tivrak_p/k/key")), InputFor("key_pem"));

  const struct {
    const char* text;
    const char* refused;
  } cases[] = {
      {"resource \"tivrak_c\" \"a\" {", "the block is not closed"},
      {"resource \"tivrak_q\" \"r\" { name = \"r\" }", "declares no tivrak_c"},
      {"resource \"tivrak_c\" \"a\" { zone = tivrak_q.q.id }", "names no parent by what a replacement keeps"},
      {"resource \"tivrak_c\" \"a\" { cert = tivrak_p.k.name }\n"
       "resource \"tivrak_dns_zone\" \"z\" { zone = \"example.com\" }",
       "tivrak_dns_zone.z is of dns, which the example does not reach"},
  };
  for (const auto& c : cases) {
    const Result<ParentsBeside> refused = ReadParentsBeside(t, packages, parents + c.text, "beside.tf");
    ASSERT_FALSE(refused.ok()) << c.text;
    EXPECT_THAT(refused.error().Message(), ::testing::HasSubstr(c.refused)) << c.text;
  }
}

// Each configuration under docsgen/parents/ is of a served resource type and serves its walk.
TEST(Parents, EachConfigurationBesideAnExampleServesItsWalk) {
  namespace fs = std::filesystem;
  for (const fs::directory_entry& f : fs::directory_iterator(Root() / "docsgen" / "parents")) {
    EXPECT_EQ(f.path().extension(), ".tf") << f.path();
    const Result<Walked> w = LoadForWalk(Kind::kResource, f.path().stem().string());
    ASSERT_TRUE(w.ok()) << f.path() << ": " << w.error().Message();
    const Result<std::optional<ParentsBeside>> read = ParentsBesideOf(*w->type, w->packages);
    ASSERT_TRUE(read.ok()) << read.error().Message();
    EXPECT_TRUE(read->has_value()) << f.path();
  }
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
