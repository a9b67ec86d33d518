/*
 * Lets declared rules read the toolkit's data by turning a dotted rule path into a toolkit key, an
 * attribute path for diagnostics, or a walk through values already in hand. ReaderRuleView answers
 * from a plan or an apply and hands out an ElementView per element of a block, which does the same
 * for nested blocks. Current values are first checked for being unknown, then reduced to a Seen by
 * SeenOf. PlanCheck and ConfigCheck wrap plain functions as rules that act only on the kind of
 * view they can read.
 */
#include "tfplugin/sdk/rules.h"

#include "base/text.h"

namespace tivrak::tfplugin::sdk {

namespace {

std::vector<std::string> Steps(const std::string& path) { return Split(path, "."); }

// "network.port" (the attribute of a block of one element) as the toolkit's key "network.0.port".
std::string KeyOf(const std::string& path) {
  // Each step after the first is preceded by index 0, so "a.b.c" becomes "a.0.b.0.c" and reads the
  // first element of the blocks it passes.
  std::string key;
  for (const std::string& s : Steps(path)) key += key.empty() ? s : ".0." + s;
  return key;
}

// From an empty start "network.port" gives network, index 0, port. Where `at` already points at an
// element, the first step takes no index because the element is chosen.
value::AttributePath PathIn(value::AttributePath at, const std::string& path) {
  bool first = true;
  for (const std::string& s : Steps(path)) {
    if (!first) at = at.Index(0);
    at = at.Attr(s);
    first = false;
  }
  return at;
}

// Follows the same path through one element's value. An empty collection on the way, or a step
// into something that is no map, ends the walk with an empty Val instead of an error.
Val Inside(const Val& v, const std::string& path) {
  Val at = v;
  bool first = true;
  for (const std::string& s : Steps(path)) {
    if (!first) at = at.Len() > 0 ? at.List().front() : Val();
    if (at.kind() != Val::Kind::kMap) return Val();
    at = at[s];
    first = false;
  }
  return at;
}

std::vector<Val> ElementsOf(const Val& v) {
  if (v.kind() == Val::Kind::kList || v.kind() == Val::Kind::kSet) return v.List();
  // A map is a block held as one object, so it counts as a single element.
  if (v.kind() == Val::Kind::kMap) return {v};
  return {};
}

// The toolkit's reads give a value known only at apply as its zero; the plan's own reader tells
// them apart where a key names the element (a list's: a set's elements have no index).
bool KnownOnlyAtApply(const Reader& d, const std::string& key) {
  // The cast fails for a ResourceData, so during apply nothing is reported as unknown here.
  const auto* diff = dynamic_cast<const ResourceDiff*>(&d);
  return diff != nullptr && !key.empty() && !diff->NewValueKnown(key);
}

// One element of a block: its fields as the toolkit holds them. `key` is the element's toolkit
// key ("rule.1") where it has one, for what is known only at apply.
class ElementView final : public value::RuleView {
 public:
  ElementView(Val now, Val before, value::RuleStep step, bool creating, value::AttributePath at, const Reader& d,
              std::string key)
      : now_(std::move(now)),
        before_(std::move(before)),
        step_(step),
        creating_(creating),
        at_(std::move(at)),
        d_(d),
        key_(std::move(key)) {}
  value::RuleStep step() const override { return step_; }
  bool creating() const override { return creating_; }
  value::Seen At(const std::string& path) const override {
    // Asked first because now_ holds an unknown as its zero, which SeenOf would report as unset.
    if (KnownOnlyAtApply(d_, KeyWithin(path))) return {value::Seen::State::kUnknown};
    return SeenOf(Inside(now_, path));
  }
  value::Seen Prior(const std::string& path) const override {
    return creating_ ? value::Seen{} : SeenOf(Inside(before_, path));
  }
  // An element of a block is read as planned.
  value::Seen Configured(const std::string& path) const override { return At(path); }
  std::vector<std::unique_ptr<const value::RuleView>> Elements(const std::string& path) const override {
    std::vector<std::unique_ptr<const value::RuleView>> out;
    const std::vector<Val> now = ElementsOf(Inside(now_, path));
    const std::vector<Val> before = ElementsOf(Inside(before_, path));
    const bool list = Inside(now_, path).kind() == Val::Kind::kList;
    for (size_t i = 0; i < now.size(); ++i) {
      // Under "rule.1" the second element of a list "match" gets the key "rule.1.match.1". A set's
      // element gets an empty key, which KeyWithin keeps empty for everything below it.
      const std::string key = list && !key_.empty() ? KeyWithin(path) + "." + std::to_string(i) : std::string();
      out.push_back(std::make_unique<ElementView>(now[i], i < before.size() ? before[i] : Val(), step_, creating_,
                                                  PathIn(at_, path).Index(static_cast<int64_t>(i)), d_, key));
    }
    return out;
  }
  value::AttributePath PathOf(const std::string& path) const override { return PathIn(at_, path); }

 private:
  std::string KeyWithin(const std::string& path) const { return key_.empty() ? std::string() : key_ + "." + KeyOf(path); }

  Val now_, before_;
  value::RuleStep step_;
  bool creating_;
  value::AttributePath at_;
  // Held by reference, so the reader must outlive every view made from it.
  const Reader& d_;
  std::string key_;
};

}  // namespace

// Starts from kSet and steps down for zeros: false gives the text "false" with kUnset, while a
// list of three gives the text "3" with kSet, the length standing for the content.
value::Seen SeenOf(const Val& v) {
  value::Seen s{value::Seen::State::kSet};
  bool zero = false;
  switch (v.kind()) {
    case Val::Kind::kString:
      s.text = v.String();
      zero = s.text.empty();
      break;
    case Val::Kind::kBool:
      s.text = v.Bool() ? "true" : "false";
      zero = !v.Bool();
      break;
    case Val::Kind::kInt:
    case Val::Kind::kInt64:
      s.text = std::to_string(v.Int());
      zero = v.Int() == 0;
      break;
    case Val::Kind::kFloat:
      s.text = v.ToString();
      zero = v.Float() == 0;
      break;
    case Val::Kind::kList:
    case Val::Kind::kSet:
    case Val::Kind::kMap:
      s.text = std::to_string(v.Len());
      zero = v.Len() == 0;
      break;
    case Val::Kind::kUnknown:
      return {value::Seen::State::kUnknown};
    default:
      return {};
  }
  // The toolkit reads a zero value as not set; its text stays for the conditions.
  if (zero) s.state = value::Seen::State::kUnset;
  return s;
}

value::Seen ReaderRuleView::At(const std::string& path) const {
  const std::string key = KeyOf(path);
  // Get returns the zero for an unknown, so without this question a value pending until apply
  // would pass for one left out.
  if (const auto* diff = dynamic_cast<const ResourceDiff*>(&d_); diff && !diff->NewValueKnown(key)) {
    return {value::Seen::State::kUnknown};
  }
  return SeenOf(d_.Get(key));
}

value::Seen ReaderRuleView::Prior(const std::string& path) const {
  // creating() goes by an empty ID, which a planned replacement has too, so rules see no prior
  // values there.
  if (creating()) return {};
  return SeenOf(d_.GetChange(KeyOf(path)).first);
}

value::Seen ReaderRuleView::Configured(const std::string& path) const {
  // Takes the path without KeyOf, and keeps a written zero apart from nothing written: a written
  // `false` counts as set here, while At reports it as unset.
  return value::SeenOf(value::ValueAt(d_.GetRawConfig(), path), /*zero_is_unset=*/false);
}

std::vector<std::unique_ptr<const value::RuleView>> ReaderRuleView::Elements(const std::string& path) const {
  std::vector<std::unique_ptr<const value::RuleView>> out;
  const std::string key = KeyOf(path);
  // The caller cannot tell an unknown collection from an empty one by this result; At on the same
  // path can.
  if (const auto* diff = dynamic_cast<const ResourceDiff*>(&d_); diff && !diff->NewValueKnown(key)) return out;
  const auto [before, now] = d_.GetChange(key);
  const std::vector<Val> elements = ElementsOf(now);
  const std::vector<Val> prior = ElementsOf(before);
  const bool list = now.kind() == Val::Kind::kList;
  for (size_t i = 0; i < elements.size(); ++i) {
    // List elements go by position: the second of "rule" has the key "rule.1", index 1 in its path
    // and the prior element at 1. Elements of a set get no key and no prior, and their path stops
    // at the collection.
    value::AttributePath at = PathOf(path);
    if (list) at = at.Index(static_cast<int64_t>(i));
    out.push_back(std::make_unique<ElementView>(elements[i], list && i < prior.size() ? prior[i] : Val(), step_,
                                                creating(), std::move(at), d_,
                                                list ? key + "." + std::to_string(i) : std::string()));
  }
  return out;
}

value::AttributePath ReaderRuleView::PathOf(const std::string& path) const { return PathIn({}, path); }

const Reader* ReaderOf(const value::RuleView& v) {
  const auto* r = dynamic_cast<const ReaderRuleView*>(&v);
  return r ? &r->reader() : nullptr;
}

value::Rule PlanCheck(std::string sentence, PlanCheckFn check) {
  return value::Rule::Check(std::move(sentence),
                            [check = std::move(check)](const value::RuleView& v, Diagnostics* out) {
                              // ReaderOf may return null and dynamic_cast passes null through, so
                              // the check is skipped both at validate and for an apply's
                              // ResourceData.
                              const auto* d = dynamic_cast<const ResourceDiff*>(ReaderOf(v));
                              if (!d) return;
                              const Meta* meta = MetaOf(v);
                              if (Status st = check(*d, meta ? *meta : Meta()); !st.ok()) {
                                out->AddError(st.error().Message());
                              }
                            })
      .At(value::RuleStep::kPlan);
}

value::Rule ConfigCheck(std::string sentence, ConfigCheckFn check) {
  return value::Rule::Check(std::move(sentence),
                            [check = std::move(check)](const value::RuleView& v, Diagnostics* out) {
                              if (const auto* c = dynamic_cast<const value::ValueRuleView*>(&v)) {
                                out->Append(check(c->config()));
                              }
                            })
      .At(value::RuleStep::kValidate);
}

// Null has two causes: the view is no ReaderRuleView, or it was built without a meta.
const Meta* MetaOf(const value::RuleView& v) {
  const auto* r = dynamic_cast<const ReaderRuleView*>(&v);
  return r ? r->meta() : nullptr;
}

}  // namespace tivrak::tfplugin::sdk
