// A block's literal arguments with the value a change gives each, and what is kept left out beside a change
// (changes.h).
#include "docsgen/lifecycle/changes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;

Changeable At(const char* where, Json value, std::optional<Json> changed) {
  Changeable a{Argument{.address = "tivrak_x.a", .where = Pointer(where), .value = std::move(value)}};
  a.changed = std::move(changed);
  return a;
}

// Changed, each goes to its changed value (one without any stays); flipped, to its other value from
// wherever it is, so that a change and the change back are one configuration each.
TEST(Changes, EachGoesToItsOtherValueAndBack) {
  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"a": {"name": "n", "port": 1, "note": "x"}}}})");
  const Changeable name = At("/resource/tivrak_x/a/name", "n", Json("n2"));
  const Changeable port = At("/resource/tivrak_x/a/port", 1, Json(2));
  const Changeable note = At("/resource/tivrak_x/a/note", "x", std::nullopt);
  const Json changed = WithChanges(cfg, {&name, &port, &note});
  EXPECT_EQ(changed.at(Pointer("/resource/tivrak_x/a")),
            Json::parse(R"({"name": "n2", "port": 2, "note": "x"})"));
  const Json once = Flipped(cfg, {&name});
  EXPECT_EQ(once.at(name.where), "n2");
  EXPECT_EQ(Flipped(once, {&name, &port}).at(Pointer("/resource/tivrak_x/a")),
            Json::parse(R"({"name": "n", "port": 2, "note": "x"})"));
  const std::vector<Late> created = AsCreated({&name, &port});
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[1].value, 1);
  EXPECT_EQ(port.AsChanged().value, 2);
}

// A change takes the second configuration's value where it differs from the written one, else one
// derived from it and the type's facts (another allowed value); a block of another use is named
// after its address.
TEST(Changes, TakeTheSecondConfigurationsValueElseADerivedOne) {
  const Json run = Json::parse(R"({"resource": {"tivrak_x": {
    "a": {"name": "n", "tier": "GOLD", "on": true, "depends": "${tivrak_y.b.id}"},
    "b": {"name": "n"}}}})");
  TypeInfo t;
  t.facts["tier"].allowed = {"GOLD", "SILVER"};
  const Given given = {{{"tivrak_x.a", "name"}, Json("m")}, {{"tivrak_x.b", "name"}, Json("n")}};
  const std::vector<Changeable> a = ChangeablesAt(t, run, "tivrak_x.a", given, "tivrak_x.a");
  ASSERT_EQ(a.size(), 3u) << "a reference is no literal to change";
  std::map<std::string, std::optional<Json>> changed;
  for (const Changeable& c : a) changed[c.name] = c.changed;
  EXPECT_EQ(changed, (std::map<std::string, std::optional<Json>>{
                         {"name", Json("m")}, {"on", Json(false)}, {"tier", Json("SILVER")}}));
  const std::vector<Changeable> b = ChangeablesAt(t, run, "tivrak_x.b", given, "tivrak_x.a");
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].name, "tivrak_x.b.name");
  EXPECT_NE(b[0].changed, Json("n")) << "a second configuration's value that is the written one "
                                         "changes nothing";
}

// An argument left out is kept where the state holds what it held, and names both values where it
// does not.
TEST(Changes, AnArgumentLeftOutIsKeptWhereTheStateHoldsWhatItHeld) {
  const Argument a{
      .address = "tivrak_x.example", .path = "origin[0].port", .in_block = Pointer("/origin/0/port")};
  const auto object = [](value::Value port) {
    return value::Value::ObjectOf(
        {{"origin", value::Value::Tuple({value::Value::ObjectOf({{"port", port}})})}});
  };
  EXPECT_EQ(NotKept(object(value::Value::Int(12)), a, 12), "");
  EXPECT_EQ(NotKept(object(value::Value::Int(0)), a, 12),
            "origin[0].port left out is not kept: stored 12, then 0\n");
  EXPECT_THAT(NotKept(object(value::Value::Null(value::Type::Number())), a, 12),
              ::testing::HasSubstr("then null"));
  EXPECT_EQ(NotKept(object(value::Value::Int(13)), a, 12),
            "origin[0].port left out is not kept: stored 12, then 13\n")
      << "a reset to another value is no more kept than one cleared";
  // A JSON document read back in another spelling is the one it held.
  EXPECT_EQ(NotKept(object(value::Value::String("{\n  \"a\": 1\n}")), a, "{\"a\":1}"), "");
  EXPECT_EQ(NotKept(object(value::Value::String("{\"a\": 1, \"b\": 2}")), a, "{\"a\":1}"), "")
      << "what the platform adds beside it";
  EXPECT_NE(NotKept(object(value::Value::String("{\"a\": 2}")), a, "{\"a\":1}"), "");
}

// Beside what is left out, the example's literal arguments change in place, then the second
// configuration's values of the top-level ones it leaves out; not one whose change replaces the
// object, nor one whose change sends anew the request that the left-out one goes with.
TEST(Changes, BesideWhatIsKeptAreTheInPlaceChangesThatDoNotSendItAnew) {
  TypeInfo t;
  t.replacing = {"region"};
  t.never_sent = {"note"};
  t.sent_with["note"] = {"version"};
  const auto arg = [](const char* path, Json value, bool written = true, const char* within = "") {
    return Argument{.address = "tivrak_x.a",
                    .where = Pointer(std::string("/resource/tivrak_x/a/") + path),
                    .path = path,
                    .schema = path,
                    .value = std::move(value),
                    .written = written,
                    .within = within};
  };
  const std::vector<Argument> written = {arg("name", "n"), arg("version", 3), arg("region", "eu"),
                                         arg("note", "hi")};
  const std::vector<Argument> every = {arg("name", "n"), arg("format", nullptr, false),
                                       arg("size", nullptr, false), arg("deep", nullptr, false, "inner")};
  const Given given_every = {{{"tivrak_x.a", "format"}, Json("1.0")}, {{"tivrak_x.a", "deep"}, Json(1)}};
  const std::vector<LeftOutArgument> left = {{&written[3], Json("hi")}};
  const auto paths = [&] {
    std::vector<std::string> out;
    for (const auto& [a, v] : ChangesBesideKept(written, every, t, {}, given_every, left)) {
      out.push_back(a.path);
    }
    return out;
  };
  EXPECT_EQ(paths(), (std::vector<std::string>{"name", "format"}));
  // Without the declaration, the version's change is one beside it like any other.
  t.sent_with.clear();
  EXPECT_EQ(paths(), (std::vector<std::string>{"name", "version", "format"}));
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
