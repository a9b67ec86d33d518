/*
 * Judges plans and reads by comparing them with what was configured, and returns the display paths
 * that stand out, an empty result meaning nothing to report. Two of the checks step into a change
 * along a parsed path and skip what does not parse or resolve; two others walk the schema beside
 * the values. For a read, Uncomputed and UncomputedIn call each other down through nested objects
 * and blocks, adding to one shared list. No state is kept between calls.
 */
#include "docsgen/unknowns.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "docsgen/references.h"
#include "testing/tfdriver/builtin.h"
#include "testing/tfdriver/checks.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/decode.h"
#include "testing/tfdriver/functions.h"

namespace tivrak::docsgen::unknowns {

namespace value = tfplugin::value;
using lifecycle::Late;

namespace {

// Looks through nested blocks at every depth. One attribute that can also be configured makes the
// answer false, while a block with no attributes and no nested blocks counts as all computed.
bool AllComputed(const value::Block& b) {
  return std::all_of(b.attributes.begin(), b.attributes.end(),
                     [](const value::Attribute& a) { return a.computed && !a.optional && !a.required; }) &&
         std::all_of(b.block_types.begin(), b.block_types.end(),
                     [](const value::NestedBlock& nb) { return AllComputed(*nb.block); });
}

}  // namespace

// ---- judging a run ----

std::vector<std::string> ReadAsKnown(const tfdriver::RunResult& run, const std::vector<Late>& late) {
  std::vector<std::string> out;
  for (const Late& l : late) {
    const tfdriver::Change* c = run.FindChange(l.argument.address);
    // Without a change, or with nothing left after it, there is no planned value to judge.
    if (!c || c->action == tfdriver::Action::kDelete || c->after.IsNull()) continue;
    const auto path = tfdriver::ParsePath(l.argument.path);
    if (!path.ok()) continue;
    const std::optional<value::Value> planned = path->Apply(c->after);
    if (planned && planned->IsKnown()) out.push_back(l.argument.path + " planned " + planned->DebugString());
  }
  return out;
}

std::vector<std::string> KnownResults(const value::Block& schema, const value::Value& config,
                                      const value::Value& planned) {
  std::vector<std::string> out;
  if (!planned.IsKnown() || planned.IsNull()) return out;
  for (const value::Attribute& a : schema.attributes) {
    // An attribute that is both optional and computed is judged too, but only while the
    // configuration leaves it null; a configured value is rightly known.
    if (a.computed && config.GetAttr(a.name).IsNull() && planned.GetAttr(a.name).IsKnown()) {
      out.push_back(a.name + " planned " + planned.GetAttr(a.name).DebugString());
    }
  }
  for (const value::NestedBlock& nb : schema.block_types) {
    const value::Value written = config.GetAttr(nb.type_name);
    // Length is asked only of a known value. A block whose configuration is still unknown is not
    // taken as unwritten, so it is not reported.
    const bool none = written.IsNull() || (written.IsKnown() && written.Length() == 0);
    if (none && AllComputed(*nb.block) && planned.GetAttr(nb.type_name).IsKnown()) {
      out.push_back(nb.type_name + " (computed results served as blocks) planned " +
                    planned.GetAttr(nb.type_name).DebugString());
    }
  }
  return out;
}

namespace {

// A value there: known and not null.
bool Gives(const value::Value& v) { return v.IsKnown() && !v.IsNull(); }

// Declared ahead because UncomputedIn calls it for each pair of elements and it calls UncomputedIn
// for each nested value.
void Uncomputed(const std::vector<value::Attribute>& attributes,
                const std::vector<value::NestedBlock>& blocks, const value::Value& configured,
                const value::Value& read, const std::string& at, std::vector<std::string>& out);

// The elements of a block or nested object the configuration writes (`configured`), each beside
// the read's at its place: a list's by index, a map's by key, a single one as it is. A set's
// elements have no place to pair them by.
void UncomputedIn(value::NestingMode nesting, const std::vector<value::Attribute>& attributes,
                  const std::vector<value::NestedBlock>& blocks, const value::Value& configured,
                  const value::Value& read, const std::string& path, std::vector<std::string>& out) {
  switch (nesting) {
    case value::NestingMode::kList:
      // Stops at the shorter list: with three configured elements and two read, only [0] and [1]
      // are compared.
      for (size_t i = 0; i < configured.Length() && i < read.Length(); ++i) {
        Uncomputed(attributes, blocks, configured.Index(i), read.Index(i),
                   path + "[" + std::to_string(i) + "]", out);
      }
      return;
    case value::NestingMode::kMap:
      for (const auto& [key, c] : configured.MapElements()) {
        // A key the read lacks is passed over, and keys only the read holds are never visited.
        if (const std::optional<value::Value> r = read.MapElement(key)) {
          Uncomputed(attributes, blocks, c, *r, path + "[\"" + key + "\"]", out);
        }
      }
      return;
    case value::NestingMode::kSet:
    case value::NestingMode::kInvalid:
      return;
    default:
      Uncomputed(attributes, blocks, configured, read, path, out);
  }
}

void Uncomputed(const std::vector<value::Attribute>& attributes,
                const std::vector<value::NestedBlock>& blocks, const value::Value& configured,
                const value::Value& read, const std::string& at, std::vector<std::string>& out) {
  // Ends the descent where either side is null or unknown, so the member lookups below work on
  // real objects.
  if (!Gives(configured) || !Gives(read)) return;
  const auto path = [&](const std::string& name) { return at.empty() ? name : at + "." + name; };
  for (const value::Attribute& a : attributes) {
    const value::Value c = configured.GetAttr(a.name), r = read.GetAttr(a.name);
    // An unknown configured value matches neither branch and is not judged. A null one is reported
    // if the read fills it and the schema does not compute it: for "b" within "a[0]" the path is
    // "a[0].b".
    if (c.IsKnown() && c.IsNull()) {
      if (Gives(r) && !a.computed) out.push_back(path(a.name));
    } else if (a.nested && Gives(c) && Gives(r)) {
      // The empty list stands for blocks: a nested attribute type passes on attributes only.
      UncomputedIn(a.nested->nesting, a.nested->attributes, {}, c, r, path(a.name), out);
    }
  }
  for (const value::NestedBlock& nb : blocks) {
    const value::Value c = configured.GetAttr(nb.type_name), r = read.GetAttr(nb.type_name);
    if (!Gives(r) || !c.IsKnown()) continue;
    const bool collection = nb.nesting == value::NestingMode::kList ||
                            nb.nesting == value::NestingMode::kSet || nb.nesting == value::NestingMode::kMap;
    // An empty collection means the same as null here, that the configuration writes no such
    // block. Length is asked of collections alone, as a single block has no elements to count.
    const bool none = c.IsNull() || (collection && c.Length() == 0);
    // A collection the read leaves empty is not a filled one, so it needs at least one element to
    // be reported. An unwritten block gives one path for the whole of it, without a look at its
    // attributes.
    if (none && (!collection || r.Length() > 0)) {
      out.push_back(path(nb.type_name));
    } else if (!none) {
      UncomputedIn(nb.nesting, nb.block->attributes, nb.block->block_types, c, r, path(nb.type_name), out);
    }
  }
}

}  // namespace

std::vector<std::string> UncomputedResults(const value::Block& schema, const value::Value& configured,
                                           const value::Value& read) {
  std::vector<std::string> out;
  Uncomputed(schema.attributes, schema.block_types, configured, read, "", out);
  return out;
}

bool SaysReplaceTriggeredBy(const TypeInfo& t) {
  constexpr std::string_view kName = "replace_triggered_by";
  for (const std::string& said : t.stated) {
    if (said.find(kName) != std::string::npos) return true;
  }
  // The name may stand in an attribute's own text and not in the type's sentences, so both are
  // searched.
  for (const auto& [path, facts] : t.facts) {
    if (facts.accepts.find(kName) != std::string::npos) return true;
  }
  return false;
}

std::set<std::string> PlannedNothing(const tfdriver::Change& c, const std::vector<Late>& changed) {
  std::set<std::string> out;
  for (const Late& l : changed) {
    if (l.argument.address != c.address) continue;
    // A change that does nothing planned none of its arguments, so each path is taken without
    // comparing values, even one that would not parse.
    if (c.action == tfdriver::Action::kNoOp) {
      out.insert(l.argument.path);
      continue;
    }
    const auto path = tfdriver::ParsePath(l.argument.path);
    // An object being created has no prior value to compare with.
    if (!path.ok() || c.before.IsNull()) continue;
    const std::optional<value::Value> before = path->Apply(c.before), after = path->Apply(c.after);
    // Counts only where the path resolves on both sides: "x" before and "x" after is listed, "x"
    // and "y" is not, and a path missing from one side is left out.
    if (before && after && *before == *after) out.insert(l.argument.path);
  }
  return out;
}

}  // namespace tivrak::docsgen::unknowns
