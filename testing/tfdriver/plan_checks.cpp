// The planned-value rules: a planned value against the prior state and the configuration.
#include "testing/tfdriver/checks.h"

#include <fmt/format.h>

#include "testing/tfdriver/checks_shared.h"
#include "testing/tfdriver/json.h"

namespace tivrak::tfdriver {

namespace {

// Walks the schema and compares prior, config and planned values side by side. Block handles
// nested blocks and recurses; Attrs, AttrValue and NestedObject do the same for attributes. An
// error ends only the comparison of the part it concerns, so one walk can report several. errs
// accumulates, so each check needs a new checker.
class PlanChecker {
 public:
  std::vector<PathError> errs;

  void Block(const value::Block& schema, const Value& prior, const Value& config, const Value& planned,
             const ValuePath& path) {
    if (planned.IsNull() && !config.IsNull()) {
      Add(path, "planned for absence but config wants existence");
      return;
    }
    if (config.IsNull() && !planned.IsNull()) {
      Add(path, "planned for existence but config wants absence");
      return;
    }
    // After the two checks above, a null plan means the config is null too, and there is nothing
    // left to compare.
    if (planned.IsNull()) return;
    Type type = value::ImpliedType(schema);
    Attrs(schema.attributes, type, prior, config, planned, path);
    for (const auto& nb : schema.block_types) {
      ValuePath p = path.Attr(nb.type_name);
      const Type& t = AttrType(type, nb.type_name);
      Value plannedV = GetAttrOrNull(planned, nb.type_name, t);
      Value configV = GetAttrOrNull(config, nb.type_name, t);
      Value priorV = GetAttrOrNull(prior, nb.type_name, t);
      // Equal values need no further rule. This also settles the cases where both sides are null
      // or both unknown, which the checks below rely on.
      if (plannedV == configV) continue;
      // Since the two values differ here, an unknown config means the plan has put something else
      // in its place, which is an error whatever it is.
      if (!configV.IsKnown()) {
        Add(p, fmt::format("planned value {} for unknown dynamic block", GoString(plannedV)));
        continue;
      }
      if (!plannedV.IsKnown()) {
        Add(p, "attribute representing nested block must not be unknown itself; set nested attribute values to unknown instead");
        continue;
      }
      const value::Block& inner = *nb.block;
      Type innerType = value::ImpliedType(inner);
      switch (nb.nesting) {
        case NestingMode::kSingle:
        case NestingMode::kGroup:
          // A block that is null on one side only is reported by the null checks at the start of
          // the recursive call.
          Block(inner, priorV, configV, plannedV, p);
          break;
        case NestingMode::kList: {
          if (plannedV.IsNull()) {
            Add(p, "attribute representing a list of nested blocks must be empty to indicate no blocks, not null");
            continue;
          }
          size_t pl = plannedV.Elements().size();
          // A null config counts as zero blocks, so it agrees with a planned empty list. The
          // reverse, an empty config list with a null plan, was reported just above.
          size_t cl = configV.IsNull() ? 0 : configV.Elements().size();
          if (pl != cl) {
            Add(p, fmt::format("block count in plan ({}) disagrees with count in config ({})", pl, cl));
            continue;
          }
          for (size_t i = 0; i < pl; ++i) {
            ValuePath ep = p.Index(static_cast<int64_t>(i));
            const Value& pe = plannedV.Elements()[i];
            if (!pe.IsKnown()) {
              Add(ep, "element representing nested block must not be unknown itself; set nested attribute values to unknown instead");
              continue;
            }
            // Prior elements are matched by position. With one prior block and three planned ones,
            // blocks 1 and 2 are checked against a typed null, as if newly created.
            Value prE = Value::Null(innerType);
            if (!priorV.IsNull() && priorV.IsKnown() && i < priorV.Elements().size()) prE = priorV.Elements()[i];
            Block(inner, prE, configV.Elements()[i], pe, ep);
          }
          break;
        }
        case NestingMode::kMap: {
          if (plannedV.IsNull()) {
            Add(p, "attribute representing a map of nested blocks must be empty to indicate no blocks, not null");
            continue;
          }
          const auto& pm = plannedV.MapElements();
          // Stands in for a null config, so the lookups and the count below need no separate null
          // case.
          const value::Entries empty;
          const auto& cm = configV.IsNull() ? empty : configV.MapElements();
          // For an object value the count comparison is skipped, but the key checks in both
          // directions still run. Its paths are printed as .k and not as ["k"].
          bool is_object = plannedV.type().kind() == TypeKind::kObject;
          if (!is_object && pm.size() != cm.size()) {
            Add(p, fmt::format("block count in plan ({}) disagrees with count in config ({})", pm.size(), cm.size()));
            continue;
          }
          for (const auto& [k, pe] : pm) {
            ValuePath ep = is_object ? p.Attr(k) : p.Key(k);
            auto it = cm.find(k);
            if (it == cm.end()) {
              Add(is_object ? p : ep, fmt::format("block key {} from plan is not present in config", QuoteJson(k)));
              continue;
            }
            if (!pe.IsKnown()) {
              Add(ep, "element representing nested block must not be unknown itself; set nested attribute values to unknown instead");
              continue;
            }
            Value prE = Value::Null(innerType);
            if (!priorV.IsNull() && priorV.IsKnown() && priorV.MapElements().count(k)) prE = priorV.MapElements().at(k);
            Block(inner, prE, it->second, pe, ep);
          }
          // The loop above sees only planned keys, and equal counts don't prove equal keys: a plan
          // with a and b against a config with a and c reports b there and c here.
          for (const auto& [k, ce] : cm) {
            if (!pm.count(k)) Add(p, fmt::format("block key {} from config is not present in plan", QuoteJson(k)));
          }
          break;
        }
        case NestingMode::kSet:
          if (plannedV.IsNull()) {
            Add(p, "attribute representing a set of nested blocks must be empty to indicate no blocks, not null");
            continue;
          }
          // Set elements have no index or key to pair them by, so here only unknown elements are
          // reported; counts and contents are not compared with the config.
          for (const Value& pe : plannedV.Elements()) {
            if (!pe.IsKnown()) {
              Add(p.SetElement(pe), "element representing nested block must not be unknown itself; set nested attribute values to unknown instead");
            }
          }
          break;
        case NestingMode::kInvalid:
          break;
      }
    }
  }

 private:
  void Add(const ValuePath& p, std::string m) { errs.push_back(PathError{p, std::move(m)}); }

  void Attrs(const std::vector<value::Attribute>& attrs, const Type& type, const Value& prior, const Value& config,
             const Value& planned, const ValuePath& path) {
    for (const auto& a : attrs) {
      const Type& t = AttrType(type, a.name);
      // Each value is fetched with its schema type, which GetAttrOrNull needs for the null it may
      // return. Nothing is compared here; the decision for each attribute is AttrValue's.
      AttrValue(a, GetAttrOrNull(prior, a.name, t), GetAttrOrNull(config, a.name, t), GetAttrOrNull(planned, a.name, t),
                path.Attr(a.name));
    }
  }

  // The order of the tests matters: each return above the first Add for a non-computed attribute
  // accepts the plan, and what is left over is an error or goes on to NestedObject.
  void AttrValue(const value::Attribute& a, const Value& priorV, const Value& configV, const Value& plannedV,
                 const ValuePath& path) {
    // Must come before the equality test: a write-only value planned exactly as configured is
    // still an error, because only null is accepted.
    if (a.write_only) {
      if (!plannedV.IsNull()) Add(path, "planned value for write-only attribute is not null");
      return;
    }
    if (plannedV == configV) return;
    // A plan may keep the prior value although the config differs, for instance prior "ABC" with
    // config "abc". The config must be set, though, so removing an optional value can't be ignored
    // this way.
    if (plannedV == priorV && !priorV.IsNull() && !configV.IsNull()) return;
    // A purely computed attribute may be planned as any value; an optional one has that freedom
    // only while the config leaves it null, which the next line covers.
    if (a.computed && !a.optional) return;
    if (configV.IsNull() && a.computed) return;
    // With prior "a", config null and plan "a", a non-computed attribute arrives here and is
    // reported, as the prior-value rule doesn't apply to a null config.
    if (configV.IsNull() && !plannedV.IsNull()) {
      // For a sensitive attribute the message leaves the values out, here and in the two messages
      // below.
      Add(path, a.sensitive ? std::string("planned value for a non-computed attribute")
                            : fmt::format("planned value {} for a non-computed attribute", GoString(plannedV)));
      return;
    }
    // The whole values differ, but that may come only from computed attributes inside, so the
    // object is compared attribute by attribute.
    if (a.nested) {
      NestedObject(*a.nested, priorV, configV, plannedV, path);
      return;
    }
    // Without a prior value the message names only the config; otherwise it says that the plan
    // matches neither.
    if (priorV.IsNull()) {
      Add(path, a.sensitive ? std::string("sensitive planned value does not match config value")
                            : fmt::format("planned value {} does not match config value {}", GoString(plannedV),
                                          GoString(configV)));
      return;
    }
    Add(path, a.sensitive ? std::string("sensitive planned value does not match config value nor prior value")
                          : fmt::format("planned value {} does not match config value {} nor prior value {}",
                                        GoString(plannedV), GoString(configV), GoString(priorV)));
  }

  void NestedObject(const value::NestedObject& obj, const Value& prior, const Value& config, const Value& planned,
                    const ValuePath& path) {
    if (planned.IsNull() && !config.IsNull()) {
      Add(path, "planned for absence but config wants existence");
      return;
    }
    if (config.IsNull() && !planned.IsNull()) {
      Add(path, "planned for existence but config wants absence");
      return;
    }
    // An attribute set in the config can't be planned as unknown as a whole; only the values
    // inside it may be unknown. It also ensures that the list and map cases below read elements of
    // a known plan.
    if (!config.IsNull() && !planned.IsKnown()) {
      Add(path, "planned unknown for configured value");
      return;
    }
    if (planned.IsNull()) return;
    // Wraps the nested attributes as a block so that ImpliedType can give the type of one element,
    // which is needed for the typed null priors below.
    value::Block inner = AsBlock(obj);
    Type objType = value::ImpliedType(inner);
    switch (obj.nesting) {
      case NestingMode::kSingle:
      case NestingMode::kGroup:
        Attrs(obj.attributes, objType, prior, config, planned, path);
        break;
      case NestingMode::kList: {
        // An unknown config has no elements to count or pair with, so the plan is accepted without
        // looking inside.
        if (!config.IsKnown()) return;
        size_t pl = planned.Elements().size();
        size_t cl = config.Elements().size();
        if (pl != cl) {
          Add(path, fmt::format("count in plan (cty.NumberIntVal({})) disagrees with count in config (cty.NumberIntVal({}))", pl, cl));
          return;
        }
        for (size_t i = 0; i < pl; ++i) {
          Value prE = Value::Null(objType);
          if (!prior.IsNull() && prior.IsKnown() && i < prior.Elements().size()) prE = prior.Elements()[i];
          // Elements are paired by index. Two planned elements against one prior element compare
          // element 1 with a null prior, so keeping an old value is no excuse there.
          Attrs(obj.attributes, objType, prE, config.Elements()[i], planned.Elements()[i], path.Index(static_cast<int64_t>(i)));
        }
        break;
      }
      case NestingMode::kMap: {
        if (!config.IsKnown()) return;
        const auto& pm = planned.MapElements();
        const auto& cm = config.MapElements();
        if (pm.size() != cm.size()) {
          Add(path, fmt::format("count in plan (cty.NumberIntVal({})) disagrees with count in config (cty.NumberIntVal({}))", pm.size(), cm.size()));
          return;
        }
        // Equal counts don't guarantee equal keys, so both directions are checked. Only keys on
        // both sides have their attributes compared.
        for (const auto& [k, pe] : pm) {
          auto it = cm.find(k);
          if (it == cm.end()) {
            Add(path, fmt::format("map key {} from plan is not present in config", QuoteJson(k)));
            continue;
          }
          Value prE = Value::Null(objType);
          if (!prior.IsNull() && prior.IsKnown() && prior.MapElements().count(k)) prE = prior.MapElements().at(k);
          Attrs(obj.attributes, objType, prE, it->second, pe, path.Key(k));
        }
        for (const auto& [k, ce] : cm) {
          if (!pm.count(k)) Add(path, fmt::format("map key {} from config is not present in plan", QuoteJson(k)));
        }
        break;
      }
      case NestingMode::kSet: {
        if (!config.IsKnown() || !planned.IsKnown()) return;
        // Equal config elements collapse, and unknown planned elements may still coalesce, so a
        // plan may hold fewer elements than the configuration only when unknowns are involved.
        size_t pl = planned.Elements().size();
        size_t cl = config.Elements().size();
        // Three planned against two configured elements pass only if the plan contains unknowns,
        // and one against two only if the config does. Contents are not compared, as set elements
        // can't be paired.
        bool ok = pl == cl || (!planned.IsWhollyKnown() && pl > cl) || (!config.IsWhollyKnown() && pl < cl);
        if (!ok) {
          Add(path, fmt::format("count in plan (cty.NumberIntVal({})) disagrees with count in config (cty.NumberIntVal({}))", pl, cl));
        }
        break;
      }
      case NestingMode::kInvalid:
        break;
    }
  }
};

}  // namespace

// An empty result means the plan passed. Errors come in schema order, with the attributes of a
// block before its nested blocks.
std::vector<PathError> AssertPlanValid(const value::Block& schema, const Value& prior, const Value& config,
                                       const Value& planned) {
  PlanChecker c;
  c.Block(schema, prior, config, planned, ValuePath());
  // The move is explicit because errs is a member of a local object, which a plain return would
  // copy.
  return std::move(c.errs);
}

// Adapts AssertPlanValid to the plan_judge callback. Each problem carries its path twice, since
// the attribute path stops at a set while the printed text keeps the element's label. The function
// captures nothing, so it can be called repeatedly.
value::plan_judge::PlanCheck TerraformPlanCheck() {
  return [](const value::Block& schema, const Value& prior, const Value& config, const Value& planned) {
    std::vector<value::plan_judge::Problem> out;
    for (const PathError& e : AssertPlanValid(schema, prior, config, planned)) {
      out.push_back({e.path.ToAttributePath(), e.path.ToString(), e.message});
    }
    return out;
  };
}

}  // namespace tivrak::tfdriver
