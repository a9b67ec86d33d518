// Resource data during create, read, update, delete, import, data-source reads and state upgrades,
// driven through the ProviderServer interface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/test_util.h"

namespace tivrak::tfplugin::sdk {
namespace {

using testutil::OneResource;
using ::testing::ElementsAre;

// The callbacks below are lambdas without a declared return type, and C++ cannot deduce one from
// "return {}". This gives them an empty Diagnostics of the right type, which means success, and
// lets it stand beside DiagFromErr in a conditional expression.
Diagnostics NoDiags() { return {}; }

// One attribute for each kind of value the tests need: text, number, flag, list, text with a
// StateFunc, nested block and computed text. Nothing is required, so "{}" is a valid
// configuration. The states in the tests also carry an "id" that is not declared here; the toolkit
// adds it. Each test fills in the CRUD functions it exercises.
Resource Thing() {
  Resource r;
  r.schema = {
      {"name", String().Optional()},
      {"count", Int().Optional()},
      {"flag", Bool().Optional()},
      {"list", ListOf(String()).Optional()},
      {"contract", String().Optional().StateFunc([](const Val& v) { return "ctr_" + v.String(); })},
      {"rule", ListOf(Block({{"port", Int().Optional()}, {"proto", String().Optional()}})).Optional()},
      {"status", String().Computed()},
  };
  return r;
}

// Plans and applies a create of `config`, running `create` as the resource's Create.
server::ApplyResourceChangeResponse CreateWith(Resource r, const std::string& config, CrudFunc create) {
  // The resource is taken by value, so a caller's own copy keeps its functions. The create has to
  // be in place before the resource moves into OneResource, which serves it under the type name
  // "t".
  r.create = std::move(create);
  OneResource t(std::move(r));
  // The JSON is decoded against the resource's type, so attributes it leaves out become nulls, as
  // in a configuration sent by Terraform.
  value::Value cfg = t.J(config);
  // A null prior state makes this a create. The planned state then goes into the apply together
  // with the configuration, because the callback can read both: planned values through Get and the
  // written ones through GetRawConfig.
  auto plan = t.Plan(t.Null(), cfg);
  // A soft check, because gtest's ASSERT macros return without a value and cannot be used in a
  // function that returns one.
  EXPECT_FALSE(plan.diagnostics.HasError()) << testutil::Summaries(plan.diagnostics);
  return t.Apply(t.Null(), plan.planned_state, cfg);
}

// GetOk answers whether a value is set and not zero, GetOkExists whether it is set at all. With
// {"count":0} the first is false and the second true; with "name" left out both are false. The
// same holds for a field inside a block: port 0 exists in rule 0, but with an empty rule list
// there is no element to hold it.
TEST(CrudTest, GetOkTreatsZeroValuesAsUnset) {
  struct Case {
    const char* config;
    const char* key;
    bool ok;
    bool exists;
  } cases[] = {
      {R"({"name":""})", "name", false, true},      {R"({"name":"x"})", "name", true, true},
      {R"({"count":0})", "count", false, true},     {R"({"count":3})", "count", true, true},
      {R"({"flag":false})", "flag", false, true},   {R"({"flag":true})", "flag", true, true},
      {R"({"list":[]})", "list", false, true},      {R"({"list":["a"]})", "list", true, true},
      {R"({})", "name", false, false},              {R"({"rule":[{"port":0}]})", "rule.0.port", false, true},
      {R"({"rule":[{"port":8}]})", "rule.0.port", true, true}, {R"({"rule":[]})", "rule.0.port", false, false},
  };
  for (const auto& c : cases) {
    // No row expects ok to be true and exists to be false at once, so a create that does not run
    // fails at least one of the two checks below.
    bool ok = true, exists = false;
    CreateWith(Thing(), c.config, [&](const Context&, ResourceData& d, const Meta&) {
      ok = d.GetOk(c.key).second;
      exists = d.GetOkExists(c.key).second;
      // A create that ends with no ID and no error is turned into an error, so the callbacks here
      // set one even where the test does not look at it.
      d.SetId("1");
      return NoDiags();
    });
    EXPECT_EQ(ok, c.ok) << c.config << " " << c.key;
    EXPECT_EQ(exists, c.exists) << c.config << " " << c.key;
  }
}

// Get answers false for a flag written as false and zero for a count left out, so it cannot tell
// the two cases apart. The raw configuration can: "flag" is a known false there, while "count" is
// null.
TEST(CrudTest, RawConfigTellsExplicitZeroFromAbsent) {
  value::Value raw;
  CreateWith(Thing(), R"({"flag":false})", [&](const Context&, ResourceData& d, const Meta&) {
    raw = d.GetRawConfig();
    EXPECT_FALSE(d.Get("flag").Bool());
    EXPECT_FALSE(d.Get("count").Bool());
    d.SetId("1");
    return NoDiags();
  });
  ASSERT_FALSE(raw.IsNull());
  EXPECT_FALSE(raw.GetAttr("flag").IsNull());
  EXPECT_TRUE(raw.GetAttr("count").IsNull());
}

// Keys are paths: "rule.0.port" is a field of the first element and "rule.#" the number of
// elements, 2 here. An index past the end, as in "rule.5.port", reads as the zero of the field's
// type and not as an error.
TEST(CrudTest, GetReadsNestedKeysAndBlocksAsFullMaps) {
  Val rule, port, count, missing;
  CreateWith(Thing(), R"({"rule":[{"port":8},{"proto":"udp"}]})", [&](const Context&, ResourceData& d, const Meta&) {
    rule = d.Get("rule");
    port = d.Get("rule.0.port");
    count = d.Get("rule.#");
    missing = d.Get("rule.5.port");
    d.SetId("1");
    return NoDiags();
  });
  ASSERT_EQ(rule.Len(), 2u);
  EXPECT_EQ(rule[0]["proto"], Val(""));  // every field present, zero when unset
  EXPECT_EQ(rule[1]["port"], Val(0));
  EXPECT_EQ(port, Val(8));
  EXPECT_EQ(count, Val(2));
  EXPECT_EQ(missing, Val(0));
}

// The StateFunc shapes what is stored, not what the create reads. Configured "1" reaches the
// callback as "1" and ends in the state as "ctr_1", although the callback does not write the
// attribute itself.
TEST(CrudTest, CreateSeesConfiguredTextAndStateKeepsNormalisedOrWritten) {
  std::string seen;
  auto resp = CreateWith(Thing(), R"({"contract":"1","name":"n"})", [&](const Context&, ResourceData& d, const Meta&) {
    seen = d.Get("contract").String();
    d.SetId("abc");
    EXPECT_TRUE(d.IsNewResource());
    EXPECT_TRUE(d.Set("status", Val("ACTIVE")).ok());
    // The block list was not configured, and the element leaves out "proto". Set takes the whole
    // list at once, with each element given as a map.
    EXPECT_TRUE(d.Set("rule", Val(std::vector<Val>{Val(std::map<std::string, Val>{{"port", Val(1)}})})).ok());
    return NoDiags();
  });
  EXPECT_EQ(seen, "1");
  EXPECT_EQ(resp.new_state.GetAttr("contract").AsString(), "ctr_1");
  EXPECT_EQ(resp.new_state.GetAttr("status").AsString(), "ACTIVE");
  EXPECT_EQ(resp.new_state.GetAttr("id").AsString(), "abc");
  EXPECT_EQ(resp.new_state.GetAttr("rule").Index(0).GetAttr("port").AsNumber().ToInt64(), 1);
  // The flag asks Terraform to tolerate differences between plan and result that it would
  // otherwise refuse, such as the rule written above without being configured.
  EXPECT_TRUE(resp.legacy_type_system);
}

// Unset optional members, and a set block with a computed member, with `secret` sensitive or not.
Resource Connector(bool sensitive) {
  // A named schema has to be moved into Sensitive() and assigned back. It is then moved once more
  // into the block below, so it must not be used after that.
  Schema secret = String().Optional();
  if (sensitive) secret = std::move(secret).Sensitive();
  Resource r;
  r.schema = {
      {"name", String().Optional()},
      {"flag", Bool().Optional()},
      {"count", Int().Optional()},
      {"conn", SetOf(Block({{"user", String().Required()},
                            {"secret", std::move(secret)},
                            {"mode", Bool().Computed()}}))
                   .Optional()},
  };
  // The read writes nothing for `flag` and zeros for the rest.
  r.read = [](const Context&, ResourceData& d, const Meta&) {
    // Val() with no argument writes null. The two writes go in opposite directions: against a
    // stored flag of false this one turns zero into null, and against a stored count of null the
    // next turns null into zero. A refresh has to keep the stored form in both.
    EXPECT_TRUE(d.Set("flag", Val()).ok());
    EXPECT_TRUE(d.Set("count", Val(0)).ok());
    return NoDiags();
  };
  return r;
}

// Where the toolkit reads null and the zero value alike, every type answers its apply in the form
// of the plan, set elements and blocks too: whatever read the planned value in that apply was given
// it. After a refresh every type keeps the stored form, so a refresh-only plan reports no change
// where nothing changed; a real difference stays in both.
TEST(CrudTest, AnApplyAnswersTheFormOfThePlanForZeroValues) {
  // The configuration used with this create leaves name, flag, count and secret null, and the
  // callback writes the zero of each. Only "user" is written as configured, and "mode" is
  // computed, so its true has to come through.
  auto write_zeros = [](const Context&, ResourceData& d, const Meta&) {
    d.SetId("1");
    EXPECT_TRUE(d.Set("name", Val("")).ok());
    EXPECT_TRUE(d.Set("flag", Val(false)).ok());
    EXPECT_TRUE(d.Set("count", Val(0)).ok());
    // The written set element differs from the planned one in "secret" and "mode", yet it must be
    // matched with it for the null secret to be restored. Set elements have no index to pair them
    // by.
    Val element(std::map<std::string, Val>{{"user", Val("u")}, {"secret", Val("")}, {"mode", Val(true)}});
    EXPECT_TRUE(d.Set("conn", Val(std::vector<Val>{element})).ok());
    return NoDiags();
  };
  // The same expectations run with and without Sensitive, so marking a member sensitive must not
  // change which form is answered.
  for (bool sensitive : {true, false}) {
    SCOPED_TRACE(sensitive);
    auto applied = CreateWith(Connector(sensitive), R"({"conn":[{"user":"u"}]})", write_zeros);
    ASSERT_FALSE(applied.diagnostics.HasError()) << testutil::Summaries(applied.diagnostics);
    const value::Value& v = applied.new_state;
    const value::Value conn = v.GetAttr("conn").Elements().at(0);
    EXPECT_TRUE(conn.GetAttr("mode").AsBool()) << "computed members as written";
    EXPECT_TRUE(v.GetAttr("name").IsNull()) << "planned null, written \"\"";
    EXPECT_TRUE(v.GetAttr("flag").IsNull());
    EXPECT_TRUE(v.GetAttr("count").IsNull());
    EXPECT_TRUE(conn.GetAttr("secret").IsNull());

    OneResource t(Connector(sensitive));
    // The state holds flag as false and leaves count out, the reverse of what the read writes.
    // Comparing with it shows that a refresh follows the stored form in each direction.
    auto read = t.Read(t.J(R"({"id":"1","flag":false})"));
    ASSERT_FALSE(read.diagnostics.HasError()) << testutil::Summaries(read.diagnostics);
    EXPECT_FALSE(read.new_state.GetAttr("flag").IsNull()) << "stored false, read as nothing";
    EXPECT_TRUE(read.new_state.GetAttr("count").IsNull()) << "stored null, read as 0";
  }
  // A configured zero written as nothing is answered as planned too.
  auto configured = CreateWith(Connector(false), R"({"flag":false,"count":0})",
                               [](const Context&, ResourceData& d, const Meta&) {
                                 d.SetId("1");
                                 EXPECT_TRUE(d.Set("flag", Val()).ok());
                                 EXPECT_TRUE(d.Set("count", Val()).ok());
                                 return NoDiags();
                               });
  EXPECT_FALSE(configured.new_state.GetAttr("flag").IsNull());
  EXPECT_FALSE(configured.new_state.GetAttr("count").IsNull());
  // Not a zero value: the answer stays what was written.
  auto real = CreateWith(Connector(true), "{}", [](const Context&, ResourceData& d, const Meta&) {
    d.SetId("1");
    EXPECT_TRUE(d.Set("flag", Val(true)).ok());
    return NoDiags();
  });
  EXPECT_TRUE(real.new_state.GetAttr("flag").AsBool());
}

// What the platform answers in another form than the plan's, which the attribute's own diff
// suppression finds the same, is answered as planned after create and update: a top-level text,
// a list the suppression compares whole, a field of a block; what it finds different, and what no
// suppression judges, stay as written.
TEST(CrudTest, AnApplyAnswersThePlannedValueWhereItsComparisonFindsTheWrittenOneTheSame) {
  const auto same_case = [](std::string_view, std::string_view o, std::string_view n, const ResourceData&) {
    // Given both end iterators, std::equal answers false for texts of different length, so a
    // shorter name is not taken for the same as a longer one that begins with it.
    return std::equal(o.begin(), o.end(), n.begin(), n.end(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
  };
  // Suppressions read the written value as the stored side and the planned one as configured.
  const auto same_members = [](std::string_view, std::string_view, std::string_view, const ResourceData& d) {
    // The verdict rests on the two whole lists from GetChange and not on the texts passed in.
    // Sorting copies makes the order irrelevant: ["b","a"] and ["a","b"] are the same, ["a","b"]
    // and ["a","c"] are not.
    auto [stored, configured] = d.GetChange("hosts");
    std::vector<std::string> a, b;
    for (const Val& v : stored.List()) a.push_back(v.String());
    for (const Val& v : configured.List()) b.push_back(v.String());
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
  };
  Resource r;
  // Each attribute has its own rule or none: "host" ignores case, "plain" has no suppression,
  // "hosts" ignores order, and "action" accepts anything stored when the configuration leaves it
  // empty. That last rule is what lets a "deny" filled in by the platform give way to the planned
  // null.
  r.schema = {
      {"host", String().Required().DiffSuppress(same_case)},
      {"plain", String().Optional()},
      {"hosts", ListOf(String()).Optional().DiffSuppress(same_members)},
      {"rule", ListOf(Block({{"action", String().Optional().DiffSuppress(
                                            [](std::string_view, std::string_view, std::string_view now,
                                               const ResourceData&) { return now.empty(); })},
                             {"port", Int().Optional()}}))
                   .Optional()},
      {"count", Int().Optional()},
  };
  // The platform answers names in upper case, hosts in reverse, and an action left out as "deny".
  const auto write = [](const Context&, ResourceData& d, const Meta&) {
    d.SetId("1");
    for (const char* key : {"host", "plain"}) {
      std::string text = d.Get(key).String();
      for (char& c : text) c = static_cast<char>(std::toupper(c));
      EXPECT_TRUE(d.Set(key, Val(text)).ok());
    }
    std::vector<Val> hosts = d.Get("hosts").List();
    std::reverse(hosts.begin(), hosts.end());
    EXPECT_TRUE(d.Set("hosts", Val(hosts)).ok());
    Val rule = d.Get("rule");
    std::vector<Val> rules;
    for (const Val& e : rule.List()) {
      std::map<std::string, Val> m = e.Map();
      // Only a left-out action is replaced, and port passes through unchanged. This is why the
      // test can expect port 8 next to a null action in the same element.
      if (m["action"].String().empty()) m["action"] = Val("deny");
      rules.push_back(Val(std::move(m)));
    }
    EXPECT_TRUE(d.Set("rule", Val(rules)).ok());
    return NoDiags();
  };
  r.create = write;
  r.update = write;
  OneResource t(std::move(r));
  // The hosts are written back as ["b","a"]. Finding "a" first in the answer shows that the
  // planned list was restored whole and not element by element as written.
  const value::Value first = t.J(R"({"host":"www.example.com","plain":"a","hosts":["a","b"],"rule":[{"port":8}]})");
  auto created = t.Apply(t.Null(), t.Plan(t.Null(), first).planned_state, first);
  ASSERT_FALSE(created.diagnostics.HasError()) << testutil::Summaries(created.diagnostics);
  const value::Value& c = created.new_state;
  EXPECT_EQ(c.GetAttr("host").AsString(), "www.example.com");
  EXPECT_EQ(c.GetAttr("plain").AsString(), "A") << "no comparison of its own";
  EXPECT_EQ(c.GetAttr("hosts").Elements().at(0).AsString(), "a");
  EXPECT_TRUE(c.GetAttr("rule").Elements().at(0).GetAttr("action").IsNull()) << "left out, as planned";
  EXPECT_EQ(c.GetAttr("rule").Elements().at(0).GetAttr("port").DebugString(), "8");

  // The prior state is the first answer, but the comparison has to be with this apply's own plan.
  // The update writes hosts as ["c","a"], which matches the planned ["a","c"] and not the stored
  // ["a","b"]. The rules are left out this time, so the callback writes an empty list for them.
  const value::Value second = t.J(R"({"host":"shop.example.com","plain":"a","hosts":["a","c"],"count":2})");
  auto planned = t.Plan(c, second);
  ASSERT_FALSE(planned.diagnostics.HasError()) << testutil::Summaries(planned.diagnostics);
  auto updated = t.Apply(c, planned.planned_state, second);
  ASSERT_FALSE(updated.diagnostics.HasError()) << testutil::Summaries(updated.diagnostics);
  EXPECT_EQ(updated.new_state.GetAttr("host").AsString(), "shop.example.com");
  EXPECT_EQ(updated.new_state.GetAttr("hosts").Elements().at(0).AsString(), "a");

  // Written as another name: the platform's answer stays.
  Resource other = Thing();
  other.schema["name"] = String().Optional().DiffSuppress(same_case);
  auto renamed = CreateWith(std::move(other), R"({"name":"www.example.com"})",
                            [](const Context&, ResourceData& d, const Meta&) {
                              d.SetId("1");
                              EXPECT_TRUE(d.Set("name", Val("WWW.EXAMPLE.NET")).ok());
                              return NoDiags();
                            });
  EXPECT_EQ(renamed.new_state.GetAttr("name").AsString(), "WWW.EXAMPLE.NET");
}

// A block list written as an attribute and left out is answered null, as planned, where the
// write leaves it empty.
TEST(CrudTest, AnAttributeBlockLeftOutStaysNullAfterApply) {
  // Terraform gives an absent nested block as an empty collection, but an attribute can be null.
  // AttrMode puts the list in the second group, so here null and empty are two different answers.
  Resource r;
  r.schema = {{"name", String().Optional()},
              {"rule", ListOf(Block({{"port", Int().Optional()}})).Optional().AttrMode()}};
  auto applied = CreateWith(std::move(r), R"({"name":"x"})", [](const Context&, ResourceData& d, const Meta&) {
    d.SetId("1");
    EXPECT_TRUE(d.Set("rule", Val(std::vector<Val>{})).ok());
    return NoDiags();
  });
  ASSERT_FALSE(applied.diagnostics.HasError()) << testutil::Summaries(applied.diagnostics);
  EXPECT_TRUE(applied.new_state.GetAttr("rule").IsNull());
}

// Set reports a bad write through its status: an unknown key, a path into a block, text that is
// not a number, and a single value where a list belongs. A callback has to look at the result to
// notice any of them.
TEST(CrudTest, SetRejectsBadWrites) {
  CreateWith(Thing(), R"({})", [&](const Context&, ResourceData& d, const Meta&) {
    EXPECT_FALSE(d.Set("nope", Val("x")).ok());
    // Get reads this same path, but Set takes top-level keys. To change one field of a block,
    // write the whole list again.
    EXPECT_FALSE(d.Set("rule.0.port", Val(1)).ok());
    EXPECT_FALSE(d.Set("count", Val("ten")).ok());
    EXPECT_FALSE(d.Set("list", Val("x")).ok());
    EXPECT_TRUE(d.Set("count", Val("10")).ok());  // numeric text converts
    EXPECT_EQ(d.Get("count"), Val(10));
    d.SetId("1");
    return NoDiags();
  });
}

// The ID decides what a failed create leaves behind. With one set, the error comes with a state,
// so Terraform goes on tracking the object and can remove it later. Without one, the answer is a
// null object and nothing is tracked.
TEST(CrudTest, CreateFailureKeepsObjectOnlyWhenIdWasSet) {
  auto with_id = CreateWith(Thing(), R"({"name":"a"})", [](const Context&, ResourceData& d, const Meta&) {
    d.SetId("7");
    return DiagFromErr(Error::New("activation failed"));
  });
  EXPECT_EQ(testutil::Summaries(with_id.diagnostics), "activation failed");
  EXPECT_EQ(with_id.new_state.GetAttr("id").AsString(), "7");

  auto without = CreateWith(Thing(), R"({"name":"a"})", [](const Context&, ResourceData&, const Meta&) {
    return DiagFromErr(Error::New("refused"));
  });
  EXPECT_TRUE(without.new_state.IsNull());
}

// A create that ends with no ID and no error would answer a null object, and Terraform would
// forget what it made: the answer is an error instead, and the object stays by the last ID set.
TEST(CrudTest, CreateEndingWithoutAnIdOrAnErrorFailsAndKeepsTheLastId) {
  // The expected errors are all the summaries of the answer, warnings included, joined with " | "
  // in the order they stand. The detail is matched as a part of the last diagnostic's text.
  struct Case {
    const char* name;
    CrudFunc create;
    const char* id;  // in the answer; "" for a null object
    const char* errors;
    const char* detail;
    // With an empty name the messages fall back to "t", the type name the resource is served
    // under.
    const char* type_name = "";  // the resource's name for messages
  } cases[] = {
      {"read back gone",
       [](const Context&, ResourceData& d, const Meta&) {
         // Setting an ID and then clearing it is what a create does when it reads the new object
         // back and the read finds nothing. The cleared ID must not hide the earlier one: "7" is
         // the only handle on an object that may exist.
         d.SetId("7");
         d.SetId("");
         return NoDiags();
       },
       "7", "t not found", "t 7 was created"},
      {"named",
       [](const Context&, ResourceData& d, const Meta&) {
         d.SetId("7");
         d.SetId("");
         return NoDiags();
       },
       "7", "Thing not found", "Thing 7 was created, but reading it back found nothing", "Thing"},
      // The object is kept, so a warning that it was not found (and left the state) goes; others stay.
      {"warnings",
       [](const Context&, ResourceData& d, const Meta&) {
         d.SetId("7");
         d.SetId("");
         Diagnostics w;
         // This summary equals that of the error the toolkit adds. The expected text has "Thing
         // not found" once, at the end, so the warning is dropped and the remaining entry is the
         // error; "Slow answer" stays ahead of it.
         w.AddWarning("Thing not found", "removed from the state");
         w.AddWarning("Slow answer");
         return w;
       },
       "7", "Slow answer | Thing not found", "Thing 7 was created", "Thing"},
      {"never an ID", [](const Context&, ResourceData&, const Meta&) { return NoDiags(); }, "",
       "t not found", "gave the object no ID"},
      {"an error says why",
       [](const Context&, ResourceData& d, const Meta&) {
         // The IDs run as in the first row, but the callback reports an error itself. No second
         // error is added, and the cleared ID counts, so the answer is a null object.
         d.SetId("7");
         d.SetId("");
         return DiagFromErr(Error::New("refused"));
       },
       "", "refused", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Resource r = Thing();
    r.name = c.type_name;
    auto resp = CreateWith(r, R"({"name":"a"})", c.create);
    EXPECT_EQ(testutil::Summaries(resp.diagnostics), c.errors);
    ASSERT_TRUE(resp.diagnostics.HasError());
    // The added error follows the callback's own diagnostics, so it is the last one. In the row
    // where the callback fails by itself the expected detail is empty, which matches any text.
    EXPECT_THAT(resp.diagnostics.back().detail, ::testing::HasSubstr(c.detail));
    if (*c.id == '\0') {
      EXPECT_TRUE(resp.new_state.IsNull());
    } else {
      ASSERT_FALSE(resp.new_state.IsNull());
      EXPECT_EQ(resp.new_state.GetAttr("id").AsString(), c.id);
      // The other planned values are kept along with the ID, so the state describes the object and
      // is not just a bare ID.
      EXPECT_EQ(resp.new_state.GetAttr("name").AsString(), "a");
    }
  }
}

struct UpdateRun {
  server::ApplyResourceChangeResponse resp;
};

UpdateRun UpdateWith(CrudFunc update) {
  Resource r = Thing();
  r.update = std::move(update);
  OneResource t(r);
  // Name is the only configured difference between prior and new, from "a" to "b". Count and the
  // empty rule list are the same on both sides, and status is computed, so it is in the state but
  // not in the configuration. The tests using this helper rely on that.
  value::Value prior = t.J(R"({"id":"1","name":"a","count":1,"status":"s","rule":[]})");
  value::Value cfg = t.J(R"({"name":"b","count":1,"rule":[]})");
  auto plan = t.Plan(prior, cfg);
  return {t.Apply(prior, plan.planned_state, cfg)};
}

TEST(CrudTest, UpdateChangeQueries) {
  std::vector<bool> got;
  UpdateWith([&](const Context&, ResourceData& d, const Meta&) {
    // With only name changed, HasChanges is true if any listed key changed, and HasChangesExcept
    // if any key outside the list did. Leaving out "name" leaves nothing changed, so it is false;
    // leaving out "count" still leaves name, so it is true.
    got = {d.HasChange("name"), d.HasChange("count"), d.HasChanges({"count", "name"}),
           d.HasChangesExcept({"name"}), d.HasChangesExcept({"count"})};
    auto [o, n] = d.GetChange("name");
    EXPECT_EQ(o, Val("a"));
    EXPECT_EQ(n, Val("b"));
    return NoDiags();
  });
  EXPECT_THAT(got, ElementsAre(true, false, true, false, true));
}

// An update has a prior ID to fall back on, so the cleared one is replaced by "1" both in the
// message and in the state. Answering a null object instead would make Terraform forget an object
// it has just updated.
TEST(CrudTest, UpdateEndingWithoutAnIdOrAnErrorFailsAndKeepsTheObject) {
  auto run = UpdateWith([](const Context&, ResourceData& d, const Meta&) {
    d.SetId("");
    return NoDiags();
  });
  EXPECT_EQ(testutil::Summaries(run.resp.diagnostics), "t not found");
  ASSERT_TRUE(run.resp.diagnostics.HasError());
  EXPECT_THAT(run.resp.diagnostics[0].detail, ::testing::HasSubstr("t 1 was updated"));
  ASSERT_FALSE(run.resp.new_state.IsNull());
  EXPECT_EQ(run.resp.new_state.GetAttr("id").AsString(), "1");
}

// The update sees the stored form where the configured text normalises to it, and the configured
// text where it does not. Stored "ctr_1" with configured "1" is no change and reads "ctr_1";
// configured "2" is a change and reads "2", not "ctr_2".
TEST(CrudTest, StateFuncAttributeReadsAsStoredUnlessItChanges) {
  // Stored "ctr_1"; the user writes "1" (same after normalising) or "2" (a real change).
  struct Case {
    const char* contract;
    bool changed;
    const char* get;
  } cases[] = {{"1", false, "ctr_1"}, {"ctr_1", false, "ctr_1"}, {"2", true, "2"}};
  for (const auto& c : cases) {
    Resource r = Thing();
    // Starting from the opposite of the expected answer makes the row fail if the update does not
    // run.
    bool changed = !c.changed;
    std::string got;
    r.update = [&](const Context&, ResourceData& d, const Meta&) {
      changed = d.HasChange("contract");
      got = d.Get("contract").String();
      return NoDiags();
    };
    OneResource t(r);
    value::Value prior = t.J(R"({"id":"1","name":"a","contract":"ctr_1","rule":[]})");
    // The name changes in every row, from "a" to "b". Without that the rows where contract is
    // unchanged would have nothing to update, and the callback could not report its view.
    value::Value cfg = t.J(std::string(R"({"name":"b","rule":[],"contract":")") + c.contract + "\"}");
    auto plan = t.Plan(prior, cfg);
    t.Apply(prior, plan.planned_state, cfg);
    EXPECT_EQ(changed, c.changed) << c.contract;
    EXPECT_EQ(got, c.get) << c.contract;
  }
}

TEST(CrudTest, SetChangeOutsideTheHashIsAChange) {
  struct Case {
    const char* host;
    bool changed;
  } cases[] = {
      {R"([{"from":"a","to":"b","kind":"x"}])", false},
      {R"([{"from":"a","to":"b","kind":"y"}])", true},  // same element identity, other contents
      {R"([{"from":"a","to":"c","kind":"x"}])", true},
  };
  for (const auto& c : cases) {
    // The hash takes in "from" and "to" but not "kind", so the first two rows have elements with
    // the same identity, "a.b". HasChange has to look at their contents as well: kind "y" against
    // the stored "x" is a change. In the third row the identity itself differs, "a.c".
    Resource r;
    r.schema = {{"name", String().Optional()},
                {"host", SetOf(Block({{"from", String().Required()}, {"to", String().Required()}, {"kind", String().Optional()}}))
                             .Optional()
                             .Hash([](const Val& v) { return HashString(v["from"].String() + "." + v["to"].String()); })}};
    bool changed = !c.changed;
    r.update = [&](const Context&, ResourceData& d, const Meta&) {
      changed = d.HasChange("host");
      return NoDiags();
    };
    OneResource t(r);
    value::Value prior = t.J(R"({"id":"1","name":"a","host":[{"from":"a","to":"b","kind":"x"}]})");
    // The new name gives the plan a difference even where the hosts are equal, so the update runs
    // in every row.
    value::Value cfg = t.J(std::string(R"({"name":"b","host":)") + c.host + "}");
    t.Apply(prior, t.Plan(prior, cfg).planned_state, cfg);
    EXPECT_EQ(changed, c.changed) << c.host;
  }
}

TEST(CrudTest, FailedUpdateCommitsPlanUnlessPartial) {
  // A failed update still stores the planned values by default, so the state holds name "b"
  // although the callback reported an error.
  auto committed = UpdateWith([](const Context&, ResourceData&, const Meta&) { return DiagFromErr(Error::New("x")); });
  EXPECT_EQ(committed.resp.new_state.GetAttr("name").AsString(), "b");
  auto partial = UpdateWith([](const Context&, ResourceData& d, const Meta&) {
    // Partial mode makes a failed update keep the prior state. That takes in values written
    // through Set as well: status stays "s" and does not become "half".
    d.Partial(true);
    EXPECT_TRUE(d.Set("status", Val("half")).ok());
    return DiagFromErr(Error::New("x"));
  });
  EXPECT_EQ(partial.resp.new_state.GetAttr("name").AsString(), "a");
  EXPECT_EQ(partial.resp.new_state.GetAttr("status").AsString(), "s");
}

TEST(CrudTest, RestoringOldValuesThroughSetKeepsThemOutOfState) {
  auto resp = UpdateWith([](const Context&, ResourceData& d, const Meta&) {
    // The old value, "a", is written over the planned "b" before the error is returned. The failed
    // update then stores "a", so the next plan shows the same difference again. This takes back a
    // single attribute, where Partial holds back all of them.
    auto [o, n] = d.GetChange("name");
    EXPECT_TRUE(d.Set("name", o).ok());
    return DiagFromErr(Error::New("name cannot change"));
  });
  EXPECT_EQ(resp.resp.new_state.GetAttr("name").AsString(), "a");
}

TEST(CrudTest, RefreshHasNoRawConfigAndEmptyIdMeansGone) {
  Resource r = Thing();
  bool raw_null = false;
  r.read = [&](const Context&, ResourceData& d, const Meta&) {
    // A refresh request carries a state and no configuration, so a read cannot use the raw
    // configuration to tell a zero from a value left out.
    raw_null = d.GetRawConfig().IsNull();
    // Clearing the ID is how a read reports that the object no longer exists. The answer is then a
    // null state, and Terraform plans to create the object again.
    if (d.Get("name").String() == "gone") d.SetId("");
    return NoDiags();
  };
  OneResource t(r);
  auto kept = t.Read(t.J(R"({"id":"1","name":"a","rule":[]})"));
  EXPECT_TRUE(raw_null);
  // The callback writes nothing, so each stored value comes back as it was, including the nulls
  // for attributes the state did not hold.
  EXPECT_EQ(kept.new_state, t.J(R"({"id":"1","name":"a","rule":[]})"));
  EXPECT_TRUE(t.Read(t.J(R"({"id":"1","name":"gone"})")).new_state.IsNull());
}

TEST(CrudTest, ReadKeepsNullForEmptyCollections) {
  Resource r = Thing();
  r.read = [](const Context&, ResourceData& d, const Meta&) {
    // The stored list is null because the JSON leaves it out. Answering the empty list as read
    // would show a change where nothing changed, so the null stays.
    EXPECT_TRUE(d.Set("list", Val(std::vector<Val>{})).ok());
    return NoDiags();
  };
  OneResource t(r);
  EXPECT_TRUE(t.Read(t.J(R"({"id":"1","rule":[]})")).new_state.GetAttr("list").IsNull());
}

// A tree the provider fills: each group holds computed collections a read may leave out.
Resource GroupTree() {
  // The leaf repeats a collection one level further down, so the tests cover a set inside a set
  // element. Both sets hash the whole value, which means that any field, an empty collection
  // included, is part of an element's identity.
  const SchemaMap leaf = {{"name", String().Computed()}, {"labels", ListOf(String()).Computed()}};
  Resource r;
  r.schema = {
      {"groups", SetOf(Block({{"name", String().Computed()},
                              {"labels", ListOf(String()).Computed()},
                              {"tags", MapOf(String()).Computed()},
                              {"sub_groups", SetOf(Block(leaf)).Computed().Hash(HashWholeValue)}}))
                     .Computed()
                     .Hash(HashWholeValue)},
      {"top", ListOf(String()).Computed()},
      {"rule",
       ListOf(Block({{"ports", ListOf(Int()).Optional()}, {"ids", ListOf(String()).Computed()}})).Optional()},
  };
  // The read fills in only the names and the sub-group. Labels and tags of the root, labels of the
  // leaf and the top-level list are all left unset on purpose; the tests check what each becomes.
  r.read = [](const Context&, ResourceData& d, const Meta&) {
    d.SetId("1");
    std::map<std::string, Val> leaf{{"name", Val("leaf")}};
    std::map<std::string, Val> root{{"name", Val("root")}, {"sub_groups", Val(std::vector<Val>{Val(leaf)})}};
    EXPECT_TRUE(d.Set("groups", Val(std::vector<Val>{Val(root)})).ok());
    return NoDiags();
  };
  return r;
}

TEST(CrudTest, AComputedCollectionInsideAnElementIsEmptyWhereTheReadLeavesItUnset) {
  const Resource r = GroupTree();
  // Three cases stand side by side here. Computed collections inside an element, such as labels,
  // tags and ids, are empty; "top" is computed but not inside an element, so it is null; "ports"
  // sits inside one but is optional, so null there means the configuration left it out.
  const char* read = R"({"id":"1","groups":[{"name":"root","labels":[],"tags":{},
      "sub_groups":[{"name":"leaf","labels":[]}]}],"top":null,"rule":[{"ports":null,"ids":[]}]})";
  auto p = std::make_shared<Provider>(Provider::Definition{.data_sources = {{"d", r}}});
  server::ReadDataSourceRequest req;
  req.type_name = "d";
  // One empty rule element is needed so that "ports" and "ids" exist at all; with no element there
  // would be nothing to compare.
  req.config = testutil::J(r, R"({"rule":[{}]})");
  auto data = p->ReadDataSource(Context::Background(), req);
  ASSERT_FALSE(data.diagnostics.HasError()) << testutil::Summaries(data.diagnostics);
  // A top-level attribute stays null, and so does a collection the configuration may set.
  EXPECT_EQ(data.state, testutil::J(r, read));

  // A state stored with nulls there plans no change once upgraded, and its refresh agrees.
  OneResource t(r);
  server::UpgradeResourceStateRequest up;
  up.type_name = "t";
  up.raw_state.json = R"({"id":"1","groups":[{"name":"root","labels":null,"tags":null,
      "sub_groups":[{"name":"leaf","labels":null}]}],"top":null,"rule":[{"ports":null,"ids":null}]})";
  auto upgraded = t.provider->UpgradeResourceState(t.ctx, up);
  ASSERT_FALSE(upgraded.diagnostics.HasError()) << testutil::Summaries(upgraded.diagnostics);
  EXPECT_EQ(upgraded.upgraded_state, t.J(read));
  // Upgrade and refresh have to settle on the same form. If one answered null and the other empty,
  // each refresh would report a difference that nobody made.
  EXPECT_EQ(t.Read(upgraded.upgraded_state).new_state, t.J(read));
  const value::Value config = t.J(R"({"rule":[{}]})");
  // The plan gets only the configured part, so the groups and ids come from the prior state. An
  // equal result means that nothing is planned, even though the state was first stored with nulls.
  EXPECT_EQ(t.Plan(upgraded.upgraded_state, config).planned_state, upgraded.upgraded_state);
}

TEST(CrudTest, DiffSuppressOnRefreshKeepsStoredValue) {
  Resource r;
  r.schema = {{"digest", String()
                             .Optional()
                             .DiffSuppress([](std::string_view, std::string_view o, std::string_view n,
                                              const ResourceData&) {
                               std::string a(o), b(n);
                               for (auto& c : a) c = static_cast<char>(std::tolower(c));
                               for (auto& c : b) c = static_cast<char>(std::tolower(c));
                               return a == b;
                             })
                             .DiffSuppressOnRefresh()},
              {"other", String().Optional()}};
  r.read = [](const Context&, ResourceData& d, const Meta&) {
    EXPECT_TRUE(d.Set("digest", Val("ABCD")).ok());
    EXPECT_TRUE(d.Set("other", Val("NEW")).ok());
    return NoDiags();
  };
  OneResource t(r);
  // The read answers "ABCD" for a stored "abcd". The digest's rule finds them equal and it asks to
  // be applied on refresh, so the stored text stays. The other attribute has no rule and takes the
  // new value.
  auto resp = t.Read(t.J(R"({"id":"1","digest":"abcd","other":"old"})"));
  EXPECT_EQ(resp.new_state, t.J(R"({"id":"1","digest":"abcd","other":"NEW"})"));
}

TEST(CrudTest, DiffSuppressOnRefreshInsideBlocks) {
  auto same_case_folded = [](std::string_view, std::string_view o, std::string_view n, const ResourceData&) {
    // The loop uses one index for both texts, so equal length has to be settled first.
    if (o.size() != n.size()) return false;
    for (size_t i = 0; i < o.size(); ++i) {
      // The cast matters because tolower is undefined for negative values, and a plain char above
      // 127 can be negative.
      if (std::tolower(static_cast<unsigned char>(o[i])) != std::tolower(static_cast<unsigned char>(n[i]))) return false;
    }
    return true;
  };
  Resource r;
  r.schema = {{"rec", ListOf(Block({{"digest", String().Optional().DiffSuppress(same_case_folded).DiffSuppressOnRefresh()},
                                    {"note", String().Optional().DiffSuppress(same_case_folded)}}))
                          .Optional()}};
  r.read = [](const Context&, ResourceData& d, const Meta&) {
    // The first element differs from the stored one only in case, the second has a different
    // digest. Both fields fold case, but only "digest" is marked for refresh, so "NOTE" goes into
    // the state although its own rule would call it equal.
    EXPECT_TRUE(d.Set("rec", Val(std::vector<Val>{
                                 Val(std::map<std::string, Val>{{"digest", Val("ABCD")}, {"note", Val("NOTE")}}),
                                 Val(std::map<std::string, Val>{{"digest", Val("other")}, {"note", Val("n")}})}))
                    .ok());
    return NoDiags();
  };
  OneResource t(r);
  auto resp = t.Read(t.J(R"({"id":"1","rec":[{"digest":"abcd","note":"note"},{"digest":"beef","note":"n"}]})"));
  // Only the field that asks for it keeps its stored form, and only where the rule says equal.
  EXPECT_EQ(resp.new_state,
            t.J(R"({"id":"1","rec":[{"digest":"abcd","note":"NOTE"},{"digest":"other","note":"n"}]})"));
}

TEST(CrudTest, DeleteErrorKeepsPriorState) {
  Resource r = Thing();
  r.delete_ = [](const Context&, ResourceData& d, const Meta&) {
    // The callback fails or succeeds by ID, so one resource covers both outcomes.
    return d.Id() == "bad" ? DiagFromErr(Error::New("cannot delete")) : NoDiags();
  };
  OneResource t(r);
  value::Value ok_prior = t.J(R"({"id":"1","rule":[]})");
  // A null planned state makes the apply a delete. On success the answer is null and Terraform
  // drops the object; on an error the prior state comes back whole, so the object is still tracked
  // and the delete can be tried again.
  EXPECT_TRUE(t.Apply(ok_prior, t.Null(), t.Null()).new_state.IsNull());
  value::Value bad = t.J(R"({"id":"bad","rule":[]})");
  auto resp = t.Apply(bad, t.Null(), t.Null());
  EXPECT_EQ(resp.new_state, bad);
  EXPECT_EQ(testutil::Summaries(resp.diagnostics), "cannot delete");
}

// ---- timeouts ----

struct Deadlines {
  std::map<std::string, Duration> seen;  // op -> remaining budget
};

TEST(CrudTest, OperationDeadlinesComeFromTimeouts) {
  // With a fake clock no time passes between setting the deadline and reading it, so the remaining
  // budget can be compared exactly.
  auto clock = std::make_shared<FakeClock>();
  Deadlines dl;
  auto record = [&](const char* op) {
    // The operation name is captured by value, because the returned callback outlives the call
    // that made it. The map is captured by reference and has to outlive the resource's use.
    return [&dl, op](const Context& ctx, ResourceData& d, const Meta&) {
      if (auto deadline = ctx.Deadline()) dl.seen[op] = *deadline - ctx.Now();
      // Only the create comes without an ID; read and delete keep the one they are given.
      if (d.Id().empty()) d.SetId("1");
      return NoDiags();
    };
  };
  Resource r;
  r.schema = {{"name", String().Optional()}};
  // Each operation gets its budget another way: create from this declaration, 90 minutes; read
  // from the toolkit's default, as none is declared; delete from the user's "2m", which goes
  // before the 5 minutes declared here.
  r.timeouts = ResourceTimeout{.create = std::chrono::minutes(90), .delete_ = std::chrono::minutes(5)};
  r.create = record("create");
  r.read = record("read");
  r.delete_ = record("delete");
  OneResource t(r);
  t.ctx = Context::WithClock(clock);
  value::Value cfg = t.J(R"({"timeouts":{"delete":"2m"}})");
  auto plan = t.Plan(t.Null(), cfg);
  ASSERT_FALSE(plan.diagnostics.HasError()) << testutil::Summaries(plan.diagnostics);
  EXPECT_EQ(plan.planned_state.GetAttr("timeouts").GetAttr("delete").AsString(), "2m");
  auto created = t.Apply(t.Null(), plan.planned_state, cfg);
  t.Read(created.new_state);
  // Planned state and configuration are both null in a delete, so the "2m" can only come from the
  // prior state. This is why the timeouts have to be stored with the object and why the plan is
  // checked for them above.
  t.Apply(created.new_state, t.Null(), t.Null());
  EXPECT_EQ(dl.seen["create"], std::chrono::minutes(90));
  EXPECT_EQ(dl.seen["read"], kDefaultTimeout);
  EXPECT_EQ(dl.seen["delete"], std::chrono::minutes(2));

  // A duration needs a unit. The mistake is reported when the configuration is validated, before
  // any operation would use the value.
  auto bad = t.Validate(t.J(R"({"timeouts":{"delete":"30"}})"));
  EXPECT_EQ(testutil::Summaries(bad), "time: missing unit in duration \"30\"");
}

TEST(CrudTest, ExplicitTimeoutsListFeedsTheDeadline) {
  auto clock = std::make_shared<FakeClock>();
  Duration seen{};
  Resource r;
  // Here the resource declares "timeouts" itself, as a list of blocks, in place of the object used
  // in the test before. The toolkit has to find the durations in this shape too.
  r.schema = {{"timeouts", ListOf(Block({{"default", String().Optional()}})).Optional().MaxItems(1)}};
  r.create = [&](const Context& ctx, ResourceData& d, const Meta&) {
    seen = *ctx.Deadline() - ctx.Now();
    d.SetId("1");
    // The single "default" entry covers operations that have no entry of their own. It sets the
    // deadline of the running create and is also the answer for delete, which is not running.
    EXPECT_EQ(d.Timeout("delete"), std::chrono::minutes(45));
    return NoDiags();
  };
  OneResource t(r);
  t.ctx = Context::WithClock(clock);
  value::Value cfg = t.J(R"({"timeouts":[{"default":"45m"}]})");
  t.Apply(t.Null(), t.Plan(t.Null(), cfg).planned_state, cfg);
  EXPECT_EQ(seen, std::chrono::minutes(45));
}

TEST(CrudTest, DeclaredDefaultTimeoutCoversEveryOperation) {
  Resource r;
  r.schema = {{"name", String().Optional()}};
  r.timeouts = ResourceTimeout{.default_ = std::chrono::minutes(180)};
  OneResource t(r);
  // ForState builds the resource data straight from a state, without a request. Timeout can then
  // be asked for each operation by name, with no callback or deadline involved.
  ResourceData d = ResourceData::ForState(std::make_shared<const Resource>(r), t.J(R"({"id":"1"})"));
  for (const char* op : {"create", "read", "update", "delete"}) EXPECT_EQ(d.Timeout(op), std::chrono::minutes(180)) << op;

  Resource bare;
  bare.schema = r.schema;
  // The same schema without declared timeouts falls back to the toolkit's default, which shows
  // that the 180 minutes above came from the declaration.
  ResourceData b = ResourceData::ForState(std::make_shared<const Resource>(bare), t.J(R"({"id":"1"})"));
  for (const char* op : {"create", "read", "update", "delete"}) EXPECT_EQ(b.Timeout(op), kDefaultTimeout) << op;
}

// ---- import ----

TEST(CrudTest, ImportPassThroughAndStateContext) {
  Resource r = Thing();
  // The passthrough importer takes the given ID as the object's ID and sets nothing else, so the
  // name is null until a read fills it in.
  r.importer = PassthroughImporter();
  OneResource pass(r);
  server::ImportResourceStateRequest req;
  req.type_name = "t";
  req.id = "grp_1";
  auto resp = pass.provider->ImportResourceState(pass.ctx, req);
  ASSERT_EQ(resp.imported_resources.size(), 1u);
  EXPECT_EQ(resp.imported_resources[0].type_name, "t");
  EXPECT_EQ(resp.imported_resources[0].state.GetAttr("id").AsString(), "grp_1");
  EXPECT_TRUE(resp.imported_resources[0].state.GetAttr("name").IsNull());

  r.importer = Importer{[](const Context&, ResourceData& d, const Meta&) -> Status {
    auto pos = d.Id().find(':');
    // Without this check, npos + 1 would wrap to 0 and an ID like "web" would be taken whole as
    // both the name and the count.
    if (pos == std::string::npos) return Error::New("id must be name:count");
    // "web:3" splits at position 3 into "web" and "3". The count is passed on as text, since Set
    // converts numeric text, and a part that cannot be converted ends the import with that error.
    TIVRAK_RETURN_IF_ERROR(d.Set("name", Val(d.Id().substr(0, pos))));
    TIVRAK_RETURN_IF_ERROR(d.Set("count", Val(d.Id().substr(pos + 1))));
    return Ok();
  }};
  OneResource custom(r);
  req.id = "web:3";
  resp = custom.provider->ImportResourceState(custom.ctx, req);
  ASSERT_EQ(resp.imported_resources.size(), 1u);
  EXPECT_EQ(resp.imported_resources[0].state.GetAttr("name").AsString(), "web");
  EXPECT_EQ(resp.imported_resources[0].state.GetAttr("count").AsNumber().ToInt64(), 3);
  req.id = "web";
  EXPECT_EQ(testutil::Summaries(custom.provider->ImportResourceState(custom.ctx, req).diagnostics),
            "id must be name:count");

  // A resource without an importer cannot be imported at all, whatever the ID looks like; the
  // answer is an error and not an empty list.
  OneResource none(Thing());
  EXPECT_TRUE(none.provider->ImportResourceState(none.ctx, req).diagnostics.HasError());
}

// The read after an import stores what it reads where a create would, whose plan leaves a computed
// attribute unknown: an empty collection stays empty there. An optional one, which a create plans
// null, stays null; a zero value stays as read, so a configured one plans nothing after the import.
TEST(CrudTest, TheReadAfterAnImportStoresWhatACreateStores) {
  Resource r;
  // One attribute for each case: a computed set, an optional set and an optional text. The read
  // writes the empty or zero value for all three, so the differences in the answer come from the
  // schema alone.
  r.schema = {{"below", SetOf(Int()).Computed()},
              {"tags", SetOf(String()).Optional()},
              {"note", String().Optional()}};
  r.importer = PassthroughImporter();
  r.read = [](const Context&, ResourceData& d, const Meta&) {
    EXPECT_TRUE(d.Set("below", Val(std::vector<Val>{})).ok());
    EXPECT_TRUE(d.Set("tags", Val(std::vector<Val>{})).ok());
    EXPECT_TRUE(d.Set("note", Val("")).ok());
    return NoDiags();
  };
  OneResource t(r);
  server::ImportResourceStateRequest req;
  req.type_name = "t";
  req.id = "1";
  auto imported = t.provider->ImportResourceState(t.ctx, req);
  ASSERT_EQ(imported.imported_resources.size(), 1u);
  server::ReadResourceRequest read_req;
  read_req.type_name = "t";
  // Terraform hands the state and the private data of an import to the read that follows. The
  // request is built by hand to pass on both.
  read_req.current_state = imported.imported_resources[0].state;
  read_req.private_ = imported.imported_resources[0].private_;
  auto read = t.provider->ReadResource(t.ctx, read_req);
  ASSERT_FALSE(read.diagnostics.HasError()) << testutil::Summaries(read.diagnostics);
  const value::Value below = read.new_state.GetAttr("below");
  EXPECT_TRUE(!below.IsNull() && below.Length() == 0) << below.DebugString();
  EXPECT_TRUE(read.new_state.GetAttr("tags").IsNull());
  EXPECT_EQ(read.new_state.GetAttr("note").AsString(), "");

  // A later refresh keeps what is stored.
  auto again = t.Read(read.new_state);
  // This read writes the same three values against a state that already holds them. The empty set,
  // the null set and the empty text each stay as stored, so a refresh right after an import shows
  // no difference.
  ASSERT_FALSE(again.diagnostics.HasError());
  EXPECT_EQ(again.new_state, read.new_state);
}

// ---- state upgrade ----

TEST(CrudTest, UpgradersRunInOrderFromTheStoredVersion) {
  Resource r;
  r.schema_version = 2;
  r.schema = {{"contract", String().Optional()}, {"auto_pin", Bool().Optional()}};
  std::vector<int> ran;
  // Each number is the version an upgrader starts from, so 0 leads to 1 and 1 to 2, the schema's
  // version. They are listed in reverse to show that the order of running follows the versions and
  // not the list.
  r.state_upgraders = {
      {1, [&](const Context&, nlohmann::json raw, const Meta&) -> Result<nlohmann::json> {
         ran.push_back(1);
         if (!raw.contains("auto_pin")) raw["auto_pin"] = true;
         return raw;
       }},
      {0, [&](const Context&, nlohmann::json raw, const Meta&) -> Result<nlohmann::json> {
         ran.push_back(0);
         // Contract "5" becomes "ctr_5" and the old "legacy" key goes. The next step then gets
         // this result, finds no "auto_pin" and adds it as true.
         raw["contract"] = "ctr_" + raw["contract"].get<std::string>();
         raw.erase("legacy");
         return raw;
       }},
  };
  OneResource t(r);
  server::UpgradeResourceStateRequest req;
  req.type_name = "t";
  req.version = 0;
  req.raw_state.json = R"({"id":"1","contract":"5","legacy":"x"})";
  auto resp = t.provider->UpgradeResourceState(t.ctx, req);
  ASSERT_FALSE(resp.diagnostics.HasError()) << testutil::Summaries(resp.diagnostics);
  EXPECT_THAT(ran, ElementsAre(0, 1));
  EXPECT_EQ(resp.upgraded_state, t.J(R"({"id":"1","contract":"ctr_5","auto_pin":true})"));

  // Current-version state: nothing runs, attributes the schema dropped are removed.
  ran.clear();
  // The stored version equals the schema's, so the JSON is only fitted to the current type. The
  // unknown "removed" key is dropped, and auto_pin keeps its false because no upgrader touches it.
  req.version = 2;
  req.raw_state.json = R"({"id":"1","contract":"ctr_5","auto_pin":false,"removed":"x"})";
  resp = t.provider->UpgradeResourceState(t.ctx, req);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(resp.upgraded_state, t.J(R"({"id":"1","contract":"ctr_5","auto_pin":false})"));

  // The JSON is cleared so that the flat map is the only form of state in the request. That older
  // layout is not converted; the answer is an error.
  req.raw_state.json.clear();
  req.raw_state.flatmap = {{"id", "1"}};
  EXPECT_TRUE(t.provider->UpgradeResourceState(t.ctx, req).diagnostics.HasError());
}

// ---- data sources and provider ----

TEST(CrudTest, ProviderConfigureTellsExplicitFalseAndZeroFromLeftOut) {
  SchemaMap block = {{"cache_enabled", Bool().Optional()}, {"retries", Int().Optional()}};
  struct Seen {
    bool cache_get = true, cache_raw_null = false, retries_raw_null = false;
  } seen;
  auto p = std::make_shared<Provider>(Provider::Definition{
      .schema = block,
      .resources = {},
      .data_sources = {},
      .configure = [&](const Context&, ResourceData& d) -> std::pair<Meta, Diagnostics> {
        seen.cache_get = d.Get("cache_enabled").Bool();
        seen.cache_raw_null = d.GetRawConfig().GetAttr("cache_enabled").IsNull();
        seen.retries_raw_null = d.GetRawConfig().GetAttr("retries").IsNull();
        return {Meta(), {}};
      }});
  // The configuration is decoded with the type derived from the provider's own schema, which turns
  // keys missing from the JSON into nulls. The raw checks in this test depend on that.
  const value::Type type = value::ImpliedType(CoreSchema(block).block);
  server::ConfigureProviderRequest req;
  req.config = value::DecodeJSON(R"({"cache_enabled":false,"retries":0})", type).value();
  ASSERT_FALSE(p->ConfigureProvider(Context::Background(), req).diagnostics.HasError());
  EXPECT_FALSE(seen.cache_get);
  EXPECT_FALSE(seen.cache_raw_null);
  EXPECT_FALSE(seen.retries_raw_null);

  // The provider is configured a second time, and the callback overwrites all three recorded
  // values. The plain reading is the same in both runs, so only the raw configuration shows the
  // difference.
  req.config = value::DecodeJSON(R"({})", type).value();
  ASSERT_FALSE(p->ConfigureProvider(Context::Background(), req).diagnostics.HasError());
  EXPECT_FALSE(seen.cache_get);  // the plain reading is false either way
  EXPECT_TRUE(seen.cache_raw_null);
  EXPECT_TRUE(seen.retries_raw_null);
}

TEST(CrudTest, DataSourceReadsMustSetAnId) {
  Resource ds;
  ds.schema = {{"filter", String().Optional().Default("all")}, {"items", ListOf(String()).Computed()}};
  Duration budget{};
  ds.read = [&](const Context& ctx, ResourceData& d, const Meta& meta) {
    // The data source declares no timeouts, so it gets the toolkit's default. The context runs on
    // a fake clock, which makes the budget exact.
    budget = *ctx.Deadline() - ctx.Now();
    // This returns with neither an ID nor an error. A managed resource's read would count as
    // finding nothing, but a data source has to produce an object, so the answer must be an error.
    if (d.Get("filter").String() == "none") return NoDiags();
    // Meta is what the provider's configure returned, a std::string here; any_cast throws if the
    // type asked for is not exactly the one stored. Prefix "p-" and the filter's default "all"
    // give the ID "p-all".
    d.SetId(std::any_cast<std::string>(meta) + d.Get("filter").String());
    EXPECT_TRUE(d.Set("items", Val(std::vector<std::string>{"a", "b"})).ok());
    return NoDiags();
  };
  auto p = std::make_shared<Provider>(Provider::Definition{
      .schema = {{"prefix", String().Optional()}},
      .resources = {},
      .data_sources = {{"d", ds}},
      .configure = [](const Context&, ResourceData& d) -> std::pair<Meta, Diagnostics> {
        return {Meta(d.Get("prefix").String()), {}};
      }});
  auto clock = std::make_shared<FakeClock>();
  Context ctx = Context::WithClock(clock);
  server::ConfigureProviderRequest creq;
  creq.terraform_version = "1.15.9";
  creq.config = value::DecodeJSON(R"({"prefix":"p-"})", value::ImpliedType(CoreSchema(SchemaMap{{"prefix", String().Optional()}}).block)).value();
  // The provider has to be configured before the data source is read, because the read takes its
  // prefix from the result.
  EXPECT_FALSE(p->ConfigureProvider(ctx, creq).diagnostics.HasError());
  EXPECT_EQ(p->TerraformVersion(), "1.15.9");

  server::ReadDataSourceRequest req;
  req.type_name = "d";
  req.config = testutil::J(ds, R"({})");
  auto resp = p->ReadDataSource(ctx, req);
  ASSERT_FALSE(resp.diagnostics.HasError()) << testutil::Summaries(resp.diagnostics);
  EXPECT_EQ(resp.state, testutil::J(ds, R"({"id":"p-all","filter":"all","items":["a","b"]})"));
  EXPECT_EQ(budget, kDefaultTimeout);

  req.config = testutil::J(ds, R"({"filter":"none"})");
  EXPECT_TRUE(p->ReadDataSource(ctx, req).diagnostics.HasError());
}

// The same block schema is used twice in one type and once in another. The cases run in the order
// a, b, a, so anything kept for the shared block by one type would show up in the next answer of
// the other.
TEST(CrudTest, TypesSharingABlockEachAnswerTheirOwnState) {
  // One nested block used by several attributes of several types, as the rule-format tables are.
  const Schema block = ListOf(Block({{"n", Int().Optional()}, {"s", String().Optional()}})).Optional();
  Resource a;
  a.schema = {{"x", block}, {"y", block}};
  a.read = [](const Context&, ResourceData& d, const Meta&) {
    d.SetId("a");
    return NoDiags();
  };
  Resource b;
  b.schema = {{"x", block}, {"z", String().Computed()}};
  b.read = [](const Context&, ResourceData& d, const Meta&) {
    d.SetId("b");
    // Reading "x.0.s" as "t" and writing "t!" ties the answer to this type's own data and to an
    // attribute the other type does not have.
    EXPECT_TRUE(d.Set("z", Val(d.Get("x.0.s").String() + "!")).ok());
    return NoDiags();
  };
  auto p = std::make_shared<Provider>(Provider::Definition{.data_sources = {{"a", a}, {"b", b}}});
  struct Case {
    const char* type;
    // A reference is enough, since both resources live until the end of the test. The same
    // resource gives the type for decoding both the configuration and the expected state.
    const Resource& res;
    const char* config;
    const char* state;
  };
  const Case cases[] = {
      {"a", a, R"({"x":[{"n":1}],"y":[]})", R"({"id":"a","x":[{"n":1,"s":null}],"y":[]})"},
      {"b", b, R"({"x":[{"s":"t"},{"n":2}]})",
       R"({"id":"b","x":[{"n":null,"s":"t"},{"n":2,"s":null}],"z":"t!"})"},
      {"a", a, R"({"x":[],"y":[{"s":"u"}]})", R"({"id":"a","x":[],"y":[{"n":null,"s":"u"}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    server::ReadDataSourceRequest req;
    req.type_name = c.type;
    req.config = testutil::J(c.res, c.config);
    auto resp = p->ReadDataSource(Context::Background(), req);
    ASSERT_FALSE(resp.diagnostics.HasError()) << testutil::Summaries(resp.diagnostics);
    EXPECT_EQ(resp.state, testutil::J(c.res, c.state));
    // The type is compared on its own as well, so an answer built with the other type's attributes
    // is reported as such.
    EXPECT_EQ(resp.state.type(), testutil::TypeOf(c.res));
  }
}

}  // namespace
}  // namespace tivrak::tfplugin::sdk
