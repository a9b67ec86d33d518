/*
 * Answers reads of old and new attribute values and records writes, over layers holding the prior
 * state, the planned object, the configuration and what resource code has written. ResourceData
 * and ResourceDiff share the same lookups, in which a written value wins over the planned one.
 * Writes go into `written` under a top-level name and leave the old and planned layers as they
 * were, so old and new can still be compared afterwards. ResourceDiff can also mark values unknown
 * and collect the keys that force replacement.
 */
#include "tfplugin/sdk/resource_data.h"

#include <algorithm>

#include "tfplugin/sdk/engine.h"
#include "tfplugin/sdk/tree.h"

namespace tivrak::tfplugin::sdk {

using internal::Found;
using internal::Layers;
using internal::Lookup;

namespace internal {

// A written value wins even when it is nil, so writing nil hides the planned value. The old value
// stands in only for a nil planned one, and only under fallback_to_old.
Val Layers::NewAttr(const std::string& name) const {
  auto w = written.find(name);
  if (w != written.end()) return w->second;
  Val v = next[name];
  if (v.IsNil() && fallback_to_old) return old[name];
  return v;
}

Val Layers::NewTree() const {
  std::map<std::string, Val> m;
  for (const auto& [name, s] : schema()) m.emplace(name, NewAttr(name));
  return Val(std::move(m));
}

namespace {
// "rule.0.port" gives "rule"; a key without a dot comes back whole, since find then returns npos.
std::string TopKey(std::string_view key) { return std::string(key.substr(0, key.find('.'))); }

// Turns a lookup result into what resource code sees. A result with neither fields nor a schema
// has no type to take a zero from, so an unknown there reads as 0.
Val MaterialiseFound(const Found& f) {
  if (f.fields) return MaterialiseObject(f.value, *f.fields);
  if (f.schema) return Materialise(f.value, *f.schema);
  if (f.value.IsUnknown()) return Val(0);
  return f.value;
}
}  // namespace

// An undeclared top-level name reads as nil. Only the one attribute the key starts with is put in
// the tree, as the rest cannot affect the lookup.
Val Layers::GetNew(std::string_view key) const {
  const std::string top = TopKey(key);
  if (!schema().count(top)) return Val();
  Val tree(std::map<std::string, Val>{{top, NewAttr(top)}});
  Found f = Lookup(tree, schema(), key);
  // Resource code sees the configured text of an attribute the state stores normalised, but only
  // where the plan changes it: an unchanged value reads as stored, so HasChange stays false.
  if (f.schema && f.schema->state_func && !written.count(top) && !cfg.IsNil() && !fallback_to_old &&
      (old.IsNil() || Lookup(old, schema(), key).value != f.value)) {
    // With a state_func that lowercases, old "a" and configured "B" planned as "b" reads "B",
    // while configured "A" planned as "a" equals the old value and reads "a". An absent or unknown
    // configured value falls through to the planned one.
    Found c = Lookup(cfg, schema(), key);
    if (c.exists && !c.value.IsUnknown()) return Materialise(c.value, *f.schema);
  }
  return MaterialiseFound(f);
}

// Reads the old layer alone: neither writes nor configured text show here.
Val Layers::GetOld(std::string_view key) const {
  const std::string top = TopKey(key);
  if (!schema().count(top)) return Val();
  return MaterialiseFound(Lookup(old, schema(), key));
}

}  // namespace internal

namespace {

// The flag means non-zero, so an explicit false or 0 gives false just as an unset attribute does;
// ExistsOf tells these apart.
std::pair<Val, bool> OkOf(const Layers& l, std::string_view key) {
  Val v = l.GetNew(key);
  return {v, !v.IsZero()};
}

// The flag reports presence whatever the value: a configured 0 that is planned as absent still
// gives true. A value unknown in both the new tree and the configuration gives false.
std::pair<Val, bool> ExistsOf(const Layers& l, std::string_view key) {
  const std::string top(key.substr(0, key.find('.')));
  Val tree(std::map<std::string, Val>{{top, l.NewAttr(top)}});
  Found f = Lookup(tree, l.schema(), key);
  bool exists = f.exists && !f.value.IsUnknown();
  if (!exists && !l.cfg.IsNil()) {
    // A zero the user wrote is planned as absent; the configuration still knows it.
    Found c = Lookup(l.cfg, l.schema(), key);
    exists = c.exists && !c.value.IsUnknown();
  }
  return {l.GetNew(key), exists};
}

}  // namespace

// ---- ResourceData ----

ResourceData::ResourceData(std::unique_ptr<Layers> l) : l_(std::move(l)) {}
// The copy gets its own Layers, so a later Set or SetId on one does not show in the other.
ResourceData::ResourceData(const ResourceData& o) : l_(std::make_unique<Layers>(*o.l_)) {}
ResourceData& ResourceData::operator=(const ResourceData& o) {
  if (this != &o) l_ = std::make_unique<Layers>(*o.l_);
  return *this;
}
ResourceData::~ResourceData() = default;

Val ResourceData::Get(std::string_view key) const { return l_->GetNew(key); }
std::pair<Val, bool> ResourceData::GetOk(std::string_view key) const { return OkOf(*l_, key); }
std::pair<Val, bool> ResourceData::GetOkExists(std::string_view key) const { return ExistsOf(*l_, key); }
std::pair<Val, Val> ResourceData::GetChange(std::string_view key) const { return {l_->GetOld(key), l_->GetNew(key)}; }
bool ResourceData::HasChange(std::string_view key) const {
  auto [o, n] = GetChange(key);
  return o != n;
}
bool ResourceData::HasChanges(std::initializer_list<std::string_view> keys) const {
  return std::any_of(keys.begin(), keys.end(), [&](std::string_view k) { return HasChange(k); });
}
// Walks top-level names, so a nested path such as "rule.0" among the keys excludes nothing.
bool ResourceData::HasChangesExcept(std::initializer_list<std::string_view> keys) const {
  for (const auto& [name, s] : l_->schema()) {
    if (std::find(keys.begin(), keys.end(), name) != keys.end()) continue;
    if (HasChange(name)) return true;
  }
  return false;
}
value::Value ResourceData::GetRawConfig() const { return l_->raw_config; }

Status ResourceData::Set(std::string_view key, const Val& v) {
  if (key.find('.') != std::string_view::npos) {
    return Errorf("Set: only top-level attributes can be written: {}", key);
  }
  auto it = l_->schema().find(std::string(key));
  if (it == l_->schema().end()) return Errorf("Invalid address to set: {}", key);
  // Coerced before it is stored, so a value that does not fit the schema leaves any earlier write
  // in place.
  TIVRAK_ASSIGN_OR_RETURN(Val c, internal::Coerce(v, it->second, key));
  l_->written[std::string(key)] = std::move(c);
  return Ok();
}

std::string ResourceData::Id() const { return l_->id; }
// Computes the import id from the resulting attributes, and falls back to the plain id when the
// type declares none or it yields no value.
std::string ResourceData::ImportID() const {
  if (!l_->res || !l_->res->import_id.declared()) return Id();
  const Val tree = internal::Engine::ResultTree(*this);
  std::map<std::string, value::Value> attrs;
  for (const auto& [name, s] : l_->schema()) attrs.emplace(name, internal::ToValue(tree[name], s, internal::TypeOf(s)));
  // The schema need not declare "id", so it is added here, as null rather than "" while the
  // resource has no id.
  if (!attrs.count("id")) attrs["id"] = Id().empty() ? value::Value::Null(value::Type::String()) : value::Value::String(Id());
  return l_->res->import_id.Of(value::Value::ObjectOf(std::move(attrs))).value_or(Id());
}
void ResourceData::SetId(std::string id) {
  // After SetId("a") and then SetId(""), id is empty but last_id is still "a".
  if (!id.empty()) l_->last_id = id;
  l_->id = std::move(id);
}
void ResourceData::Partial(bool on) { l_->partial = on; }
bool ResourceData::IsNewResource() const { return l_->new_resource; }
bool ResourceData::Writing() const { return l_->writing; }

// A timeout declared by the type for the operation comes before a "default" entry in l_->timeouts:
// with a declared create of 20m and a "default" entry of 5m, "create" gives 20m and an operation
// with no timeout of its own gives 5m.
Duration ResourceData::Timeout(std::string_view op) const {
  auto find = [&](std::string_view k) -> std::optional<Duration> {
    auto it = l_->timeouts.find(std::string(k));
    if (it != l_->timeouts.end()) return it->second;
    return std::nullopt;
  };
  if (auto d = find(op)) return *d;
  if (const auto& t = l_->res->timeouts) {
    const std::optional<Duration>* declared = nullptr;
    if (op == "create") declared = &t->create;
    else if (op == "read") declared = &t->read;
    else if (op == "update") declared = &t->update;
    else if (op == "delete") declared = &t->delete_;
    if (declared && *declared) return **declared;
  }
  if (auto d = find("default")) return *d;
  if (l_->res->timeouts && l_->res->timeouts->default_) return *l_->res->timeouts->default_;
  return kDefaultTimeout;
}

ResourceData ResourceData::ForState(std::shared_ptr<const Resource> r, const value::Value& state) {
  auto l = std::make_unique<Layers>();
  l->res = std::move(r);
  l->old = internal::ObjectFromValue(state, l->res->schema, false);
  // Old and next start equal, so nothing reads as changed until something is Set.
  l->next = l->old;
  if (!state.IsNull() && state.IsKnown()) {
    value::Value id = state.GetAttr("id");
    if (!id.IsNull() && id.IsKnown() && id.type().kind() == value::TypeKind::kString) l->id = id.AsString();
  }
  l->old_id = l->id;
  return ResourceData(std::move(l));
}

// ---- ResourceDiff ----

ResourceDiff::ResourceDiff(std::unique_ptr<Layers> l) : l_(std::move(l)) {}
ResourceDiff::~ResourceDiff() = default;

Val ResourceDiff::Get(std::string_view key) const { return l_->GetNew(key); }
std::pair<Val, bool> ResourceDiff::GetOk(std::string_view key) const { return OkOf(*l_, key); }
std::pair<Val, bool> ResourceDiff::GetOkExists(std::string_view key) const { return ExistsOf(*l_, key); }
std::pair<Val, Val> ResourceDiff::GetChange(std::string_view key) const { return {l_->GetOld(key), l_->GetNew(key)}; }
bool ResourceDiff::HasChange(std::string_view key) const {
  auto [o, n] = GetChange(key);
  if (o != n) return true;
  // An unknown planned value reads as zero but is a change.
  return !NewValueKnown(key);
}
value::Value ResourceDiff::GetRawConfig() const { return l_->raw_config; }
// The id from before the change, which SetNewComputed("id") does not alter.
std::string ResourceDiff::Id() const { return l_->old_id; }

// An undeclared name counts as known.
bool ResourceDiff::NewValueKnown(std::string_view key) const {
  const std::string top(key.substr(0, key.find('.')));
  if (!l_->schema().count(top)) return true;
  Val tree(std::map<std::string, Val>{{top, l_->NewAttr(top)}});
  Found f = Lookup(tree, l_->schema(), key);
  return !f.value.IsUnknown();
}

// The prefix is compared as plain text: "rule" also matches "rules.0.port", and an empty prefix
// returns every changed key.
std::vector<std::string> ResourceDiff::GetChangedKeysPrefix(std::string_view prefix) const {
  std::vector<std::string> out;
  for (std::string& k : internal::ChangedKeys(l_->schema(), l_->old, l_->NewTree())) {
    if (k.compare(0, prefix.size(), prefix) == 0) out.push_back(std::move(k));
  }
  return out;
}

namespace {
// The key is looked up whole, so a nested path is refused along with undeclared names and
// attributes that are not computed.
Result<const Schema*> ComputedKey(const Layers& l, std::string_view key, std::string_view caller) {
  auto it = l.schema().find(std::string(key));
  if (it == l.schema().end()) return Errorf("{}: invalid key: {}", caller, key);
  if (!it->second.computed) return Errorf("{} only operates on computed keys - {} is not one", caller, key);
  return &it->second;
}
}  // namespace

Status ResourceDiff::SetNew(std::string_view key, const Val& v) {
  TIVRAK_ASSIGN_OR_RETURN(const Schema* s, ComputedKey(*l_, key, "SetNew"));
  TIVRAK_ASSIGN_OR_RETURN(Val c, internal::Coerce(v, *s, key));
  // The plan must hold the normalised form the state stores, so state_func runs here too. Its
  // result is coerced again to fit the attribute's type.
  if (s->state_func && !c.IsNil() && !c.IsUnknown() && !s->IsCollection()) {
    TIVRAK_ASSIGN_OR_RETURN(c, internal::Coerce(Val(s->state_func(c)), *s, key));
  }
  l_->written[std::string(key)] = std::move(c);
  return Ok();
}

Status ResourceDiff::SetNewComputed(std::string_view key) {
  // An id outside the schema has no attribute to write, so a flag carries it; a declared id takes
  // the ordinary path and must be computed.
  if (key == "id" && !l_->schema().count("id")) {
    l_->id_unknown = true;
    return Ok();
  }
  TIVRAK_RETURN_IF_ERROR(ComputedKey(*l_, key, "SetNewComputed"));
  l_->written[std::string(key)] = Val::Unknown();
  return Ok();
}

Status ResourceDiff::SetNewUndecided(std::string_view key, const std::vector<std::string>& deciding) {
  // At least one deciding key must be unknown. An empty list is refused too, as all_of is true for
  // it.
  if (std::all_of(deciding.begin(), deciding.end(), [&](const std::string& k) { return NewValueKnown(k); })) {
    return Errorf("SetNewUndecided: {} is decided by known values alone", key);
  }
  TIVRAK_RETURN_IF_ERROR(SetNewComputed(key));
  l_->undecided.insert(std::string(key));
  return Ok();
}

Status ResourceDiff::Clear(std::string_view key) {
  std::string k(key);
  if (!l_->schema().count(k)) return Errorf("Clear: invalid key: {}", key);
  // Writing the old value, rather than erasing the entry, hides the planned change, because
  // written values win.
  l_->written[k] = l_->old[k];
  auto& fk = l_->force_new_keys;
  // Clearing "rule" drops "rule" and "rule.0.port"; the added dot keeps "rules".
  fk.erase(std::remove_if(fk.begin(), fk.end(),
                          [&](const std::string& f) { return f == k || f.compare(0, k.size() + 1, k + ".") == 0; }),
           fk.end());
  return Ok();
}

// Call it after the SetNew or SetNewComputed that causes the change, since an unchanged key is an
// error. An unknown new value counts as a change.
Status ResourceDiff::ForceNew(std::string_view key) {
  if (!HasChange(key)) return Errorf("ForceNew: No changes for {}", key);
  l_->force_new_keys.emplace_back(key);
  return Ok();
}

}  // namespace tivrak::tfplugin::sdk
