/*
 * Renders the configuration templates and supplies the functions they call. Build starts from the
 * common functions and adds its own for JSON, host names and HCL text, most of them wrapped by
 * OneArg, and TemplateFuncs keeps the one table that RenderTemplate passes along with the
 * templates and EscapeHCLValue. The JSON functions go through a value's marshalled text, and all
 * but one of them parse it again to pick members. ProtectionsOf prepares data for a template and
 * uses none of the functions.
 */
#include "provider/products/appsec/templates.h"

#include <fmt/format.h>

#include <array>
#include <map>

#include "provider/core/templates/funcs.h"
#include "provider/products/appsec/normalize.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace tpl = provider::templates;
using tpl::Value;

// The JSON of a value through the generic form: keys sorted, numbers as written; `keep` (when
// set) says which members of an object stay.
Result<std::string> Rewritten(const Value& v, bool escape_html,
                              const std::function<bool(std::string_view)>& keep) {
  TIVRAK_ASSIGN_OR_RETURN(std::string text, v.Marshal());
  TIVRAK_ASSIGN_OR_RETURN(json::Any n, ParseJSON(text));
  // Only the members of the outermost object are filtered: without "id",
  // `{"id":1,"rule":{"id":2}}` becomes `{"rule":{"id":2}}`. An array or a plain value passes
  // through whole, whatever `keep` says.
  if (n.kind() == json::Any::Kind::kObject && keep) {
    json::Any::Object kept;
    for (const auto& [key, member] : n.Members()) {
      if (keep(key)) kept.emplace(key, member);
    }
    n = json::Any(std::move(kept));
  }
  return WriteJSON(n, escape_html);
}

// marshal's text with <, > and & written as themselves; escapes are read pairwise, so an
// escaped backslash before "u003c" stays as it is.
std::string UnescapeHTML(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has no partner and is copied here, so the pair copied at the
    // bottom of the loop never reads past the text.
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const std::string_view rest = s.substr(i);
    if (rest.starts_with("\\u003c") || rest.starts_with("\\u003e") || rest.starts_with("\\u0026")) {
      // The sixth character tells the three escapes apart: c, e or 6. Skipping five more
      // characters and letting the loop add one steps over all six.
      out += rest[5] == 'c' ? '<' : rest[5] == 'e' ? '>' : '&';
      i += 5;
      continue;
    }
    out += s[i];
    out += s[++i];
  }
  return out;
}

// Lets an ID serve as a map key or a list item whether it is a string or a number.
std::string TextOf(const Value& v) { return v.kind() == Value::Kind::kString ? v.AsString() : v.Print(); }

// A missing field gives a default Value, so lookups can be nested without checks between them.
// HostnamesByPolicy relies on this for exports that lack a section, where the list then has to
// report a length of 0.
Value FieldOr(const Value& v, std::string_view name) {
  std::optional<Value> f = v.Indirect().Field(name);
  return f ? f->Indirect() : Value();
}

// The protected hosts (from the website match targets) and the evaluated hosts (from the
// evaluation) of every security policy of an export, the protected ones first.
Value HostnamesByPolicy(const Value& record) {
  // Ordered maps make the output independent of the order in the export. IDs sort as text, so "10"
  // comes before "9".
  std::map<std::string, Value> protected_hosts, evaluated;
  const Value targets = FieldOr(FieldOr(record, "MatchTargets"), "WebsiteTargets");
  for (size_t i = 0; i < targets.Len(); ++i) {
    const Value t = targets.At(i);
    protected_hosts[TextOf(FieldOr(FieldOr(t, "SecurityPolicy"), "PolicyID"))] = FieldOr(t, "Hostnames");
  }
  const Value policies = FieldOr(FieldOr(record, "Evaluating"), "SecurityPolicies");
  for (size_t i = 0; i < policies.Len(); ++i) {
    const Value p = policies.At(i);
    evaluated[TextOf(FieldOr(p, "ID"))] = FieldOr(p, "Hostnames");
  }
  std::vector<Value> out;
  auto item = [](const std::string& id, Value hosts, Value evals) {
    return Value::Record(
        {{"ID", Value::String(id)}, {"ProtectedHosts", std::move(hosts)}, {"EvalHosts", std::move(evals)}});
  };
  for (auto& [id, hosts] : protected_hosts) {
    auto it = evaluated.find(id);
    Value evals = it == evaluated.end() ? Value::List({}) : it->second;
    // The hosts are copied out before the entry goes. Erasing it leaves only policies without
    // protected hosts for the last loop: with p1 and p2 protected and p2 and p3 evaluated, the
    // result is p1, p2 with both lists, then p3.
    if (it != evaluated.end()) evaluated.erase(it);
    out.push_back(item(id, hosts, evals));
  }
  for (auto& [id, evals] : evaluated) out.push_back(item(id, Value::List({}), evals));
  return Value::List(std::move(out));
}

// An HCL list of the texts (or numbers) of a list; nothing is "[]".
std::string HCLList(const Value& list, bool quote) {
  std::string out = "[";
  const Value l = list.Indirect();
  for (size_t i = 0; i < l.Len(); ++i) {
    if (i) out += ',';
    // Unquoted items are written without any escaping, which suits numbers: [1,2] against
    // ["a","b"].
    out += quote ? HCLQuote(TextOf(l.At(i))) : TextOf(l.At(i));
  }
  return out + "]";
}

// A label of configuration text: anything but letters, digits, "_" and "-" becomes "_".
std::string HCLLabel(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // isalnum is undefined for negative values, which a plain char can hold for bytes above 7f,
    // hence the cast.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
  }
  return out;
}

// What configuration text must not take from a value: template sequences ("${", "%{") and line
// breaks, which would end a comment line.
void EscapeHCLValue(std::string_view s, std::string& out) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Only a sign directly before "{" is doubled: "${x}" becomes "$${x}", while "$5" stays as it
    // is. The brace itself is copied on the next pass.
    if ((c == '$' || c == '%') && i + 1 < s.size() && s[i + 1] == '{') {
      out += c;  // "$${" is a literal "${"
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
}

using Func = tpl::Func;
Func OneArg(std::string name, std::function<Result<Value>(const Value&)> f) {
  return [name = std::move(name), f = std::move(f)](std::span<const Value> a) -> Result<Value> {
    // The count is checked before the first argument is read, so the wrapped functions can rely on
    // having one.
    TIVRAK_RETURN_IF_ERROR(tpl::WantArgs(name, a, 1));
    return f(a[0]);
  };
}

tpl::Funcs Build() {
  tpl::Funcs f = tpl::CommonFuncs();
  // Does not go through Rewritten, so no member is dropped or sorted here. A value that cannot be
  // marshalled gives an empty text, where the JSON functions below return the error.
  f["json"] = OneArg("json", [](const Value& v) -> Result<Value> {
    Result<std::string> text = v.Marshal();
    return Value::String(text.ok() ? UnescapeHTML(*text) : "");
  });
  // Shared by the two functions that follow, which differ only in whether HTML characters are
  // escaped.
  const auto without_id = [](std::string_view k) { return k != "id"; };
  f["jsonwithoutid"] = OneArg("jsonwithoutid", [without_id](const Value& v) -> Result<Value> {
    TIVRAK_ASSIGN_OR_RETURN(std::string text, Rewritten(v, false, without_id));
    return Value::String(std::move(text));
  });
  f["marshalwithoutid"] = OneArg("marshalwithoutid", [without_id](const Value& v) -> Result<Value> {
    TIVRAK_ASSIGN_OR_RETURN(std::string text, Rewritten(v, true, without_id));
    return Value::String(std::move(text));
  });
  f["marshalconditionexception"] = OneArg("marshalconditionexception", [](const Value& v) -> Result<Value> {
    TIVRAK_ASSIGN_OR_RETURN(std::string text, Rewritten(v, true, [](std::string_view k) {
                              return k == "conditions" || k == "exception" || k == "advancedExceptions";
                            }));
    return Value::String(std::move(text));
  });
  f["marshalruleupgradedetails"] = OneArg("marshalruleupgradedetails", [](const Value& v) -> Result<Value> {
    TIVRAK_ASSIGN_OR_RETURN(std::string text, v.Marshal());
    TIVRAK_ASSIGN_OR_RETURN(json::Any n, ParseJSON(text));
    std::string cells;
    for (std::string_view key : {"VTQToEvalUpdates", "EvalToEvalUpdates", "VTQToLatestUpdates"}) {
      const json::Any* m = n.Find(key);
      if (!cells.empty()) cells += '|';
      // A missing member, one that is not an object and an empty object all give False. With
      // updates only under the second key the result is "False|True|False".
      cells += m && m->kind() == json::Any::Kind::kObject && m->size() > 0 ? "True" : "False";
    }
    return Value::Markup(std::move(cells));  // three cells of one row
  });
  f["collectFZQHostnameInfo"] =
      OneArg("collectFZQHostnameInfo", [](const Value& v) -> Result<Value> { return HostnamesByPolicy(v); });
  f["collectQZBHostnameInfo"] = f["collectFZQHostnameInfo"];
  f["hclquote"] =
      OneArg("hclquote", [](const Value& v) -> Result<Value> { return Value::String(HCLQuote(TextOf(v))); });
  f["hcllabel"] =
      OneArg("hcllabel", [](const Value& v) -> Result<Value> { return Value::String(HCLLabel(TextOf(v))); });
  f["hclstrings"] =
      OneArg("hclstrings", [](const Value& v) -> Result<Value> { return Value::String(HCLList(v, true)); });
  f["hclnumbers"] =
      OneArg("hclnumbers", [](const Value& v) -> Result<Value> { return Value::String(HCLList(v, false)); });
  return f;
}

}  // namespace

std::string HCLQuote(std::string_view s) {
  std::string out = "\"";
  // Read as unsigned, the bytes of UTF-8 characters lie above 7f and are copied. As signed chars
  // they would be negative and fall under the control character test below. "${" is left alone
  // here; doubling it is up to EscapeHCLValue.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += fmt::format("\\u{:04x}", c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

const tpl::Funcs& TemplateFuncs() {
  // Built on first use and kept until the program ends, so the returned reference stays valid.
  static const tpl::Funcs funcs = Build();
  return funcs;
}

Result<std::string> RenderTemplate(std::string_view key, const Value& data) {
  return tpl::RenderOutput(Templates(), key, data, TemplateFuncs(),
                           {.report_run_errors = true, .escape_text = EscapeHCLValue});
}

Value ProtectionsOf(const Value& view) {
  // The size must match the names: a missing one would leave an empty name at the end, and a
  // surplus one does not compile.
  static constexpr std::array<std::string_view, 10> kSwitches = {"ApplyAccountProtectionControls",
                                                                 "ApplyAPIConstraints",
                                                                 "ApplyApplicationLayerControls",
                                                                 "ApplyTruvamControls",
                                                                 "ApplyMalwareControls",
                                                                 "ApplyNetworkLayerControls",
                                                                 "ApplyRateControls",
                                                                 "ApplyReputationControls",
                                                                 "ApplySlowPostControls",
                                                                 "ApplyURLProtectionControls"};
  std::vector<std::pair<std::string, Value>> fields;
  for (std::string_view name : kSwitches) {
    std::optional<Value> f = view.Field(name);
    // An absent switch becomes an empty string instead of being dropped, so the record has all ten
    // fields, in this order, whatever the view holds.
    fields.emplace_back(std::string(name), f ? *f : Value::String(""));
  }
  return Value::Record(std::move(fields));
}

}  // namespace tivrak::provider::products::appsec
