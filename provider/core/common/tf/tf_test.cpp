/*
 * Exercises the attribute helpers of tf.h on values built by hand. The getter tests read through a
 * table-backed fetcher whose rows hold both the value and the found flag, so a row can state cases
 * such as a false that is reported as not found. The raw-configuration tests build typed values
 * and read them through RawConfig, alone or beside a fake state. The write tests use resource data
 * made from a small schema and a prior state, and their steps depend on order because each write
 * changes what later checks read.
 */
#include "provider/core/common/tf/tf.h"

#include <gtest/gtest.h>

#include <map>

#include "tfplugin/sdk/test_util.h"

namespace tivrak::provider::common::tf {

namespace sdk = tfplugin::sdk;
namespace {

namespace value = tfplugin::value;
using value::Type;
using value::Value;

// A fetcher answering from a table, as the toolkit's look-up would.
class FakeFetcher final : public ResourceDataFetcher {
 public:
  // Left implicit so that a test can pass a braced table straight to the constructor.
  FakeFetcher(std::map<std::string, std::pair<Val, bool>> m) : m_(std::move(m)) {}  // NOLINT
  // A key outside the table gives nil and not found. A listed key gives its row unchanged,
  // including a value paired with false, which is how the toolkit answers for a zero value.
  std::pair<Val, bool> GetOk(std::string_view key) const override {
    auto it = m_.find(std::string(key));
    if (it == m_.end()) return {Val(), false};
    return it->second;
  }

 private:
  std::map<std::string, std::pair<Val, bool>> m_;
};

// The elements must be strings, because the hash reads each one with String(). Sets built from the
// same texts list them in the same order whatever order they were given in, which later
// comparisons rely on.
sdk::Set StrSet(std::vector<Val> v) { return sdk::Set([](const Val& e) { return sdk::HashString(e.String()); }, v); }

// Covers the three failures of a getter: empty key, unset value and wrong kind. Each is checked
// both by sentinel and by exact text, since callers match the first and users see the second.
TEST(GettersTest, StringIntBoolConventions) {
  FakeFetcher d({
      {"name", {"abc", true}},
      {"empty", {"", false}},  // the toolkit counts "" as not set
      {"count", {Val(5), true}},
      {"flag_false", {false, false}},
      {"flag_true", {true, true}},
      {"raw_number", {Val::Int64(7), true}},
      {"ratio", {0.5, true}},
  });

  EXPECT_EQ(*GetStringValue("name", d), "abc");
  auto empty = GetStringValue("empty", d);
  ASSERT_FALSE(empty.ok());
  EXPECT_TRUE(Is(empty.error(), ErrNotFound()));
  EXPECT_TRUE(Is(empty.error(), ErrValueNotFound())) << "one sentinel under both names";
  EXPECT_EQ(empty.error().Message(), "value not found: empty");

  // The message ends in a colon and a blank because the key that would follow is itself empty.
  auto no_key = GetStringValue("", d);
  ASSERT_FALSE(no_key.ok());
  EXPECT_EQ(no_key.error().Message(), "provided key cannot be empty: ");
  EXPECT_TRUE(Is(no_key.error(), ErrEmptyKey()));

  auto wrong = GetIntValue("name", d);
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error().Message(), "value must be of the specified type: name, \"int\"");
  EXPECT_TRUE(Is(wrong.error(), ErrValueShouldBeType()));

  EXPECT_EQ(*GetIntValue("count", d), 5);
  EXPECT_EQ(*GetIntValueAsInt64("count", d), 5);
  // Val keeps two integer kinds apart. Val(5) is read by GetIntValue and refused by GetInt64Value;
  // Val::Int64(7) behaves the other way round.
  EXPECT_FALSE(GetIntValue("raw_number", d).ok()) << "a raw-config number is not the toolkit's integer";
  EXPECT_EQ(*GetInt64Value("raw_number", d), 7);
  EXPECT_EQ(GetInt64Value("count", d).error().Message(), "value must be of the specified type: count, \"int64\"");
  EXPECT_EQ(*GetFloat64Value("ratio", d), 0.5);
  // A toolkit float holds 64 bits: the 32-bit getter refuses it, and still reports unset values.
  EXPECT_EQ(GetFloat32Value("ratio", d).error().Message(), "value must be of the specified type: ratio, \"float32\"");
  EXPECT_TRUE(Is(GetFloat32Value("ratio", d).error(), ErrValueShouldBeType()));
  EXPECT_TRUE(Is(GetFloat32Value("nope", d).error(), ErrNotFound()));

  // The row is {false, false}, so the found flag alone cannot decide. The getter must look at the
  // value's kind: a bool is returned even when flagged as not found, while the nil given for
  // "nope" below is an error.
  auto f = GetBoolValue("flag_false", d);
  ASSERT_TRUE(f.ok()) << "false reads as false although the toolkit says not found";
  EXPECT_FALSE(*f);
  EXPECT_TRUE(*GetBoolValue("flag_true", d));
  auto missing = GetBoolValue("nope", d);
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(Is(missing.error(), ErrNotFound()));
  EXPECT_EQ(GetBoolValue("name", d).error().Message(), "value must be of the specified type: name, \"bool\"");
}

TEST(GettersTest, Collections) {
  FakeFetcher d({
      {"tags", {StrSet({"b", "a"}), true}},
      {"empty_set", {StrSet({}), true}},
      {"list", {Val(std::vector<Val>{"x", "y"}), true}},
      {"mixed", {Val(std::vector<Val>{"x", Val(1)}), true}},
      {"attrs", {Val(std::map<std::string, Val>{{"k", "v"}}), true}},
      {"name", {"abc", true}},
  });
  auto set = GetSetValue("tags", d);
  ASSERT_TRUE(set.ok());
  EXPECT_EQ(set->Len(), 2u);
  // The row says found, yet the set has no elements, so the getter has to test for emptiness
  // itself and not rely on the fetcher's flag.
  EXPECT_TRUE(Is(GetSetValue("empty_set", d).error(), ErrNotFound()));
  EXPECT_EQ(GetSetValue("name", d).error().Message(), "value must be of the specified type: name, \"*schema.Set\"");

  // The set was filled as b, a and is compared with one filled as a, b: the result follows set
  // order, not insertion order.
  auto as_list = GetSetAsListValue("tags", d);
  ASSERT_TRUE(as_list.ok());
  EXPECT_EQ(*as_list, StrSet({"a", "b"}).List());
  // This getter words its type error differently from GetSetValue: "expected *schema.Set" without
  // quotes.
  EXPECT_EQ(GetSetAsListValue("list", d).error().Message(), "value must be of the specified type: list, expected *schema.Set");

  EXPECT_EQ(GetListValue("list", d)->size(), 2u);
  EXPECT_EQ(GetListValue("tags", d).error().Message(), "value must be of the specified type: tags, \"[]interface{}\"");
  EXPECT_EQ(GetMapValue("attrs", d)->at("k"), Val("v"));
  EXPECT_EQ(GetMapValue("list", d).error().Message(),
            "value must be of the specified type: list, \"map[string]interface{}\"");
  EXPECT_EQ(GetInterfaceArrayValue("attrs", d).error().Message(),
            "value must be of the specified type: attrs, \"[]interface{}\"");

  auto typed = GetTypedListValue<std::string>("list", d);
  ASSERT_TRUE(typed.ok());
  EXPECT_EQ(*typed, (std::vector<std::string>{"x", "y"}));
  // The first element "x" passes and the second, the integer 1, fails. The error names the list's
  // key and the wanted element type, not the index, and no partial list is returned.
  auto bad = GetTypedListValue<std::string>("mixed", d);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(), "value must be of the specified type: mixed, \"string\"");
  // An error from reading the list itself is passed on unchanged, so a missing list is still
  // matched as not found.
  EXPECT_TRUE(Is(GetTypedListValue<std::string>("nope", d).error(), ErrNotFound()));
}

TEST(GettersTest, ResolveKeyAndExactlyOneOf) {
  FakeFetcher d({
      {"new_name", {"", false}},
      {"old_name", {"legacy", true}},
      {"a", {StrSet({}), false}},
      {"b", {StrSet({"x"}), true}},
      {"c", {"text", true}},
  });
  EXPECT_EQ(*ResolveKeyStringState(d, "new_name", "old_name"), "legacy");
  EXPECT_TRUE(Is(ResolveKeyStringState(d, "new_name", "missing").error(), ErrNotFound()));
  EXPECT_EQ(*ResolveKeyStringState(d, "c", "old_name"), "text");
  // "b" holds a set, so reading it as text is a type error. That error is returned although
  // "old_name" would have given a value; otherwise a schema mistake would be hidden by the
  // fallback.
  auto typed = ResolveKeyStringState(d, "b", "old_name");
  ASSERT_FALSE(typed.ok()) << "only \"value not found\" falls back";
  EXPECT_TRUE(Is(typed.error(), ErrValueShouldBeType()));

  // "a" is empty and is skipped, then "b" matches and ends the search. "c" holds text and would be
  // a type error, but it is not reached.
  auto one = GetExactlyOneOf(d, {"a", "b", "c"});
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one->first, "b");
  EXPECT_EQ(one->second.Len(), 1u);

  // With the same keys in another order, "c" comes before "b", and its type error ends the search.
  // The order of the keys therefore decides the outcome.
  auto typed_error = GetExactlyOneOf(d, {"a", "c", "b"});
  ASSERT_FALSE(typed_error.ok());
  EXPECT_TRUE(Is(typed_error.error(), ErrValueShouldBeType()));

  auto none = GetExactlyOneOf(d, {"a", "missing"});
  ASSERT_FALSE(none.ok());
  // Compared with == and not Is(): no key is added to the error, as no single key is to blame.
  EXPECT_EQ(none.error(), ErrNotFound()) << "the bare sentinel";
}

// The raw configuration of a block-bearing resource.
Value RawFixture() {
  // One block type serves the filled list, the empty list and the null object, so the look-ups
  // below differ by value and not by type.
  Type block = Type::Object({{"b", Type::String()}, {"n", Type::Number()}});
  Type root = Type::Object({{"name", Type::String()},
                            {"count", Type::Number()},
                            {"ratio", Type::Number()},
                            {"enabled", Type::Bool()},
                            {"a", Type::List(block)},
                            {"origin", Type::List(block)},
                            {"tags", Type::Set(Type::String())},
                            {"labels", Type::Map(Type::String())},
                            {"pending", Type::String()},
                            {"dyn", Type::Tuple({Type::String()})},
                            {"single", block}});
  // Holds written zero values ("", 0, false), an empty list, a null and an unknown, each of which
  // RawConfig must report in its own way.
  return Value::Object(
      root, {{"name", Value::String("")},
             {"count", Value::Int(0)},
             {"ratio", Value::Float(1.5)},
             {"enabled", Value::Bool(false)},
             {"a", Value::List(block, {})},
             {"origin", Value::List(block, {Value::Object(block, {{"b", Value::String("h")}, {"n", Value::Int(3)}})})},
             {"tags", Value::Set(Type::String(), {Value::String("x")})},
             {"labels", Value::Map(Type::String(), {{"k", Value::String("v")}})},
             {"pending", Value::Unknown(Type::String())},
             {"dyn", Value::Tuple({Value::String("t")})},
             {"single", Value::Null(block)}});
}

// Each row gives a key, the expected found flag and the expected value. Found with nil means the
// attribute was reached but holds nothing, as for "a" and "single"; not found means that the path
// could not be followed or the value is not yet known.
TEST(RawConfigTest, GetOkTellsWrittenZerosFromAbsentValues) {
  RawConfig raw(RawFixture());
  struct Case {
    const char* key;
    bool found;
    Val want;
  };
  const Case cases[] = {
      {"name", true, ""},
      {"count", true, Val::Int64(0)},
      {"ratio", true, 1.5},
      {"enabled", true, false},
      {"a", true, Val()},        // empty list of blocks
      {"a.0.b", false, Val()},   // index out of range
      {"origin.0.b", true, "h"},
      {"origin.0.n", true, Val::Int64(3)},
      {"origin.0.x", false, Val()},
      {"origin.x", false, Val()},
      {"name.0", false, Val()},
      {"tags", true, Val(std::vector<Val>{"x"})},
      {"labels.k", true, "v"},
      {"labels", true, Val(std::map<std::string, Val>{{"k", "v"}})},
      {"pending", false, Val()},  // not yet known during planning
      {"dyn", false, Val()},
      {"single", true, Val()},      // written as null
      {"single.b", false, Val()},   // no attribute can be taken from a null object
      {"nope", false, Val()},
  };
  // The key is added to each failure message, since the rows share one pair of checks.
  for (const Case& c : cases) {
    auto [v, ok] = raw.GetOk(c.key);
    EXPECT_EQ(ok, c.found) << c.key;
    EXPECT_EQ(v, c.want) << c.key << ": " << v.ToString();
  }
  EXPECT_EQ(*GetStringValue("name", raw), "") << "a written empty text is found through the raw config";
  // RawConfig turns the written 0 into the 64-bit kind, so the toolkit's integer getter refuses it
  // and GetInt64Value has to be used.
  EXPECT_EQ(GetIntValue("count", raw).error().Message(), "value must be of the specified type: count, \"int\"");
  EXPECT_EQ(*GetInt64Value("count", raw), 0);

  // An attribute of the type that is given no value reads as null. RawConfig reports it as found,
  // but the typed getter still answers "value not found", because nil is no text.
  Type t = Type::Object({{"x", Type::String()}});
  RawConfig with_null(Value::Object(t, {}));
  auto [v, ok] = with_null.GetOk("x");
  EXPECT_TRUE(ok);
  EXPECT_TRUE(v.IsNil());
  EXPECT_TRUE(Is(GetStringValue("x", with_null).error(), ErrNotFound()));
}

// Goes through the four combinations of state and raw configuration, each readable or not.
TEST(RawSetTest, ReturnsWhatTheUserWrote) {
  // "default" stands for an element that the user did not write. The result must leave it out,
  // although the state set holds it.
  sdk::Set state = StrSet({"written", "default"});
  FakeFetcher d({{"tags", {state, true}}});
  Type root = Type::Object({{"tags", Type::Set(Type::String())}});
  RawConfig raw(Value::Object(root, {{"tags", Value::Set(Type::String(), {Value::String("written")})}}));
  auto r = GetRawSetValue("tags", d, raw);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, std::vector<Val>{"written"});

  // The raw attribute is null here, so the state's set is returned whole, with "default" in it.
  RawConfig no_raw(Value::Object(root, {}));
  r = GetRawSetValue("tags", d, no_raw);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, state.List());

  // The reverse case: the state has no such set, and the raw list is returned alone.
  FakeFetcher empty({});
  r = GetRawSetValue("tags", empty, raw);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, std::vector<Val>{"written"});

  // When both reads fail, the message holds both errors, hence the repeated "value not found:
  // tags". The result must still match the sentinel through that added text.
  r = GetRawSetValue("tags", empty, no_raw);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(), "was not able to read tags value, value not found: tags: value not found: tags");
  EXPECT_TRUE(Is(r.error(), ErrNotFound()));
}

// A minimal resource with two texts and an integer. The "id" that the states below set is not in
// this map.
std::shared_ptr<const sdk::Resource> Res() {
  auto r = std::make_shared<sdk::Resource>();
  r->schema = {{"name", sdk::String().Optional()}, {"network", sdk::String().Optional()}, {"n", sdk::Int().Optional()}};
  return r;
}

// Takes the object type from the resource's own schema, so the state fits what ResourceData
// expects. Attributes left out of `attrs` become null.
Value StateOf(const sdk::Resource& r, std::map<std::string, Value> attrs) {
  Type t = value::ImpliedType(sdk::CoreSchema(r).block);
  return Value::Object(t, std::move(attrs));
}

// The prior state is name "old" and n 1. The steps share one ResourceData, so the restore at the
// end works on what the first write left behind.
TEST(WritesTest, SetAttrsAndRestoreOldValues) {
  auto r = Res();
  sdk::ResourceData d = sdk::ResourceData::ForState(
      r, StateOf(*r, {{"id", Value::String("1")}, {"name", Value::String("old")}, {"n", Value::Int(1)}}));
  ASSERT_TRUE(SetAttrs(d, {{"name", "new"}, {"n", 2}}).ok());
  EXPECT_EQ(d.Get("name"), Val("new"));
  EXPECT_EQ(d.Get("n").Int(), 2);

  // "name" is a text and has no element 0, so the path cannot be written and the failure must come
  // back as an error.
  Status bad = SetAttrs(d, {{"name.0", "x"}});
  EXPECT_FALSE(bad.ok());

  // "name" goes from "new" back to "old". "network" was not written, so it has no change, and
  // listing it must not be an error.
  ASSERT_TRUE(RestoreOldValues(d, {"name", "network"}).ok());
  EXPECT_EQ(d.Get("name"), Val("old"));
  EXPECT_EQ(d.Get("n").Int(), 2) << "keys not listed keep their new value";
}

// The old value stays "production" throughout while the new one goes from unchanged to "PROD" and
// then to "staging".
TEST(WritesTest, StringFieldHasChangesWithStateFunc) {
  auto r = Res();
  sdk::ResourceData d = sdk::ResourceData::ForState(
      r, StateOf(*r, {{"id", Value::String("1")}, {"network", Value::String("production")}}));
  EXPECT_FALSE(StringFieldHasChangesWithStateFunc(d, "network", StateNetwork));
  // StateNetwork turns "PROD" into "production", which equals the old text, so the raw difference
  // does not count as a change.
  ASSERT_TRUE(d.Set("network", "PROD").ok());
  EXPECT_FALSE(StringFieldHasChangesWithStateFunc(d, "network", StateNetwork)) << "vanishes once normalised";
  ASSERT_TRUE(d.Set("network", "staging").ok());
  EXPECT_TRUE(StringFieldHasChangesWithStateFunc(d, "network", StateNetwork));
  ASSERT_TRUE(d.Set("n", 2).ok());
  // "n" is an integer, so there is no old text to compare and the process ends. EXPECT_DEATH runs
  // the call in a child process, so this one goes on.
  EXPECT_DEATH(StringFieldHasChangesWithStateFunc(d, "n", StateNetwork), "value type is not a string: int");
}

TEST(SchemaFuncsTest, StateNetworkAndSuppression) {
  struct Case {
    const char* in;
    const char* want;
  };
  // "Stage" is neither a short nor a full name, so it comes back with its letter case untouched.
  for (const Case& c : {Case{"PROD", "production"}, Case{"p", "production"}, Case{"Production", "production"},
                        Case{"S", "staging"}, Case{"stag", "staging"}, Case{"Stage", "Stage"}}) {
    EXPECT_EQ(StateNetwork(c.in), c.want) << c.in;
  }
  EXPECT_DEATH(StateNetwork(Val(1)), "value type is not a string: int");
  EXPECT_EQ(StateUpper(Val("sklv")), "SKLV");
  EXPECT_EQ(StateUpper(Val("Faster_Latency")), "FASTER_LATENCY");
  EXPECT_DEATH(StateUpper(Val(1)), "value type is not a string: int");

  // The schema line of the toolkit's header example.
  sdk::Schema contract = sdk::String().Required().ForceNew().StateFunc(AddPrefix("ctr_"));
  EXPECT_EQ(contract.state_func(Val("1-AB")), "ctr_1-AB");
  EXPECT_EQ(contract.state_func(Val("ctr_1-AB")), "ctr_1-AB") << "not prefixed twice";
  EXPECT_EQ(contract.state_func(Val("")), "");

  // The suppress functions take resource data as an argument. The state is null because these
  // checks depend on the two texts alone.
  auto r = Res();
  sdk::ResourceData d = sdk::ResourceData::ForState(r, Value::Null(value::ImpliedType(sdk::CoreSchema(*r).block)));
  auto ctr = FieldPrefixSuppress("ctr_");
  // Both sides lose "ctr_" before they are compared, so 1-AB equals 1-AB whichever side had the
  // prefix.
  EXPECT_TRUE(ctr("contract_id", "ctr_1-AB", "1-AB", d));
  EXPECT_TRUE(ctr("contract_id", "1-AB", "ctr_1-AB", d));
  EXPECT_FALSE(ctr("contract_id", "ctr_1-AB", "1-AC", d));

  EXPECT_FALSE(DiffSuppressAny({})("k", "a", "b", d));
  int calls = 0;
  // Counts its calls through a reference, so the copies stored in the list below add to the same
  // counter.
  auto never = [&](std::string_view, std::string_view, std::string_view, const sdk::ResourceData&) {
    ++calls;
    return false;
  };
  // The first function refuses (one call), the prefix rule accepts "ctr_1" against "1", and the
  // third is not asked, which leaves the counter at 1.
  auto any = DiffSuppressAny({never, ctr, never});
  EXPECT_TRUE(any("k", "ctr_1", "1", d));
  EXPECT_EQ(calls, 1) << "stops at the first that suppresses";
  EXPECT_FALSE(any("k", "a", "b", d));
}

// Each stored form: the text a configured value is stored as, and which prior texts plan no change
// against it (written in the other form, or stored by an older version).
TEST(StoredFormsTest, StoreAndCompare) {
  // `same` lists prior texts that must plan no change against `written`; `differs` lists those
  // that must plan one.
  struct Case {
    const char* form;
    sdk::StoredForm f;
    const char* written;
    const char* stored;
    std::vector<const char*> same, differs;
  };
  // Numbers are compared by value: "grp_007" is stored as "7" and equals "+7", but " 7" with a
  // blank is not a number and differs. AsWritten does no such reduction, so "015" differs from
  // "grp_15" there.
  const Case cases[] = {
      {"without", WithoutPrefix("grp_"), "grp_15", "15", {"15", "grp_15", "015", "grp_015"}, {"16", "grp_16", ""}},
      {"without, number in plain form", WithoutPrefix("grp_"), "grp_007", "7", {"7", "grp_7", "+7"}, {"70", " 7"}},
      {"without, a text loses the prefix alone", WithoutPrefix("ctr_"), "ctr_1-AB", "1-AB", {"ctr_1-AB", "1-AB"},
       {"1-AC", "x_ctr_1-AB"}},
      {"without, once", WithoutPrefix("ctr_"), "ctr_ctr_1", "ctr_1", {"ctr_ctr_1"}, {"1"}},
      {"without, empty", WithoutPrefix("grp_"), "", "", {"grp_"}, {"0"}},
      {"with", WithPrefix("ctr_"), "1-AB", "ctr_1-AB", {"ctr_1-AB", "1-AB"}, {"ctr_1-AC", "1-AC"}},
      {"with, not twice", WithPrefix("ctr_"), "ctr_1-AB", "ctr_1-AB", {"1-AB"}, {"ctr_ctr_1-AB"}},
      {"with, empty stays empty", WithPrefix("ctr_"), "", "", {}, {"ctr_"}},
      {"as written", AsWritten("grp_"), "grp_15", "grp_15", {"15", "grp_15"}, {"16", "015"}},
      {"upper", Upper(), "sklv", "SKLV", {"sklv", "Sklv", "SKLV"}, {"sklvx"}},
  };
  auto r = Res();
  sdk::ResourceData d = sdk::ResourceData::ForState(r, Value::Null(value::ImpliedType(sdk::CoreSchema(*r).block)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // A form may have no state function, in which case the configured text is stored as it is.
    EXPECT_EQ(c.f.state ? c.f.state(Val(c.written)) : std::string(c.written), c.stored);
    // The comparison gets the text as written, not its stored form, so `same` has to bring both
    // sides to one form itself.
    for (const char* old : c.same) EXPECT_TRUE(c.f.same("k", old, c.written, d)) << old;
    for (const char* old : c.differs) EXPECT_FALSE(c.f.same("k", old, c.written, d)) << old;
  }
}

TEST(SmallHelpersTest, Table) {
  sdk::Diagnostics w = DiagWarningf("{} of {} left", 2, "3");
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].severity, value::Severity::kWarning);
  EXPECT_EQ(w[0].summary, "2 of 3 left");
  EXPECT_TRUE(w[0].detail.empty());

  using value::AttributePath;
  // The path is rule[0].name, which ends in an attribute. The path list[2] below ends in an index
  // and is refused, though it has an attribute before it.
  EXPECT_EQ(*GetSchemaFieldNameFromPath(AttributePath().Attr("rule").Index(0).Attr("name")), "name");
  EXPECT_EQ(GetSchemaFieldNameFromPath(AttributePath()).error(), ErrEmptyPath());
  EXPECT_EQ(GetSchemaFieldNameFromPath(AttributePath().Attr("list").Index(2)).error(), ErrValueShouldBeType());

  using tfplugin::framework::String;
  // A known empty text counts as known: IsKnown asks about null and unknown, not about emptiness.
  EXPECT_TRUE(IsKnown(String::Known("")));
  EXPECT_FALSE(IsKnown(String::Null()));
  EXPECT_FALSE(IsKnown(String::Unknown()));

  // Equal contents give equal slices, because both conversions start from set order.
  EXPECT_EQ(SetToStringSlice(StrSet({"b", "a"})), InterfaceSliceToStringSlice(StrSet({"a", "b"}).List()));
  EXPECT_EQ(InterfaceSliceToStringSlice({"x", "y"}), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(ConvertListOfIntToInt64({Val(1), Val(-2)}), (std::vector<int64_t>{1, -2}));

  using std::chrono::seconds;
  EXPECT_EQ(MaxDuration(seconds(1), seconds(2)), seconds(2));
  EXPECT_EQ(MaxDuration(seconds(3), seconds(2)), seconds(3));
}

}  // namespace
}  // namespace tivrak::provider::common::tf
