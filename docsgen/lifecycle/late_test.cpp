// Values known only after apply (late.h).
#include "docsgen/lifecycle/late.h"

#include <gtest/gtest.h>

#include <utility>

#include "docsgen/lifecycle/test_schema.h"

namespace tivrak::docsgen::lifecycle {
namespace {

// The argument's shape stays at its default, without members, so WithLate adds no nulls to the
// value unless a test sets a shape afterwards. WithLate reads only `where` and `shape` of the
// argument; the other fields have no effect on these results.
Late LateAt(const char* address, const char* where, const char* path, Json v) {
  return Late{Argument{.address = address, .where = Pointer(where), .path = path, .schema = path},
              std::move(v)};
}

TEST(Late, ValuesAreReferencesToOneTerraformData) {
  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"a": {"name": "n", "rule": [{"port": 80}]}}}})");
  // Position in the list picks the key: the name comes first and becomes a0, the port second and
  // becomes a1. The port's late value is 81 where the configuration has 80, which shows that the
  // input takes the value from the Late and not from what it overwrites.
  const Json got = WithLate(cfg,
                            {LateAt("tivrak_x.a", "/resource/tivrak_x/a/name", "name", "n"),
                             LateAt("tivrak_x.a", "/resource/tivrak_x/a/rule/0/port", "rule[0].port", 81)},
                            2);
  const Json want = Json::parse(R"({"resource": {
      "tivrak_x": {"a": {"name": "${terraform_data.late.output.a0}", "rule": [{"port": "${terraform_data.late.output.a1}"}]}},
      "terraform_data": {"late": {"input": {"a0": "n", "a1": 81}, "triggers_replace": 2}}}})");
  EXPECT_EQ(got, want);
  // With nothing late, WithLate returns before it builds an input, so not even an empty
  // terraform_data block appears.
  EXPECT_EQ(WithLate(cfg, {}), cfg) << "nothing late, nothing added";

  // Terraform's other JSON form: a list of objects of types.
  const Json listed = Json::parse(R"({"resource": [{"tivrak_x": {"a": {"name": "n"}}}]})");
  // In the list form the new resource is appended as an element of its own, at index 1, so
  // pointers into element 0 still hold.
  const Json in_list = WithLate(listed, {LateAt("tivrak_x.a", "/resource/0/tivrak_x/a/name", "name", "m")});
  EXPECT_EQ(in_list.at(Pointer("/resource/1/terraform_data/late/input/a0")), "m");
  EXPECT_EQ(in_list.at(Pointer("/resource/0/tivrak_x/a/name")), "${terraform_data.late.output.a0}");
}

// Terraform refuses an object from an expression that leaves a member out ("... is required").
TEST(Late, AnObjectValueNamesEveryMemberItLeavesOutAsNull) {
  const Shape value{};
  Shape inner{.form = Shape::Form::kObject};
  inner.members = {{"c", value}, {"d", value}};
  Late late = LateAt("tivrak_x.a", "/resource/tivrak_x/a/rule", "rule",
                     Json::parse(R"([{"a": 1, "b": {"c": 2}}, {"a": 3}])"));
  // Fill visits each element of the array. The first has "b", so the walk goes into it and adds
  // "d" as null; the second has no "b" and gets a plain null there, not an object of null members.
  late.argument.shape = Shape{.form = Shape::Form::kObjects};
  late.argument.shape.members = {{"a", value}, {"b", inner}};
  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"a": {}}}})");
  EXPECT_EQ(WithLate(cfg, {late}).at(Pointer("/resource/terraform_data/late/input/a0")),
            Json::parse(R"([{"a": 1, "b": {"c": 2, "d": null}}, {"a": 3, "b": null}])"));
  // Only the form changes, the members stay. The keys of a map are not members, so "k" is left
  // alone and the nulls go into the object under it.
  late.argument.shape.form = Shape::Form::kMap;
  late.value = Json::parse(R"({"k": {"b": {"d": 4}}})");
  EXPECT_EQ(WithLate(cfg, {late}).at(Pointer("/resource/terraform_data/late/input/a0")),
            Json::parse(R"({"k": {"b": {"d": 4, "c": null}, "a": null}})"));
}

TEST(Late, ADataSourceReadAtApplyHasEveryResultBuiltIntoAResource) {
  const Json cfg =
      Json::parse(R"({"data": {"tivrak_d": {"d": {"domain": "x.com", "depends_on": ["tivrak_y.y"]}}}})");
  const Json got = WithReadAtApply(cfg, "data.tivrak_d.d",
                                   {LateAt("data.tivrak_d.d", "/data/tivrak_d/d/domain", "domain", "x.com")},
                                   test_schema::Results());
  EXPECT_EQ(got.at(Pointer("/data/tivrak_d/d/domain")), "${terraform_data.late.output.a0}");
  // The dependency already written is kept and the late object goes after it.
  EXPECT_EQ(got.at(Pointer("/data/tivrak_d/d/depends_on")),
            Json::parse(R"(["tivrak_y.y", "terraform_data.late"])"));
  // "domain" is not among the results because the configuration writes it, and WithReadAtApply
  // passes on only what is left unwritten.
  EXPECT_EQ(got.at(Pointer("/resource/terraform_data/built/input")), Json::parse(R"({
      "status": "${data.tivrak_d.d.status}", "region": "${data.tivrak_d.d.region}",
      "datacenters": "${data.tivrak_d.d.datacenters}"})"));

  // Without arguments it still waits for the late object, which then holds nothing.
  const Json bare = WithReadAtApply(Json::parse(R"({"data": {"tivrak_d": {"d": {}}}})"), "tivrak_d.d", {},
                                    test_schema::Results());
  // The address comes without its "data." prefix, which DataAddress adds before the body is looked
  // up. The body has no depends_on, so the list is created first.
  EXPECT_EQ(bare.at(Pointer("/data/tivrak_d/d/depends_on")), Json::parse(R"(["terraform_data.late"])"));
  // WithLate adds nothing for an empty list, so WithReadAtApply adds the block itself; otherwise
  // depends_on would name a resource that does not exist.
  EXPECT_EQ(bare.at(Pointer("/resource/terraform_data/late/input")), Json::object());
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
