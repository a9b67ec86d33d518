#include "tfplugin/sdk/engine.h"

#include <algorithm>
#include <optional>
#include <set>

#include "tfplugin/sdk/rules.h"

namespace tivrak::tfplugin::sdk::internal {

namespace {

bool IsCountKey(const std::string& key) {
  return key.size() >= 2 && (key.compare(key.size() - 2, 2, ".#") == 0 || key.compare(key.size() - 2, 2, ".%") == 0);
}

// Resource code and the engine build candidate values of one attribute from the prior value and
// the configuration: configured values (normalised by StateFunc), else the prior value for
// computed attributes, else nothing.
Val Candidate(const Schema& s, const Val& old, const Val& cfg);
// Unknown for every computed attribute still unset while planning a create.
Val SetUnknownsObject(const SchemaMap& m, const Val& obj);

Val CandidateObject(const SchemaMap& m, const Val& old, const Val& cfg) {
  if (cfg.IsUnknown()) return cfg;
  std::map<std::string, Val> out;
  for (const auto& [name, fs] : m) out.emplace(name, Candidate(fs, old[name], cfg[name]));
  return Val(std::move(out));
}

Val Normalised(const Schema& s, const Val& v) {
  if (!s.state_func || v.IsNil() || v.IsUnknown()) return v;
  auto c = Coerce(Val(s.state_func(v)), s, "");
  return c.ok() ? *c : v;
}

// Where one configured element of a list whose order means nothing stands in the plan: which
// configured element and the prior element it stands for, as far as the plan can tell while some
// keys are not known yet.
struct Place {
  size_t cfg = 0;
  std::optional<size_t> prior;  // none: it stands for no prior element
  bool unsure_element = false;  // the plan at apply may put another element here
  bool unsure_prior = false;    // the element is sure, the prior one it stands for is not
};

// The arrangement for these keys (none: pairs with no prior element): the prior's elements in its
// order, each paired with the first configured element of its key not paired yet, then the rest
// in the configuration's order.
std::vector<std::pair<size_t, std::optional<size_t>>> Arranged(const std::vector<const Val*>& keys,
                                                               const std::vector<const Val*>& prior_keys) {
  std::vector<std::pair<size_t, std::optional<size_t>>> out;
  std::vector<bool> used(keys.size(), false);
  for (size_t p = 0; p < prior_keys.size(); ++p) {
    if (prior_keys[p] == nullptr) continue;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (used[i] || keys[i] == nullptr || !(*keys[i] == *prior_keys[p])) continue;
      used[i] = true;
      out.emplace_back(i, p);
      break;
    }
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!used[i]) out.emplace_back(i, std::nullopt);
  }
  return out;
}

// The configured elements of a list matched by a key (a block's key attribute, or a primitive
// element itself), in the prior's order by their keys. Keys tell the elements apart, so a key not
// known yet may turn out to be any key the prior holds that no other configured element has, or
// none of them: each place is sure where every such outcome puts the same element there,
// standing for the same prior element, and unsure otherwise.
std::vector<Place> InPriorOrder(const std::vector<Val>& cfg, const Val& old, const std::string& key) {
  const std::vector<Val> prior = old.kind() == Val::Kind::kList ? old.List() : std::vector<Val>{};
  const auto unknown = [&](const Val& e) {
    return e.IsUnknown() || (!key.empty() && e.kind() == Val::Kind::kMap && e[key].IsUnknown());
  };
  const auto key_of = [&](const Val& e) -> const Val* {
    if (unknown(e)) return nullptr;
    if (key.empty()) return &e;
    return e.kind() == Val::Kind::kMap ? &e[key] : nullptr;
  };
  std::vector<const Val*> keys, prior_keys;
  std::vector<size_t> later;  // the configured elements whose key is not known yet
  for (size_t i = 0; i < cfg.size(); ++i) {
    keys.push_back(key_of(cfg[i]));
    if (unknown(cfg[i])) later.push_back(i);
  }
  std::vector<const Val*> outcomes{nullptr};  // what a key not known yet may turn out to be
  const auto among = [](const std::vector<const Val*>& in, const Val& k) {
    return std::any_of(in.begin(), in.end(), [&](const Val* o) { return o != nullptr && *o == k; });
  };
  for (const Val& p : prior) {
    prior_keys.push_back(key_of(p));
    if (prior_keys.back() == nullptr) continue;
    const Val& k = *prior_keys.back();
    if (!among(keys, k) && !among(outcomes, k)) outcomes.push_back(prior_keys.back());
  }
  std::vector<Place> out;
  for (const auto& [i, p] : Arranged(keys, prior_keys)) out.push_back({.cfg = i, .prior = p});
  if (later.empty() || outcomes.size() == 1) return out;
  // Every outcome, while they are few; beyond that nothing is sure.
  constexpr size_t kMostOutcomes = 4096;
  size_t count = 1;
  for (size_t n = 0; n < later.size() && count <= kMostOutcomes; ++n) count *= outcomes.size();
  if (count > kMostOutcomes) {
    for (Place& place : out) place.unsure_element = true;
    return out;
  }
  for (size_t n = 0; n < count; ++n) {
    std::vector<bool> taken(outcomes.size(), false);
    bool distinct = true;
    for (size_t j = 0, rest = n; j < later.size(); ++j, rest /= outcomes.size()) {
      const size_t o = rest % outcomes.size();
      distinct = distinct && (o == 0 || !taken[o]);
      taken[o] = true;
      keys[later[j]] = outcomes[o];
    }
    if (!distinct) continue;  // two elements of one key
    const auto arranged = Arranged(keys, prior_keys);
    for (size_t at = 0; at < out.size(); ++at) {
      if (arranged[at].first != out[at].cfg) out[at].unsure_element = true;
      if (arranged[at].second != out[at].prior) out[at].unsure_prior = true;
    }
  }
  return out;
}

// A block none of whose values is known yet.
Val UnknownObject(const SchemaMap& m) {
  std::map<std::string, Val> out;
  for (const auto& [name, fs] : m) out.emplace(name, Val::Unknown());
  return Val(std::move(out));
}

Val Candidate(const Schema& s, const Val& old, const Val& cfg) {
  if (cfg.IsUnknown()) return cfg;
  const bool absent = cfg.IsNil() || (s.IsBlock() && cfg.Len() == 0);
  if (absent) {
    if (s.computed) return old;
    return s.IsBlock() ? Val() : cfg;
  }
  switch (s.type) {
    case Type::kList:
    case Type::kSet: {
      const Schema* es = s.elem_schema.get();
      std::vector<Val> elems;
      std::vector<Place> matched;
      if (s.type == Type::kList && (s.IsBlock() ? !s.matched_by.empty() : s.any_order)) {
        matched = InPriorOrder(cfg.List(), old, s.IsBlock() ? s.matched_by : std::string());
      }
      for (size_t i = 0; i < cfg.List().size(); ++i) {
        const Place* place = matched.empty() ? nullptr : &matched[i];
        if (place != nullptr && place->unsure_element) {
          elems.push_back(s.IsBlock() ? UnknownObject(s.elem_resource->schema) : Val::Unknown());
          continue;
        }
        const Val& e = place == nullptr ? cfg.List()[i] : cfg.List()[place->cfg];
        if (s.type == Type::kSet && e.IsUnknown()) return Val::Unknown();  // identity not yet known
        if (s.IsBlock()) {
          Val prior;
          if (place != nullptr) {
            // Standing for one prior element or another, what the prior gives is not known yet.
            if (place->unsure_prior) {
              const SchemaMap& m = s.elem_resource->schema;
              elems.push_back(SetUnknownsObject(m, CandidateObject(m, Val(), e)));
              continue;
            }
            if (place->prior) prior = old.List()[*place->prior];
          } else if (s.type == Type::kList) {
            prior = old[i];
          } else if (const Set* os = old.AsSet(); os && !e.IsUnknown()) {
            auto it = os->items().find(os->HashOf(e));
            if (it != os->items().end()) prior = it->second;
          }
          elems.push_back(CandidateObject(s.elem_resource->schema, prior, e));
        } else {
          elems.push_back(es ? Normalised(*es, e) : e);
        }
      }
      if (s.type == Type::kList) return Val(std::move(elems));
      return Val(Set(s.SetHash(), elems));
    }
    case Type::kMap:
      return cfg;
    default:
      return Normalised(s, cfg);
  }
}

// Unknown for every computed attribute still unset while planning a create.
Val SetUnknowns(const Schema& s, const Val& v);

Val SetUnknownsObject(const SchemaMap& m, const Val& obj) {
  if (obj.IsUnknown()) return obj;
  std::map<std::string, Val> out;
  for (const auto& [name, fs] : m) out.emplace(name, SetUnknowns(fs, obj[name]));
  return Val(std::move(out));
}

Val SetUnknowns(const Schema& s, const Val& v) {
  if (v.IsNil()) return s.computed ? Val::Unknown() : v;
  if (!s.IsBlock() || v.IsUnknown()) return v;
  std::vector<Val> elems;
  for (const Val& e : v.List()) elems.push_back(SetUnknownsObject(s.elem_resource->schema, e));
  if (s.type == Type::kList) return Val(std::move(elems));
  return Val(Set(s.SetHash(), elems));
}

// Computed fields of block elements the prior state did not have are unknown, on update too.
Val UnknownsInNewElements(const SchemaMap& m, const Val& old, const Val& planned) {
  std::map<std::string, Val> out = planned.Map();
  for (const auto& [name, s] : m) {
    const Val& v = planned[name];
    if (!s.IsBlock() || v.IsUnknown() || v.IsNil()) continue;
    const Val& o = old[name];
    std::vector<Val> elems;
    if (s.type == Type::kList) {
      for (size_t i = 0; i < v.Len(); ++i) {
        elems.push_back(i < o.Len() ? v[i] : SetUnknownsObject(s.elem_resource->schema, v[i]));
      }
      out[name] = Val(std::move(elems));
    } else {
      const Set* os = o.AsSet();
      Set ns(s.SetHash());
      for (const auto& [code, e] : v.AsSet()->items()) {
        bool known = os && os->items().count(code);
        ns.Add(known ? e : SetUnknownsObject(s.elem_resource->schema, e));
      }
      out[name] = Val(ns);
    }
  }
  return Val(std::move(out));
}

std::vector<const Schema*> Chain(const SchemaMap& m, const std::string& key) {
  std::vector<std::string> parts = SplitKey(key);
  // Whole-element keys of block lists ("b.0") belong to the block.
  return SchemaPath(m, parts);
}

// The key of the set element that holds `k`, when the candidate has no such element (it was
// removed or changed identity); empty otherwise.
std::string RemovedSetElement(const std::string& k, const Schema& s, const FlatMap& candidate) {
  const std::vector<std::string> parts = SplitKey(k);
  const Schema* cur = &s;
  std::string prefix = parts.empty() ? "" : parts[0];
  for (size_t i = 1; cur != nullptr && i < parts.size(); ++i) {
    if (!cur->IsCollection() || parts[i] == "#" || parts[i] == "%") return "";
    prefix += "." + parts[i];
    if (cur->type == Type::kSet) {
      auto it = candidate.lower_bound(prefix);
      if (it == candidate.end() || (it->first != prefix && it->first.rfind(prefix + ".", 0) != 0)) return prefix;
    }
    if (!cur->IsBlock() || ++i >= parts.size()) return "";
    auto field = cur->elem_resource->schema.find(parts[i]);
    if (field == cur->elem_resource->schema.end()) return "";
    prefix += "." + parts[i];
    cur = &field->second;
  }
  return "";
}

// Merges the prior and candidate values of attribute `name` key by key; DiffSuppressFunc keeps
// the prior value of each key it judges equal.
Val MergeAttr(const std::string& name, const Schema& s, const SchemaMap& m, const Val& old, const Val& cand,
              const ResourceData* d) {
  FlatMap fo, fc;
  Flatten(old, s, name, fo);
  Flatten(cand, s, name, fc);
  FlatMap fp = fo;
  std::vector<std::string> keys;
  for (const auto& [k, e] : fo) keys.push_back(k);
  for (const auto& [k, e] : fc) {
    if (!fo.count(k)) keys.push_back(k);
  }
  std::sort(keys.begin(), keys.end());
  // Keys of removed set elements that equal their zero value: kept below only as the rest of an
  // element that a suppression keeps.
  std::map<std::string, std::vector<std::string>> zero_keys;
  for (const std::string& k : keys) {
    std::string ot, nt;
    if (!KeyDiffers(k, fo, fc, m, &ot, &nt)) {
      if (!fc.count(k)) {
        if (std::string element = RemovedSetElement(k, s, fc); !element.empty()) zero_keys[element].push_back(k);
      }
      continue;
    }
    auto n = fc.find(k);
    bool suppressed = false;
    if (d) {
      // A value known only at apply is judged only by a suppression that holds whatever it is.
      const bool unknown = n != fc.end() && n->second.unknown;
      std::vector<const Schema*> chain = Chain(m, k);
      for (auto it = chain.rbegin(); it != chain.rend() && !suppressed; ++it) {
        if ((*it)->diff_suppress_func && (!unknown || (*it)->suppresses_unknown)) {
          suppressed = (*it)->diff_suppress_func(k, ot, nt, *d);
        }
      }
    }
    if (suppressed) continue;
    if (n != fc.end()) {
      fp[k] = n->second;
    } else {
      fp.erase(k);
    }
  }
  for (const auto& [element, zeros] : zero_keys) {
    auto kept = fp.lower_bound(element + ".");
    bool other = false;
    for (; kept != fp.end() && kept->first.rfind(element + ".", 0) == 0 && !other; ++kept) {
      other = std::find(zeros.begin(), zeros.end(), kept->first) == zeros.end();
    }
    if (!other) {
      for (const std::string& k : zeros) fp.erase(k);
    }
  }
  return Unflatten(fp, s, name);
}

bool HasUnknownOnRules(const Resource& r) {
  if (!r.id_unknown_on.empty()) return true;
  return std::any_of(r.schema.begin(), r.schema.end(), [](const auto& e) { return !e.second.unknown_on.empty(); });
}

bool Triggered(const UnknownOn& rule, const SchemaMap& m, const ResourceDiff& d) {
  if (!rule.any_update) {
    return std::any_of(rule.keys.begin(), rule.keys.end(), [&](const std::string& k) { return d.HasChange(k); });
  }
  for (const auto& [key, s] : m) {
    if (!(s.required || s.optional)) continue;
    if (std::find(rule.keys.begin(), rule.keys.end(), key) != rule.keys.end()) continue;
    if (d.HasChange(key)) return true;
  }
  return false;
}

// Every rule judges the plan as the configuration and the type's own steps left it; the
// attributes are marked only afterwards, so no rule sees another's result.
Status ApplyUnknownOnRules(const Resource& r, ResourceDiff& d) {
  std::vector<std::string> marked;
  const value::Value raw = d.GetRawConfig();
  for (const auto& [key, s] : r.schema) {
    if (s.unknown_on.empty()) continue;
    if (raw.IsKnown() && !raw.IsNull() && !raw.GetAttr(key).IsNull()) continue;
    if (Triggered(s.unknown_on, r.schema, d)) marked.push_back(key);
  }
  if (!r.id_unknown_on.empty() && Triggered(r.id_unknown_on, r.schema, d)) marked.push_back("id");
  for (const std::string& key : marked) TIVRAK_RETURN_IF_ERROR(d.SetNewComputed(key));
  return Ok();
}

// What a step planned, less the values of top-level attributes that the attribute's own diff
// suppression finds the same as those it was given: a stored form of the same value (a rule tree
// written in another order) keeps the configured value.
Val ChangedByStep(const SchemaMap& m, const Val& before, const Val& after, const ResourceData& view) {
  std::map<std::string, Val> out = after.Map();
  for (auto& [name, v] : out) {
    auto s = m.find(name);
    if (s == m.end() || !s->second.diff_suppress_func || s->second.IsCollection()) continue;
    const Val& was = before[name];
    if (v.IsUnknown() || v.IsNil() || was.IsUnknown() || was.IsNil() || v == was) continue;
    if (s->second.diff_suppress_func(name, was.ToString(), v.ToString(), view)) v = was;
  }
  return Val(std::move(out));
}

// What a step planned, less the unknowns it planned for arguments it found undecided while values
// it turns on are unknown (`ResourceDiff::SetNewUndecided`): while those are not known yet, neither
// is the value, and an unknown agrees with whichever value the apply's plan gives.
Val LessUndecided(const std::set<std::string>& undecided, const Val& before, Val after) {
  std::map<std::string, Val> out = after.Map();
  for (const std::string& path : undecided) {
    auto it = out.find(path);
    if (it != out.end() && it->second.IsUnknown()) it->second = before[path];
  }
  return Val(std::move(out));
}

void ForceNewKeys(const SchemaMap& m, const Val& old, const Val& planned, std::vector<std::string>& out) {
  for (const std::string& k : ChangedKeys(m, old, planned)) {
    std::vector<const Schema*> chain = Chain(m, k);
    if (std::any_of(chain.begin(), chain.end(), [](const Schema* s) { return s->force_new; })) out.push_back(k);
  }
}

}  // namespace

bool KeyDiffers(const std::string& key, const FlatMap& from, const FlatMap& to, const SchemaMap& m, std::string* old_text,
                std::string* new_text) {
  auto o = from.find(key);
  auto n = to.find(key);
  const bool has_o = o != from.end();
  const bool has_n = n != to.end();
  std::string ot, nt;
  if (IsCountKey(key)) {
    ot = has_o ? o->second.text : "0";
    nt = has_n ? n->second.text : "0";
  } else {
    ot = has_o ? o->second.text : "";
    if (has_n) {
      nt = n->second.text;
    } else if (has_o) {
      std::vector<const Schema*> chain = Chain(m, key);
      nt = chain.empty() ? "" : ZeroText(*chain.back());
    }
  }
  if (old_text) *old_text = ot;
  if (new_text) *new_text = nt;
  if (has_n && n->second.unknown) return true;
  if (has_o && o->second.unknown) return true;
  return ot != nt;
}

std::vector<std::string> ChangedKeys(const SchemaMap& m, const Val& from, const Val& to) {
  FlatMap fo, ft;
  FlattenObject(from, m, "", fo);
  FlattenObject(to, m, "", ft);
  std::vector<std::string> keys;
  for (const auto& [k, e] : fo) keys.push_back(k);
  for (const auto& [k, e] : ft) {
    if (!fo.count(k)) keys.push_back(k);
  }
  std::sort(keys.begin(), keys.end());
  std::vector<std::string> out;
  for (const std::string& k : keys) {
    if (KeyDiffers(k, fo, ft, m, nullptr, nullptr)) out.push_back(k);
  }
  return out;
}

Val DropUnknowns(const Val& v) {
  if (v.IsUnknown()) return Val();
  switch (v.kind()) {
    case Val::Kind::kList: {
      std::vector<Val> out;
      for (const Val& e : v.List()) out.push_back(DropUnknowns(e));
      return Val(std::move(out));
    }
    case Val::Kind::kSet: {
      Set out(v.AsSet()->hash());
      for (const Val& e : v.List()) out.Add(DropUnknowns(e));
      return Val(out);
    }
    case Val::Kind::kMap: {
      std::map<std::string, Val> out;
      for (const auto& [k, e] : v.Map()) out.emplace(k, DropUnknowns(e));
      return Val(std::move(out));
    }
    default:
      return v;
  }
}

PlanResult Engine::Plan(const Context& ctx, const std::shared_ptr<const Resource>& res, const Val& old,
                        const std::string& old_id, const Val& cfg, const value::Value& raw_config, const Meta& meta,
                        const std::map<std::string, Duration>& timeouts, bool keep_own_steps) {
  const SchemaMap& m = res->schema;
  const bool create = old.IsNil();

  // The view diff suppression reads: prior state against the configuration.
  auto sl = std::make_unique<Layers>();
  sl->res = res;
  sl->old = old;
  sl->next = cfg;
  sl->cfg = cfg;
  sl->fallback_to_old = true;
  sl->raw_config = raw_config;
  sl->id = sl->old_id = old_id;
  sl->timeouts = timeouts;
  ResourceData sd = Data(std::move(sl));

  std::map<std::string, Val> planned, unsuppressed;
  bool suppressed = false;
  for (const auto& [name, s] : m) {
    Val c = Candidate(s, old[name], cfg[name]);
    Val v = MergeAttr(name, s, m, old[name], c, &sd);
    if (keep_own_steps) {
      // The rows' diff suppressions (at any depth) are the type's own step: the plan without them,
      // but where the type states that its comparison keeps a value out of the plan.
      const bool unplanned = std::any_of(res->stated.begin(), res->stated.end(), [&](const value::Stated& st) {
        return st.unplanned && st.path == name;
      });
      Val u = unplanned ? v : MergeAttr(name, s, m, old[name], c, nullptr);
      suppressed = suppressed || !(u == v);
      unsuppressed.emplace(name, std::move(u));
    }
    planned.emplace(name, std::move(v));
  }

  PlanResult out;
  Val planned_tree(std::move(planned));
  // Plan customisation of a create already sees the computed values as known only after apply.
  if (create) planned_tree = SetUnknownsObject(m, planned_tree);
  if (suppressed) {
    Val before(std::move(unsuppressed));
    out.own_steps.push_back({"its diff suppression", create ? SetUnknownsObject(m, before) : before, planned_tree});
  }
  const bool rules = !create && HasUnknownOnRules(*res);
  const bool declared = std::any_of(res->rules.begin(), res->rules.end(),
                                    [](const value::Rule& r) { return r.RunsAt(value::RuleStep::kPlan); });
  if (res->customize_diff || rules || declared) {
    auto dl = std::make_unique<Layers>();
    dl->res = res;
    dl->old = old;
    dl->next = planned_tree;
    dl->cfg = cfg;
    dl->raw_config = raw_config;
    dl->id = dl->old_id = old_id;
    dl->timeouts = timeouts;
    ResourceDiff rd(std::move(dl));
    const value::AskedStep asked(ctx, res->rules, value::RuleStep::kPlan);
    Status st = res->customize_diff ? res->customize_diff(asked.ctx(), rd, meta) : Ok();
    if (keep_own_steps && res->customize_diff) {
      out.own_steps.push_back({"its customize_diff", planned_tree,
                               LessUndecided(rd.l_->undecided, planned_tree,
                                             ChangedByStep(m, planned_tree, rd.l_->NewTree(), sd))});
    }
    // The type's declared rules judge what its own steps planned; a replacement those steps planned
    // is judged as the create it plans (below), where nothing stored is changed.
    if (st.ok() && declared && (create || rd.l_->force_new_keys.empty())) {
      out.diagnostics = value::EnforceRules(res->rules, ReaderRuleView(rd, value::RuleStep::kPlan, &meta));
      if (out.diagnostics.HasError()) {
        out.planned = planned_tree;
        return out;
      }
    }
    if (st.ok() && rules) {
      Val before = keep_own_steps ? rd.l_->NewTree() : Val();
      st = ApplyUnknownOnRules(*res, rd);
      if (keep_own_steps) {
        out.own_steps.push_back({"its rows' UnknownOn rules", std::move(before), rd.l_->NewTree()});
      }
    }
    if (!st.ok()) {
      out.diagnostics.AddError(st.error().Message());
      asked.Mark(&out.diagnostics);
      out.planned = planned_tree;
      return out;
    }
    planned_tree = rd.l_->NewTree();
    out.requires_new = rd.l_->force_new_keys;
    out.id_unknown = rd.l_->id_unknown;
  }
  if (create) {
    out.planned = SetUnknownsObject(m, planned_tree);
    out.requires_new.clear();
    return out;
  }
  ForceNewKeys(m, old, planned_tree, out.requires_new);
  std::sort(out.requires_new.begin(), out.requires_new.end());
  out.requires_new.erase(std::unique(out.requires_new.begin(), out.requires_new.end()), out.requires_new.end());
  if (!out.requires_new.empty()) {
    // A replacement is planned as a create; plan customisation sees no ID again.
    PlanResult fresh = Plan(ctx, res, Val(), "", cfg, raw_config, meta, timeouts, keep_own_steps);
    out.diagnostics.Append(fresh.diagnostics);
    out.own_steps = std::move(fresh.own_steps);
    out.planned = fresh.planned;
    return out;
  }
  out.planned = UnknownsInNewElements(m, old, planned_tree);
  return out;
}

namespace {
bool SuppressesOnRefresh(const Schema& s) { return s.diff_suppress_on_refresh && s.diff_suppress_func; }

bool NestedSuppressesOnRefresh(const Schema& s) {
  if (s.IsBlock()) {
    for (const auto& [name, fs] : s.elem_resource->schema) {
      if (SuppressesOnRefresh(fs) || NestedSuppressesOnRefresh(fs)) return true;
    }
    return false;
  }
  return s.elem_schema && SuppressesOnRefresh(*s.elem_schema);
}
}  // namespace

Val Engine::SuppressOnRefresh(const ResourceData& d, const Val& old, const Val& read) {
  const SchemaMap& m = d.l_->schema();
  std::map<std::string, Val> out = read.Map();
  for (const auto& [name, s] : m) {
    if (SuppressesOnRefresh(s)) {
      out[name] = MergeAttr(name, s, m, old[name], read[name], &d);
      continue;
    }
    if (!NestedSuppressesOnRefresh(s)) continue;
    // Fields inside blocks: each stored key the read changes is judged by that field's own rule.
    FlatMap fo, fr;
    Flatten(old[name], s, name, fo);
    Flatten(read[name], s, name, fr);
    bool kept = false;
    for (auto& [k, e] : fr) {
      auto o = fo.find(k);
      if (o == fo.end() || o->second == e || o->second.unknown || e.unknown) continue;
      std::vector<const Schema*> chain = Chain(m, k);
      if (chain.empty() || !SuppressesOnRefresh(*chain.back())) continue;
      if (chain.back()->diff_suppress_func(k, o->second.text, e.text, d)) {
        e = o->second;
        kept = true;
      }
    }
    if (kept) out[name] = Unflatten(fr, s, name);
  }
  return Val(std::move(out));
}

namespace {
// Whether a diff suppression sits at or below `s` with no set on the way, whose keys name
// elements by identity and so cannot take another element's value.
bool SuppressesOutsideSets(const Schema& s) {
  if (s.type == Type::kSet) return false;
  if (s.diff_suppress_func) return true;
  if (s.IsBlock()) {
    const SchemaMap& fields = s.elem_resource->schema;
    return std::any_of(fields.begin(), fields.end(), [](const auto& f) { return SuppressesOutsideSets(f.second); });
  }
  return false;
}
}  // namespace

Val Engine::HeldToPlan(const ResourceData& applied, const Val& result) {
  const Layers& a = *applied.l_;
  const SchemaMap& m = a.schema();
  auto vl = std::make_unique<Layers>();
  vl->res = a.res;
  vl->old = result;
  vl->next = a.next;
  vl->cfg = a.cfg;
  vl->raw_config = a.raw_config;
  vl->id = vl->old_id = a.id;
  vl->timeouts = a.timeouts;
  const ResourceData view = Data(std::move(vl));
  std::map<std::string, Val> out = result.Map();
  for (const auto& [name, s] : m) {
    const Val& planned = a.next[name];
    if (!SuppressesOutsideSets(s) || planned.IsUnknown() || result[name] == planned) continue;
    FlatMap fr, fp;
    Flatten(result[name], s, name, fr);
    Flatten(planned, s, name, fp);
    std::vector<std::string> keys;
    for (const auto& [k, e] : fr) keys.push_back(k);
    for (const auto& [k, e] : fp) {
      if (!fr.count(k)) keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end());
    FlatMap kept = fr;
    bool changed = false;
    for (const std::string& k : keys) {
      std::string rt, pt;
      if (!KeyDiffers(k, fr, fp, m, &rt, &pt)) continue;
      auto p = fp.find(k);
      if (p != fp.end() && p->second.unknown) continue;
      std::vector<const Schema*> chain = Chain(m, k);
      bool same = false;
      for (auto it = chain.rbegin(); it != chain.rend() && !same; ++it) {
        if ((*it)->diff_suppress_func) same = (*it)->diff_suppress_func(k, rt, pt, view);
      }
      if (!same) continue;
      if (p != fp.end()) {
        kept[k] = p->second;
      } else {
        kept.erase(k);
      }
      changed = true;
    }
    if (changed) out[name] = Unflatten(kept, s, name);
  }
  return Val(std::move(out));
}

Val Engine::ResultTree(const ResourceData& d) {
  const Layers& l = *d.l_;
  if (l.partial && !l.old.IsNil()) return l.old;
  return DropUnknowns(l.NewTree());
}

}  // namespace tivrak::tfplugin::sdk::internal
