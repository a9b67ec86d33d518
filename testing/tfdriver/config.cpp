/*
 * Turns a configuration in Terraform's JSON form into a Config, checks it, and answers lookups by
 * alias or address. ParseConfig hands the top-level members to a parser for their kind, which
 * appends blocks to the one Config being built and uses its lookups to refuse duplicates on the
 * way. References from resources to provider aliases and from imports to their targets are checked
 * once the whole document is read, so the order of top-level members does not matter. The first
 * problem ends the parse, and the partly filled Config is dropped. Bodies stay raw JSON: templates
 * in them are not evaluated here.
 */
#include "testing/tfdriver/config.h"

#include <fmt/format.h>

#include <cctype>

#include "testing/tfdriver/builtin.h"

namespace tivrak::tfdriver {

// Managed and data blocks share one vector in Config, and the "data." prefix is what keeps them
// apart there: a data block and a managed block may both be tivrak_x "a" without clashing.
std::string ResourceBlock::Address() const {
  std::string a = mode == Mode::kData ? "data." : "";
  return a + type + "." + name;
}

// An empty alias finds the default configuration. The pointer refers into `providers`, so adding a
// provider afterwards may leave it dangling.
const ProviderBlock* Config::Provider(std::string_view alias) const {
  for (const auto& p : providers) {
    if (p.alias == alias) return &p;
  }
  return nullptr;
}
// Builds the address of one block after another to compare it, so the mode takes part in the
// match. The result points into `resources` and must not be kept across a push_back;
// ParseResources only tests it for null while the vector grows.
const ResourceBlock* Config::Resource(std::string_view address) const {
  for (const auto& r : resources) {
    if (r.Address() == address) return &r;
  }
  return nullptr;
}
// Expects the address with its "action." prefix, as ActionBlock::Address writes it; a bare type
// and name find nothing.
const ActionBlock* Config::Action(std::string_view address) const {
  for (const auto& a : actions) {
    if (a.Address() == address) return &a;
  }
  return nullptr;
}

// For "tivrak_x.a.tags[0]" two separators are sought: the first is at 8, the second at 10, which
// gives the address "tivrak_x.a" and the path "tags[0]". The text is not validated, so a malformed
// reference simply comes back as an address that may match nothing.
Trigger SplitTrigger(std::string_view reference) {
  // "tivrak_x.name" and "data.tivrak_x.name" name the object; what follows is its attribute.
  const size_t parts = reference.substr(0, 5) == "data." ? 3 : 2;
  // A bracket counts as a separator because an index may follow the name directly, as in
  // "tivrak_x.a[0]". The loop has to stop at npos: adding 1 to it wraps to 0 and would start the
  // search again from the front.
  size_t end = 0;
  for (size_t i = 0; i < parts && end != std::string_view::npos; ++i) {
    end = reference.find_first_of(".[", i == 0 ? 0 : end + 1);
  }
  // Too few separators, as in "tivrak_x.a", mean the reference names the whole object.
  if (end == std::string_view::npos) return {std::string(reference), ""};
  std::string_view rest = reference.substr(end);
  // Only a dot is dropped. An opening bracket belongs to the path, so "tivrak_x.a[0]" leaves
  // "[0]", a form ParsePath accepts.
  if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  return {std::string(reference.substr(0, end)), std::string(rest)};
}

// `json_value` is spliced in as it stands, so it must already be JSON text, with quotes if it is a
// string: 5 gives {"$unknown":5}. The doubled braces are fmt's escape for single ones.
std::string Unknown(std::string_view json_value) {
  return fmt::format("{{\"{}\":{}}}", kUnknownMarker, json_value);
}

namespace {

// Terraform's JSON form lets every block level be an object or an array of objects.
std::vector<const Json*> Objects(const Json& j) {
  // The pointers refer into `j` and last only as long as it does. Anything that is not an object
  // is skipped without an error, so callers run NeedObject first where that should be reported.
  std::vector<const Json*> out;
  if (j.IsObject()) {
    out.push_back(&j);
  } else if (j.IsArray()) {
    for (const Json& e : j.items) {
      if (e.IsObject()) out.push_back(&e);
    }
  }
  return out;
}

// The check that goes with Objects. An empty array passes, and Objects then yields nothing, so
// "resource": [] is a valid way to declare no resources.
Status NeedObject(const Json& j, std::string_view what) {
  if (j.IsObject()) return Ok();
  if (j.IsArray()) {
    for (const Json& e : j.items) {
      if (!e.IsObject()) return Error::New(fmt::format("{}: each element must be a JSON object", what));
    }
    return Ok();
  }
  return Error::New(fmt::format("{}: a JSON object is required, not {}", what, j.KindName()));
}

// Starts with a letter or underscore, then also takes digits and hyphens: "a-1" passes, "1a" and
// "" do not. The casts matter because the ctype functions are undefined for negative char values.
bool ValidName(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  }
  return true;
}

// "tivrak" or "tivrak.alias" → the alias.
Result<std::string> ProviderRef(const Json& j, std::string_view provider_name, std::string_view where) {
  // An empty result stands for the default configuration, the same convention as
  // ProviderBlock::alias.
  if (!j.IsString()) return Error::New(fmt::format("{}: \"provider\" must be a string", where));
  std::string_view s = j.text;
  if (s == provider_name) return std::string();
  // At least one character must follow the dot: with "tivrak", the text "tivrak." has 7
  // characters, is not longer than 7 and is refused, while "tivrak.b" gives "b". Testing the dot
  // itself keeps "tivrakx.b" from passing as this provider.
  if (s.size() > provider_name.size() + 1 && s.substr(0, provider_name.size()) == provider_name &&
      s[provider_name.size()] == '.') {
    return std::string(s.substr(provider_name.size() + 1));
  }
  return Error::New(fmt::format("{}: provider {} is not {}", where, QuoteJson(s), QuoteJson(provider_name)));
}

// One element that is not a string fails the whole list, so callers do not see a partial one.
Result<std::vector<std::string>> StringList(const Json& j, std::string_view where) {
  if (!j.IsArray()) return Error::New(fmt::format("{}: a list of strings is required", where));
  std::vector<std::string> out;
  for (const Json& e : j.items) {
    if (!e.IsString()) return Error::New(fmt::format("{}: a list of strings is required", where));
    out.push_back(e.text);
  }
  return out;
}

// `r` must already have its mode, type and name, since the messages use its address.
Status ParseLifecycle(const Json& j, ResourceBlock& r) {
  std::string where = r.Address() + " lifecycle";
  TIVRAK_RETURN_IF_ERROR(NeedObject(j, where));
  for (const Json* o : Objects(j)) {
    for (const auto& [k, v] : o->members) {
      // The kind is part of the condition, so a flag with a value such as "yes" matches no branch
      // and ends in the error at the bottom of the chain.
      if (k == "create_before_destroy" && v.kind == Json::Kind::kBool) {
        r.create_before_destroy = v.boolean;
      } else if (k == "prevent_destroy" && v.kind == Json::Kind::kBool) {
        r.prevent_destroy = v.boolean;
      } else if (k == "ignore_changes") {
        // Only the bare string "all" sets the flag. Inside a list it is kept as an ordinary
        // attribute path.
        if (v.IsString() && v.text == "all") {
          r.ignore_all_changes = true;
        } else {
          TIVRAK_ASSIGN_OR_RETURN(r.ignore_changes, StringList(v, where + " ignore_changes"));
        }
      } else if (k == "replace_triggered_by") {
        TIVRAK_ASSIGN_OR_RETURN(r.replace_triggered_by, StringList(v, where + " replace_triggered_by"));
      } else {
        return Error::New(fmt::format("{}: {} is not supported here", where, QuoteJson(k)));
      }
    }
  }
  return Ok();
}

// Walks type, then name, then body, as in {"tivrak_x": {"a": {...}}}, where the levels above the
// body may be arrays of objects. The same code serves both modes; the mode decides the address
// prefix and whether built-in types apply.
Status ParseResources(const Json& top, ResourceBlock::Mode mode, std::string_view provider_name, Config& cfg) {
  std::string_view kind = mode == ResourceBlock::Mode::kData ? "data" : "resource";
  TIVRAK_RETURN_IF_ERROR(NeedObject(top, kind));
  for (const Json* types : Objects(top)) {
    for (const auto& [type, byName] : types->members) {
      TIVRAK_RETURN_IF_ERROR(NeedObject(byName, fmt::format("{} {}", kind, QuoteJson(type))));
      for (const Json* names : Objects(byName)) {
        for (const auto& [name, body] : names->members) {
          ResourceBlock r;
          r.mode = mode;
          r.type = type;
          r.name = name;
          // Names without dots keep addresses unambiguous: a resource "a.b" would have an address
          // that SplitTrigger cuts into "tivrak_x.a" and an attribute "b".
          if (!ValidName(name)) return Error::New(fmt::format("invalid {} name {}", kind, QuoteJson(name)));
          // Needed because the array form can name the same block in two elements, which a lookup
          // by address could not tell apart.
          if (cfg.Resource(r.Address())) {
            return Error::New(fmt::format("duplicate {} block {}", kind, r.Address()));
          }
          // Unlike the levels above, the body itself may not be an array.
          if (!body.IsObject()) {
            return Error::New(fmt::format("{}: the block body must be a JSON object", r.Address()));
          }
          // Refilled below member by member, in document order, with the meta-arguments left out.
          r.body = Json::Object();
          // Only managed resources can be built in; a data block of such a type goes the ordinary
          // way. The special alias also exempts the resource from ParseConfig's check that its
          // alias is configured.
          const bool builtin = mode == ResourceBlock::Mode::kManaged && IsBuiltinType(type);
          if (builtin) r.provider_alias = std::string(kBuiltinProvider);
          for (const auto& [k, v] : body.members) {
            // Must come before the general branch, which would overwrite the built-in alias.
            if (k == "provider" && builtin) {
              return Error::New(fmt::format("{}: the built-in provider takes no \"provider\"", r.Address()));
            } else if (k == "provider") {
              TIVRAK_ASSIGN_OR_RETURN(r.provider_alias, ProviderRef(v, provider_name, r.Address()));
            } else if (k == "depends_on") {
              TIVRAK_ASSIGN_OR_RETURN(r.depends_on, StringList(v, r.Address() + " depends_on"));
            } else if (k == "lifecycle") {
              TIVRAK_RETURN_IF_ERROR(ParseLifecycle(v, r));
            } else if (k == "count" || k == "for_each" || k == "provisioner" || k == "connection") {
              // Refused by name, since otherwise they would land in the body and look like
              // arguments of the resource.
              return Error::New(fmt::format("{}: {} is not supported by the test driver", r.Address(), QuoteJson(k)));
            } else {
              r.body.members.emplace_back(k, v);
            }
          }
          cfg.resources.push_back(std::move(r));
        }
      }
    }
  }
  return Ok();
}

Status ParseProviders(const Json& top, std::string_view provider_name, Config& cfg) {
  TIVRAK_RETURN_IF_ERROR(NeedObject(top, "provider"));
  for (const Json* byName : Objects(top)) {
    for (const auto& [name, blocks] : byName->members) {
      if (name != provider_name) {
        return Error::New(fmt::format("provider {}: the test driver plays only provider {}", QuoteJson(name),
                                      QuoteJson(provider_name)));
      }
      TIVRAK_RETURN_IF_ERROR(NeedObject(blocks, "provider " + name));
      for (const Json* body : Objects(blocks)) {
        ProviderBlock p;
        // A copy, because "alias" and "version" are erased from it while the parsed document stays
        // constant.
        p.body = *body;
        if (const Json* alias = body->Find("alias")) {
          // ValidName also refuses an empty alias, which would be indistinguishable from the
          // default configuration.
          if (!alias->IsString() || !ValidName(alias->text)) {
            return Error::New(fmt::format("provider {}: invalid alias", name));
          }
          p.alias = alias->text;
          p.body.Erase("alias");
        }
        if (p.body.Find("version")) p.body.Erase("version");
        // A block without an alias has an empty one, so a second such block is caught here as a
        // duplicate of the default.
        if (cfg.Provider(p.alias)) {
          return Error::New(p.alias.empty() ? fmt::format("duplicate provider configuration {}", name)
                                            : fmt::format("duplicate provider configuration {}.{}", name, p.alias));
        }
        cfg.providers.push_back(std::move(p));
      }
    }
  }
  return Ok();
}

// The same walk as for resources, but the body is closed: anything besides "config" and "provider"
// is an error.
Status ParseActions(const Json& top, std::string_view provider_name, Config& cfg) {
  TIVRAK_RETURN_IF_ERROR(NeedObject(top, "action"));
  for (const Json* types : Objects(top)) {
    for (const auto& [type, byName] : types->members) {
      TIVRAK_RETURN_IF_ERROR(NeedObject(byName, "action " + type));
      for (const Json* names : Objects(byName)) {
        for (const auto& [name, body] : names->members) {
          ActionBlock a;
          a.type = type;
          a.name = name;
          a.config = Json::Object();
          if (!body.IsObject()) return Error::New(a.Address() + ": the block body must be a JSON object");
          for (const auto& [k, v] : body.members) {
            if (k == "config") {
              auto objs = Objects(v);
              // An array holding one object is accepted. An empty array, null or a scalar yields
              // no object and is refused, as are two objects.
              if (objs.size() != 1) return Error::New(a.Address() + ": exactly one config block is allowed");
              a.config = *objs[0];
            } else if (k == "provider") {
              TIVRAK_ASSIGN_OR_RETURN(a.provider_alias, ProviderRef(v, provider_name, a.Address()));
            } else {
              return Error::New(fmt::format("{}: {} is not expected here", a.Address(), QuoteJson(k)));
            }
          }
          if (cfg.Action(a.Address())) return Error::New("duplicate action block " + a.Address());
          cfg.actions.push_back(std::move(a));
        }
      }
    }
  }
  return Ok();
}

// Only records the target's address, since the resource may appear later in the document;
// ParseConfig checks it at the end.
Status ParseImports(const Json& top, std::string_view provider_name, Config& cfg) {
  TIVRAK_RETURN_IF_ERROR(NeedObject(top, "import"));
  for (const Json* body : Objects(top)) {
    ImportBlock im;
    const Json* to = body->Find("to");
    const Json* id = body->Find("id");
    if (!to || !to->IsString() || !id || !id->IsString()) {
      return Error::New("import: \"to\" and \"id\" must be strings");
    }
    im.to = to->text;
    im.id = id->text;
    if (const Json* p = body->Find("provider")) {
      TIVRAK_ASSIGN_OR_RETURN(im.provider_alias, ProviderRef(*p, provider_name, "import"));
    }
    cfg.imports.push_back(std::move(im));
  }
  return Ok();
}

}  // namespace

Result<Config> ParseConfig(std::string_view json, std::string_view provider_name) {
  TIVRAK_ASSIGN_OR_RETURN(Json root, ParseJson(json));
  if (!root.IsObject()) return Error::New("configuration: a JSON object is required");
  Config cfg;
  for (const auto& [k, v] : root.members) {
    if (k == "provider") {
      TIVRAK_RETURN_IF_ERROR(ParseProviders(v, provider_name, cfg));
    } else if (k == "resource") {
      TIVRAK_RETURN_IF_ERROR(ParseResources(v, ResourceBlock::Mode::kManaged, provider_name, cfg));
    } else if (k == "data") {
      TIVRAK_RETURN_IF_ERROR(ParseResources(v, ResourceBlock::Mode::kData, provider_name, cfg));
    } else if (k == "action") {
      TIVRAK_RETURN_IF_ERROR(ParseActions(v, provider_name, cfg));
    } else if (k == "import") {
      TIVRAK_RETURN_IF_ERROR(ParseImports(v, provider_name, cfg));
    } else if (k == kNativeSyntax) {
      if (v.kind != Json::Kind::kBool) {
        return Error::New(fmt::format("configuration: {} must be true or false", QuoteJson(k)));
      }
      cfg.native_syntax = v.boolean;
    } else if (k == "terraform" || k == "//") {
      // Settings and comments do not reach the provider.
    } else {
      return Error::New(fmt::format("configuration: {} blocks are not supported by the test driver", QuoteJson(k)));
    }
  }
  // Runs after the loop so that a provider block may follow the resources using it. An empty alias
  // needs no block, so a configuration without any provider block is accepted.
  for (const auto& r : cfg.resources) {
    if (!r.provider_alias.empty() && r.provider_alias != kBuiltinProvider && !cfg.Provider(r.provider_alias)) {
      return Error::New(fmt::format("{}: provider {}.{} is not configured", r.Address(), provider_name, r.provider_alias));
    }
  }
  // The lookup also finds data blocks, hence the separate test of the mode.
  for (const auto& im : cfg.imports) {
    const ResourceBlock* r = cfg.Resource(im.to);
    if (!r || r->mode != ResourceBlock::Mode::kManaged) {
      return Error::New(fmt::format("import: {} is not a managed resource of this configuration", im.to));
    }
  }
  return cfg;
}

}  // namespace tivrak::tfdriver
