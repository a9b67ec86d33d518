/*
 * Checks whether the warning about an object missing from the platform names it fully enough to
 * import it again. GoneNames forms one name per address from the driver's state, and GoneNamed
 * looks for that name among the warnings, trying each spelling against summary and detail. Where
 * the whole name is not found, its required leading parts are tried, which decides between the two
 * failure texts. An empty name means that none could be formed.
 */
#include "docsgen/lifecycle/gone_names.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "base/text.h"
#include "docsgen/example_plugins.h"
#include "docsgen/text.h"
#include "provider/core/common/gone/gone.h"

namespace tivrak::docsgen::lifecycle {

namespace {

// The separators of an import ID's parts.
constexpr std::string_view kPartSeparators = ":,#";

}  // namespace

// Each round searches from one past the last separator. For "43001:ptwo_1:678" and 2 parts `end`
// becomes 5, then 12, so the first 12 characters are returned. With 0 parts the result is empty.
std::string Leading(const std::string& id, size_t parts) {
  size_t end = 0;
  for (size_t n = 0, from = 0; n < parts; ++n, from = end + 1) {
    end = id.find_first_of(kPartSeparators, from);
    if (end == std::string::npos) return id;
  }
  return id.substr(0, end);
}

size_t RequiredParts(const std::string& form) {
  size_t parts = 0;
  bool in_part = false;
  for (char c : form.substr(0, form.find('['))) {
    const bool word = std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    // Adds one only where a word starts, so PROPERTY_ID counts once.
    parts += word && !in_part;
    in_part = word;
  }
  return parts;
}

std::vector<std::string> Spellings(const std::string& id) {
  // Begins with one empty head because each part extends all heads so far, and a prefixed part
  // doubles them: two such parts give four spellings, the unchanged ID first.
  std::vector<std::string> out{""};
  std::string part;
  const auto add = [&](std::string_view separator) {
    std::vector<std::string> next;
    for (const std::string& head : out) {
      next.push_back(head + part + std::string(separator));
      if (HasPlatformPrefix(part)) next.push_back(head + std::string(WithoutPlatformPrefix(part)) + std::string(separator));
    }
    out = std::move(next);
    part.clear();
  };
  for (char c : id) {
    if (kPartSeparators.find(c) == std::string_view::npos) {
      part += c;
    } else {
      add(std::string_view(&c, 1));
    }
  }
  // No separator follows the last part, so it is still pending when the loop ends.
  add("");
  return out;
}

bool HoldsWhole(std::string_view text, const std::string& id) {
  const auto joins = [](char c, bool after) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("#:,_-/").find(c) != std::string_view::npos ||
           (!after && c == '.');
  };
  // Advances by one character after a hit, so an occurrence inside a longer ID does not hide a
  // whole one further on.
  for (size_t at = text.find(id); at != std::string_view::npos; at = text.find(id, at + 1)) {
    const size_t end = at + id.size();
    if ((at == 0 || !joins(text[at - 1], false)) && (end == text.size() || !joins(text[end], true))) return true;
  }
  return false;
}

bool SaysGone(const tfdriver::Problem& w) {
  static const std::string words = [] {
    // Empty arguments leave the summary's fixed words, with a leading space to strip. They are not
    // lowered here, so they have to be lower case to match the lowered texts below.
    std::string s = provider::common::gone::Warning("", "").first;
    return s.substr(s.find_first_not_of(' '));
  }();
  return ToLowerASCII(w.summary).find(words) != std::string::npos ||
         ToLowerASCII(w.detail).find(words) != std::string::npos;
}

std::map<std::string, std::string> GoneNames(const TypeInfo& t, const tfdriver::Driver& d,
                                             const std::vector<std::string>& addresses) {
  std::map<std::string, std::string> names;
  for (const std::string& a : addresses) {
    // The entry is made before the state is read, so an address without state keeps an empty name,
    // which GoneNamed then reports.
    std::string& name = names[a];
    const std::optional<tfplugin::value::Value> v = d.StateValue(a);
    if (!v) continue;
    if (t.importable) {
      name = t.import_id.Of(*v).value_or("");
    } else if (v->type().AttributeType("id") && v->GetAttr("id").type().kind() == tfplugin::value::TypeKind::kString &&
               !v->GetAttr("id").IsNullOrUnknown()) {
      name = v->GetAttr("id").AsString();
    }
  }
  return names;
}

GoneNaming GoneNamed(const TypeInfo& t, const std::vector<tfdriver::Problem>& warnings,
                     const std::map<std::string, std::string>& names) {
  GoneNaming out;
  for (const auto& [address, name] : names) {
    const auto named_as = [&](const std::string& n) {
      const std::vector<std::string> spellings = Spellings(n);
      return std::any_of(warnings.begin(), warnings.end(), [&](const tfdriver::Problem& w) {
        return w.address == address && SaysGone(w) && std::any_of(spellings.begin(), spellings.end(), [&](const std::string& s) {
                 return HoldsWhole(w.summary, s) || HoldsWhole(w.detail, s);
               });
      });
    };
    // This has to come before the search, since HoldsWhole finds an empty name in an empty text.
    if (name.empty()) {
      out.unnamed += address + ": no name (" + t.import_id.Form() + ") is formed from its state\n";
      continue;
    }
    if (named_as(name)) continue;
    const std::string leading = t.importable ? Leading(name, RequiredParts(t.import_id.Form())) : name;
    // The two are equal where the ID has no further part to cut off or the type is not importable,
    // and a second search could then find nothing new.
    if (leading != name && named_as(leading)) {
      out.partly += address + ": its gone warning names it " + leading + ", not " + name + "\n";
    } else {
      out.unnamed += address + ": no gone warning (\"... not found\") at its address names it:\n" + Lines(Spellings(name));
    }
  }
  return out;
}

}  // namespace tivrak::docsgen::lifecycle
