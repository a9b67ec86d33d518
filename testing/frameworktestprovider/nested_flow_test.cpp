// Nested attributes and blocks of every kind through plan and apply under Terraform's checks: a
// resource whose apply fills each unknown, planned again with the same configuration, must plan
// nothing; changes inside nested elements must plan valid updates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/tfdriver/checks.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/test_util.h"

namespace tivrak::testing::fwtest {
namespace {

namespace fw = tfplugin::framework;
namespace server = tfplugin::server;
namespace value = tfplugin::value;
using value::Type;
using value::TypeKind;
using value::Value;
using ::testing::IsEmpty;

std::vector<std::string> Errors(const std::vector<tfdriver::PathError>& errs) {
  std::vector<std::string> out;
  for (const auto& e : errs) out.push_back(e.Text());
  return out;
}

// What the "API" decides: every unknown leaf gets a value derived from its place.
Value Fill(const Value& v, const std::string& where) {
  // The place is built up on the way down: attributes add a dot and their name, list elements
  // their index, map elements their key. The hid of the first host becomes "gen.hosts0.hid", and
  // the pid of pool "p" becomes "gen.poolsp.pid".
  const Type& t = v.type();
  if (!v.IsKnown()) {
    switch (t.kind()) {
      case TypeKind::kString: return Value::String("gen" + where);
      // A number is the length of its place, so it is the same each time the same place is filled.
      case TypeKind::kNumber: return Value::Int(int64_t(where.size()));
      case TypeKind::kBool: return Value::Bool(true);
      // An unknown collection is answered with an empty one, which is known and so passes as an
      // apply result.
      case TypeKind::kList: return Value::List(t.Element(), {});
      case TypeKind::kSet: return Value::Set(t.Element(), {});
      case TypeKind::kMap: return Value::Map(t.Element(), {});
      // A whole object left to the API: it answers one with nothing set.
      case TypeKind::kObject: return Value::Object(t, {});
      default: return Value::Null(t);
    }
  }
  // A planned null must stay null, as the apply check compares the result with the plan.
  if (v.IsNull()) return v;
  switch (t.kind()) {
    case TypeKind::kObject: {
      std::map<std::string, Value> attrs;
      for (const auto& [n, e] : v.MapElements()) attrs[n] = Fill(e, where + "." + n);
      return Value::Object(t, attrs);
    }
    case TypeKind::kList: {
      std::vector<Value> es;
      for (size_t i = 0; i < v.Length(); ++i) es.push_back(Fill(v.Elements()[i], where + std::to_string(i)));
      return Value::List(t.Element(), es);
    }
    case TypeKind::kSet: {
      std::vector<Value> es;
      // Set elements have no index, so the element's own text, taken before it is filled, marks
      // its place. Two elements that differ in any attribute therefore get different generated
      // values.
      for (const Value& e : v.Elements()) es.push_back(Fill(e, where + "[" + e.DebugString() + "]"));
      return Value::Set(t.Element(), es);
    }
    case TypeKind::kMap: {
      std::map<std::string, Value> es;
      for (const auto& [k, e] : v.MapElements()) es[k] = Fill(e, where + k);
      return Value::Map(t.Element(), es);
    }
    default: return v;
  }
}

// Drives one in-memory resource, test_thing, the way Terraform would. state_ is the stored state:
// Plan only reads it, and Apply replaces it with the provider's answer. No private state is kept,
// so an empty one is sent each time.
class Harness {
 public:
  explicit Harness(fw::Schema schema) {
    fw::testing::FuncResource r;
    r.schema = std::move(schema);
    // Create and update both return the plan with its unknowns filled. The prior state is not
    // consulted, so a computed value survives an update only if the plan kept it.
    r.create = [](const Context&, const fw::CreateRequest& req, fw::CreateResponse* resp) {
      resp->state.SetRaw(Fill(req.plan.Raw(), ""));
    };
    r.update = [](const Context&, const fw::UpdateRequest& req, fw::UpdateResponse* resp) {
      resp->state.SetRaw(Fill(req.plan.Raw(), ""));
    };
    // Read has nothing to do, since no method here sends a read request.
    r.read = [](const Context&, const fw::ReadRequest&, fw::ReadResponse*) {};
    auto def = std::make_shared<fw::testing::FuncProvider>();
    def->resources.push_back(std::move(r));
    p_ = std::make_unique<fw::Provider>(def);
    block_ = p_->GetProviderSchema(ctx_, {}).resource_schemas.at("test_thing").block;
    type_ = value::ImpliedType(block_);
    // A typed null means that the resource does not exist yet, which Plan reports as "Create".
    state_ = Value::Null(type_);
  }

  const Type& type() const { return type_; }
  const Value& state() const { return state_; }

  // Plans under Terraform's checks and returns "Create", "Update", "Replace" or "NoOp".
  std::string Plan(const Value& config, Value* planned = nullptr) {
    Value proposed = tfdriver::ProposedNew(block_, state_, config);
    auto resp = p_->PlanResourceChange(ctx_, {"test_thing", state_, proposed, config, "", {}, {}});
    EXPECT_FALSE(resp.diagnostics.HasError()) << resp.diagnostics[0].summary << ": " << resp.diagnostics[0].detail;
    EXPECT_THAT(Errors(tfdriver::AssertPlanValid(block_, state_, config, resp.planned_state)), IsEmpty())
        << "Provider produced invalid plan";
    // Handed out before the action is worked out, so the caller gets it for a NoOp too.
    if (planned) *planned = resp.planned_state;
    if (state_.IsNull()) return "Create";
    for (const auto& p : resp.requires_replace) {
      std::optional<Value> a = p.Apply(state_), b = p.Apply(resp.planned_state);
      // Only a path whose value changed, or may change because it is unknown, forces a
      // replacement.
      if (a && b && tfdriver::Equals(*a, *b) != tfdriver::Tri::kTrue) return "Replace";
    }
    return tfdriver::Equals(state_, resp.planned_state) == tfdriver::Tri::kTrue ? "NoOp" : "Update";
  }

  // Plans and applies (an update or create), under the apply checks.
  std::string Apply(const Value& config) {
    Value planned;
    std::string action = Plan(config, &planned);
    // Neither case is applied: state_ stays as it was, and a caller that expected an update sees
    // the action's name instead.
    if (action == "NoOp" || action == "Replace") return action;
    auto resp = p_->ApplyResourceChange(ctx_, {"test_thing", state_, planned, config, "", {}});
    EXPECT_FALSE(resp.diagnostics.HasError());
    EXPECT_THAT(Errors(tfdriver::AssertObjectCompatible(block_, planned, resp.new_state)), IsEmpty())
        << "Provider produced inconsistent result after apply";
    state_ = resp.new_state;
    return action;
  }

 private:
  Context ctx_ = Context::Background();
  std::unique_ptr<fw::Provider> p_;
  value::Block block_;
  Type type_;
  Value state_;
};

// Covers list, set, map and single nested attributes, and list, set and single blocks. hid and gid
// carry UseStateForUnknown, so the test can expect them to be kept for elements that stay; uid,
// pid and label have no modifier, so the plan decides about them without that help.
fw::Schema NestedSchema() {
  using fw::StringAttribute;
  return fw::Schema{
      .attributes =
          {
              StringAttribute("id").Computed().PlanModifiers({fw::UseStateForUnknown()}),
              StringAttribute("name").Required(),
              fw::SetNestedAttribute("items", {StringAttribute("key").Required(),
                                               StringAttribute("note").OptionalComputed(),
                                               StringAttribute("uid").Computed()})
                  .Optional(),
              fw::ListNestedAttribute("hosts", {StringAttribute("host").Required(),
                                                StringAttribute("hid").Computed().PlanModifiers(
                                                    {fw::UseStateForUnknown()})})
                  .Optional(),
              fw::MapNestedAttribute("pools", {StringAttribute("size").Required(), StringAttribute("pid").Computed()})
                  .Optional(),
              fw::SingleNestedAttribute("meta", {StringAttribute("a").Optional(), StringAttribute("b").Computed()})
                  .OptionalComputed(),
          },
      .blocks = {
          fw::ListNestedBlock("rule", {StringAttribute("port").Required(), StringAttribute("label").Computed()}),
          fw::SetNestedBlock("group", {StringAttribute("gname").Required(),
                                       StringAttribute("gid").Computed().PlanModifiers({fw::UseStateForUnknown()})}),
          fw::SingleNestedBlock("extra", {StringAttribute("x").Optional(), StringAttribute("y").Computed()}),
      }};
}

Value S(const std::string& s) { return Value::String(s); }
// A typed null string, used for the computed attributes, which a configuration may not set, and
// for an optional note left to the provider.
Value NS() { return Value::Null(value::Type::String()); }

TEST(NestedFlowTest, CreateThenSamePlansNothingAndNestedChangesPlanValidUpdates) {
  Harness h(NestedSchema());
  const Type& t = h.type();
  Type item = t.AttributeType("items")->Element();
  Type host = t.AttributeType("hosts")->Element();
  Type pool = t.AttributeType("pools")->Element();
  Type rule = t.AttributeType("rule")->Element();
  Type group = t.AttributeType("group")->Element();
  Type extra = *t.AttributeType("extra");
  // Each pair is a key and a note. A null note leaves the value to the provider, while uid is null
  // in each element because it is only computed.
  auto items = [&](std::vector<std::pair<std::string, Value>> kv) {
    std::vector<Value> es;
    for (auto& [k, n] : kv) es.push_back(Value::Object(item, {{"key", S(k)}, {"note", n}, {"uid", NS()}}));
    return Value::Set(item, es);
  };
  auto hosts = [&](std::vector<std::string> hs) {
    std::vector<Value> es;
    for (auto& x : hs) es.push_back(Value::Object(host, {{"host", S(x)}, {"hid", NS()}}));
    return Value::List(host, es);
  };
  auto groups = [&](std::vector<std::string> gs) {
    std::vector<Value> es;
    for (auto& g : gs) es.push_back(Value::Object(group, {{"gname", S(g)}, {"gid", NS()}}));
    return Value::Set(group, es);
  };
  // Varies the name, items, hosts and groups; pools, rule and extra stay fixed. meta is null but
  // optional and computed, so the provider may leave the whole object unknown for Fill to answer.
  auto config = [&](std::string name, Value its, Value hs, Value gs) {
    return Value::Object(
        t, {{"id", NS()},
            {"name", S(name)},
            {"items", its},
            {"hosts", hs},
            {"pools", Value::Map(pool, {{"p", Value::Object(pool, {{"size", S("1")}, {"pid", NS()}})}})},
            {"meta", Value::Null(*t.AttributeType("meta"))},
            {"rule", Value::List(rule, {Value::Object(rule, {{"port", S("80")}, {"label", NS()}})})},
            {"group", gs},
            {"extra", Value::Object(extra, {{"x", S("x")}, {"y", NS()}})}});
  };
  Value c1 = config("one", items({{"a", NS()}, {"b", S("n")}}), hosts({"h1", "h2"}), groups({"g1", "g2"}));
  EXPECT_EQ(h.Apply(c1), "Create");
  // The state now holds generated values where the configuration has nulls, and the plan must
  // still see no difference.
  EXPECT_EQ(h.Plan(c1), "NoOp");

  // Only the name changes, so each nested element has to be matched with its prior one while an
  // update is being planned.
  Value c2 = config("two", items({{"a", NS()}, {"b", S("n")}}), hosts({"h1", "h2"}), groups({"g1", "g2"}));
  EXPECT_EQ(h.Apply(c2), "Update");
  EXPECT_EQ(h.Plan(c2), "NoOp");

  // Elements added and changed inside sets, lists and blocks.
  Value c3 = config("two", items({{"a", S("set")}, {"b", S("n")}, {"c", NS()}}), hosts({"h1", "h3", "h4"}),
                    groups({"g2", "g3"}));
  Value planned;
  EXPECT_EQ(h.Plan(c3, &planned), "Update");
  // The kept group and host keep their computed IDs.
  for (const Value& g : planned.GetAttr("group").Elements()) {
    // A set gives no position to rely on, so the kept group is found by its name. g2 must have its
    // old gid, while g3 has none until apply.
    if (g.GetAttr("gname") == S("g2")) {
      EXPECT_TRUE(g.GetAttr("gid").IsKnown());
    } else {
      EXPECT_FALSE(g.GetAttr("gid").IsKnown());
    }
  }
  // h1 is still at index 0, so its prior hid can be carried over.
  EXPECT_TRUE(planned.GetAttr("hosts").Elements()[0].GetAttr("hid").IsKnown());
  // Plan left state_ alone, so this apply plans again from the same prior state.
  EXPECT_EQ(h.Apply(c3), "Update");
  EXPECT_EQ(h.Plan(c3), "NoOp");

  // Two set elements that differ only in an optional, computed attribute.
  Value c4 = config("two", items({{"a", NS()}, {"a", S("x")}}), hosts({"h1"}), groups({"g2"}));
  EXPECT_EQ(h.Apply(c4), "Update");
  EXPECT_EQ(h.Plan(c4), "NoOp");
  // The same pair again under a new name, so the match must also hold while an update is planned.
  Value c5 = config("three", items({{"a", NS()}, {"a", S("x")}}), hosts({"h1"}), groups({"g2"}));
  EXPECT_EQ(h.Apply(c5), "Update");
  EXPECT_EQ(h.Plan(c5), "NoOp");
  // The same with the configured text sorting before the computed one.
  Value c6 = config("four", items({{"a", NS()}, {"a", S("a1")}}), hosts({"h1"}), groups({"g2"}));
  EXPECT_EQ(h.Apply(c6), "Update");
  EXPECT_EQ(h.Plan(c6), "NoOp");
  // Changes only the name again, now with the pair in the swapped order.
  Value c7 = config("five", items({{"a", NS()}, {"a", S("a1")}}), hosts({"h1"}), groups({"g2"}));
  EXPECT_EQ(h.Apply(c7), "Update");
  EXPECT_EQ(h.Plan(c7), "NoOp");
}

}  // namespace
}  // namespace tivrak::testing::fwtest
