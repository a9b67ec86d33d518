/*
 * Builds a parser for composite IDs out of chained calls on Part and Format that store settings.
 * Parse splits the text, settles the number of parts, then runs the parts' checks and stops at the
 * first failure; the numbers and flags it reads land in Parts beside the texts. Refusals other
 * than a splitter's go through Refuse, which picks the type's own words or the default ones. Form
 * words the expected shape for those messages, and ImportID derives the declared import ID from
 * the same parts and counts.
 */
#include "provider/core/importid/importid.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/text.h"
#include "provider/core/common/id/id.h"
#include "provider/core/text/text.h"

namespace tivrak::provider::importid {

std::string Refusal::Message() const {
  if (summary.empty()) return detail;
  if (detail.empty()) return summary;
  return summary + ": " + detail;
}

Part& Part::Add(Check c) {
  checks_.push_back(std::move(c));
  return *this;
}

Part& Part::NotEmpty() { return Add({.kind = Check::Kind::kNotEmpty, .must = "must not be empty"}); }

Part& Part::Int(std::string prefix) {
  std::string must = "must be a whole number";
  if (!prefix.empty()) must += fmt::format(", with or without {} before it", Quote(prefix));
  return Add({.kind = Check::Kind::kInt, .must = std::move(must), .prefix = std::move(prefix)});
}

Part& Part::Above(int64_t floor) {
  return Add({.kind = Check::Kind::kAbove, .must = fmt::format("must be greater than {}", floor), .floor = floor});
}

Part& Part::OneOf(std::vector<std::string> values) {
  // Two values read `must be "A" or "B"`, three read `must be one of "A", "B" or "C"`: the last is
  // joined by " or ", those between by a comma.
  std::string must = values.size() > 2 ? "must be one of " : "must be ";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) must += i + 1 == values.size() ? " or " : ", ";
    must += Quote(values[i]);
  }
  return Add({.kind = Check::Kind::kOneOf, .must = std::move(must), .values = std::move(values)});
}

Part& Part::Bool() { return Add({.kind = Check::Kind::kBool, .must = "must be true or false"}); }

Part& Part::Must(std::string must, std::function<bool(std::string_view)> ok) {
  return Add({.kind = Check::Kind::kOther, .must = std::move(must), .ok = std::move(ok)});
}

Part& Part::Say(Words words) {
  // The words go to the check at the back of the list, so Say has to follow the check it is about;
  // on a part with no checks it does nothing.
  if (!checks_.empty()) checks_.back().words = std::move(words);
  return *this;
}

Part& Part::Wrap(const Error& cause) {
  if (!checks_.empty()) checks_.back().cause = cause;
  return *this;
}

Part& Part::Attribute(std::string attribute, std::string shown) {
  // emplace replaces the whole id part, which would lose a text set by an earlier Implied.
  const std::string implied = id_part_ ? id_part_->implied : std::string();
  id_part_.emplace(std::move(attribute), std::move(shown));
  id_part_->implied = implied;
  return *this;
}

// A part given only this gets an empty attribute name, which ImportID() treats like a part that
// names none.
Part& Part::Implied(std::string text) {
  // Before Attribute too: that keeps it.
  if (!id_part_) id_part_.emplace(std::string());
  id_part_->implied = std::move(text);
  return *this;
}

Format::Format(std::string separator, std::vector<Part> parts)
    : separator_(std::move(separator)), parts_(std::move(parts)) {
  // The whole is the only count accepted until Optional or Counts replaces this list.
  counts_.push_back(parts_.size());
}

Format& Format::Optional(size_t first) {
  // With three parts, Optional(1) yields the counts 1, 2 and 3, and Optional(2) yields 2 and 3.
  // The earlier list is cleared first, else the whole would be listed twice.
  counts_.clear();
  for (size_t n = first; n <= parts_.size(); ++n) counts_.push_back(n);
  return *this;
}

Format& Format::Counts(std::vector<size_t> counts) {
  counts_ = std::move(counts);
  return *this;
}

Format& Format::Trimmed() {
  trimmed_ = true;
  return *this;
}

Format& Format::WrongCount(Words words) {
  wrong_count_ = std::move(words);
  return *this;
}

Format& Format::WrongCount(size_t count, Words words) {
  // Entries pile up here, and where two name the same count Parse takes the later one.
  wrong_counts_.emplace_back(count, std::move(words));
  return *this;
}

Format& Format::Order(std::vector<size_t> parts) {
  order_ = std::move(parts);
  return *this;
}

Format& Format::NoneEmpty(Words words) {
  none_empty_ = std::move(words);
  return *this;
}

Format& Format::SplitWith(std::function<Result<std::vector<std::string>>(std::string_view)> split,
                          std::string summary) {
  split_ = std::move(split);
  split_summary_ = std::move(summary);
  return *this;
}

Format& Format::Listed(std::string hint, std::string summary) {
  listed_hint_ = std::move(hint);
  split_summary_ = std::move(summary);
  return *this;
}

Format& Format::Hinted(std::string hint) {
  colon_hint_ = std::move(hint);
  return *this;
}

Format& Format::Summary(std::string summary) {
  summary_ = std::move(summary);
  return *this;
}

Format& Format::Noun(std::string noun) {
  noun_ = std::move(noun);
  return *this;
}

Format& Format::Whole(std::string attribute) {
  whole_ = std::move(attribute);
  return *this;
}

Format& Format::Formed(std::string form, tfplugin::value::ImportID::Forming of) {
  formed_ = std::move(form);
  of_ = std::move(of);
  return *this;
}

tfplugin::value::ImportID Format::ImportID() const {
  tfplugin::value::ImportID out;
  if (!formed_.empty()) {
    out = tfplugin::value::ImportID::Formed(formed_, of_);
  } else {
    std::vector<tfplugin::value::ImportID::Part> parts;
    for (const Part& p : parts_) {
      if (!p.id_part_ || p.id_part_->attribute.empty()) break;
      parts.push_back(*p.id_part_);
    }
    if (!parts.empty()) {
      std::vector<size_t> counts;
      // Counts that reach past the last declared part are dropped: 1, 2 and 3 with two declared
      // parts leave 1 and 2.
      for (size_t n : counts_) {
        if (n <= parts.size()) counts.push_back(n);
      }
      // Worked out before the next line moves `parts` away, as it reads their number.
      const bool whole_only = counts.empty() || (counts.size() == 1 && counts.front() == parts.size());
      out = tfplugin::value::ImportID(separator_, std::move(parts));
      if (!whole_only) out.Counts(std::move(counts));
    }
  }
  if (!whole_.empty()) out.Whole(whole_);
  return out;
}

std::string Format::Form() const {
  auto joined = [&](size_t n) {
    std::string out;
    for (size_t i = 0; i < n && i < parts_.size(); ++i) {
      if (i > 0) out += separator_;
      out += parts_[i].name();
    }
    return out;
  };
  // A run up to the whole: the optional parts nest in brackets, "a:b[:c[:d]]".
  const size_t first = counts_.empty() ? parts_.size() : counts_.front();
  // Brackets fit only counts that climb by one from the first to the whole, with at least one part
  // required. Counts 1 and 3 of three parts fail at the second step (3 is not 1 + 1), so the form
  // reads "a or a,b,c".
  bool run = !counts_.empty() && counts_.back() == parts_.size() && first > 0;
  for (size_t i = 0; run && i < counts_.size(); ++i) run = counts_[i] == first + i;
  if (run) {
    std::string out = joined(first);
    for (size_t i = first; i < parts_.size(); ++i) out += "[" + separator_ + parts_[i].name();
    // One bracket closes for each optional part: counts 1 to 3 of a, b and c give "a", "[:b" and
    // "[:c", then "]]".
    out += std::string(parts_.size() - first, ']');
    return out;
  }
  std::string out;
  for (size_t i = 0; i < counts_.size(); ++i) {
    if (i > 0) out += " or ";
    out += joined(counts_[i]);
  }
  return out;
}

namespace {

// Makes one pass over the template from left to right, so text put in is not scanned again: an ID
// that holds "{value}" shows up as typed. A brace that starts no known token is copied like any
// other character.
std::string Fill(std::string_view text, std::string_view id, std::string_view value, std::string_view error,
                 int64_t number, const std::vector<std::string>& parts, std::string_view form) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    auto at = [&](std::string_view token) { return text.substr(i, token.size()) == token; };
    if (at("{id}")) {
      out += id;
      i += 4;
    } else if (at("{id:q}")) {
      out += Quote(id);
      i += 6;
    } else if (at("{value:q}")) {
      out += Quote(value);
      i += 9;
    } else if (at("{value}")) {
      out += value;
      i += 7;
    } else if (at("{error}")) {
      out += error;
      i += 7;
    } else if (at("{number}")) {
      out += std::to_string(number);
      i += 8;
    } else if (at("{count}")) {
      out += std::to_string(parts.size());
      i += 7;
    } else if (at("{parts}")) {
      out += "[" + Join(parts, " ") + "]";
      i += 7;
    } else if (at("{form}")) {
      out += form;
      i += 6;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

// The type's own words replace both texts, so the default `detail` and the format's summary count
// only without them. A wrong number of parts passes no `part`, which leaves {value} empty and
// {number} at 0.
Error Format::Refuse(const std::optional<Words>& own, std::string_view id, const Parts& parts,
                     std::optional<size_t> part, std::string_view error, std::string detail,
                     const std::optional<Error>& cause) const {
  std::string summary = summary_;
  if (own) {
    const std::string_view value = part ? std::string_view(parts.text_[*part]) : std::string_view();
    const int64_t number = part && *part < parts.number_.size() ? parts.number_[*part] : 0;
    const std::string form = Form();
    summary = Fill(own->summary, id, value, error, number, parts.text_, form);
    detail = Fill(own->detail, id, value, error, number, parts.text_, form);
  }
  if (!cause) return Error::FromRecord(Refusal(std::move(summary), std::move(detail)));
  // The cause's text first, as a wrapping format would put it.
  std::string& first = summary.empty() ? detail : summary;
  // The cause's text joins whichever text is shown first, as in "invalid network name: import ID
  // ...", and the cause itself travels in the refusal's causes so that it can still be matched.
  first = first.empty() ? cause->Message() : cause->Message() + ": " + first;
  return Error::FromRecord(Refusal(std::move(summary), std::move(detail), {*cause}));
}

Result<Parts> Format::Parse(std::string_view id) const {
  // Only the split works on the trimmed text; refusals worded here quote `id` as it came in.
  const std::string_view whole = trimmed_ ? TrimSpace(id) : id;
  Parts out;
  if (!listed_hint_.empty()) {
    text::IDSplitter splitter = text::ImportIDSplitter(listed_hint_);
    for (size_t n : counts_) splitter = splitter.AcceptLen(static_cast<int>(n));
    Result<std::vector<std::string>> split = splitter.Split(whole);
    if (!split.ok()) return Error::FromRecord(Refusal(split_summary_, split.error().Message()));
    out.text_ = std::move(*split);
  } else if (!colon_hint_.empty()) {
    Result<std::vector<std::string>> split = common::id::Split(
        whole, static_cast<int>(counts_.empty() ? parts_.size() : counts_.front()), colon_hint_);
    if (!split.ok()) return Error::FromRecord(Refusal("", split.error().Message()));
    out.text_ = std::move(*split);
  } else if (split_) {
    Result<std::vector<std::string>> split = split_(whole);
    if (!split.ok()) return Error::FromRecord(Refusal(split_summary_, split.error().Message()));
    out.text_ = std::move(*split);
  } else {
    out.text_ = Split(whole, separator_);
  }
  const size_t n = out.text_.size();
  // The second test keeps parts_[i] in range below, should Counts name more parts than were
  // declared.
  if (std::find(counts_.begin(), counts_.end(), n) == counts_.end() || n > parts_.size()) {
    std::optional<Words> own = wrong_count_;
    for (const auto& [count, words] : wrong_counts_) {
      if (count == n) own = words;
    }
    return Refuse(
        own, id, out, std::nullopt, "",
        fmt::format("{} {} has {} part{}, it must be {}", noun_, Quote(id), n, n == 1 ? "" : "s", Form()));
  }
  // Each part gets a slot, so Parts::Int on a part that holds no number gives 0 instead of
  // throwing.
  out.number_.assign(n, 0);
  if (trimmed_) {
    for (std::string& value : out.text_) value = std::string(TrimSpace(value));
  }
  if (none_empty_) {
    for (size_t i = 0; i < n; ++i) {
      if (out.text_[i].empty()) return Refuse(none_empty_, id, out, i, "", "");
    }
  }
  // Parts named by Order come first and the rest follow in their own order: Order({1, 2}) over
  // three parts runs 1, 2, 0.
  std::vector<size_t> order = order_;
  for (size_t i = 0; i < n; ++i) {
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  }
  for (size_t i : order) {
    // An order may name an optional part that this ID leaves out.
    if (i >= n) continue;
    const std::string& value = out.text_[i];
    for (const Part::Check& c : parts_[i].checks_) {
      bool ok = true;
      std::string error;
      switch (c.kind) {
        case Part::Check::Kind::kNotEmpty: ok = !value.empty(); break;
        case Part::Check::Kind::kInt: {
          std::string_view digits = value;
          // The prefix comes off the view, not the stored text: "grp_0012" gives the number 12
          // while Parts::Text still returns "grp_0012".
          if (!c.prefix.empty() && digits.substr(0, c.prefix.size()) == c.prefix)
            digits.remove_prefix(c.prefix.size());
          Result<int64_t> number = ParseInt(digits, 10, 64);
          ok = number.ok();
          if (ok) out.number_[i] = *number;
          if (!ok) error = number.error().Message();
          break;
        }
        // Reads the slot that an earlier Int check filled; without one it would compare the
        // initial 0.
        case Part::Check::Kind::kAbove: ok = out.number_[i] > c.floor; break;
        case Part::Check::Kind::kOneOf:
          ok = std::find(c.values.begin(), c.values.end(), value) != c.values.end();
          break;
        case Part::Check::Kind::kBool: {
          Result<bool> flag = ParseBool(value);
          ok = flag.ok();
          if (ok) out.number_[i] = *flag ? 1 : 0;
          if (!ok) error = flag.error().Message();
          break;
        }
        case Part::Check::Kind::kOther: ok = c.ok(value); break;
      }
      if (!ok) {
        return Refuse(c.words, id, out, i, error,
                      fmt::format("{} {}: part {} ({}) is {}, it {}", noun_, Quote(id), i + 1,
                                  parts_[i].name(), Quote(value), c.must),
                      c.cause);
      }
    }
  }
  return out;
}

}  // namespace tivrak::provider::importid
