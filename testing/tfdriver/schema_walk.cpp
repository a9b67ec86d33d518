// The schema load that starts every command, with Terraform's checks of every schema it loads,
// and the validate walk.
#include "testing/tfdriver/command.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "testing/tfdriver/checks.h"
#include "tfplugin/value/codec.h"

namespace tivrak::tfdriver {

// Looks through collections, objects and tuples for a dynamic type at any depth: a list of objects
// with one dynamic attribute gives true. Primitive types fall to the default and give false.
bool Command::HasDynamic(const Type& t) {
  switch (t.kind()) {
    case value::TypeKind::kDynamic: return true;
    case value::TypeKind::kList:
    case value::TypeKind::kSet:
    case value::TypeKind::kMap: return HasDynamic(t.Element());
    case value::TypeKind::kObject:
      for (const auto& [n, at] : t.Attributes()) {
        if (HasDynamic(at)) return true;
      }
      return false;
    case value::TypeKind::kTuple:
      for (const auto& et : t.TupleElements()) {
        if (HasDynamic(et)) return true;
      }
      return false;
    default: return false;
  }
}

// Searches attributes, their nested attributes and, when blocks is given, child blocks at every
// depth. Nested attributes pass nullptr because they have no block types of their own.
bool Command::HasWriteOnly(const std::vector<value::Attribute>& attrs,
                        const std::vector<value::NestedBlock>* blocks) {
  for (const auto& a : attrs) {
    if (a.write_only) return true;
    if (a.nested && HasWriteOnly(a.nested->attributes, nullptr)) return true;
  }
  if (blocks) {
    for (const auto& nb : *blocks) {
      if (nb.block && HasWriteOnly(nb.block->attributes, &nb.block->block_types)) return true;
    }
  }
  return false;
}

// Checks all resource and data source schemas and reports every fault found, not just the first.
// Messages are gathered as short texts with a path, then wrapped with the type's name, and turned
// into errors at the end. Returns true only when nothing was gathered.
bool Command::CheckSchema(const server::GetProviderSchemaResponse& s) {
  std::vector<std::string> errs;
  std::string prefix;  // "a.b." inside nested attribute b of block a
  // The walker takes its blocks by reference, so nested attributes need an empty list that
  // outlives the call.
  static const std::vector<value::NestedBlock> kNoBlocks;
  value::ImpliedTypes types;  // a set block inside a set block is typed once
  std::function<void(const std::vector<value::Attribute>&, const std::vector<value::NestedBlock>&)> block =
      [&](const std::vector<value::Attribute>& attributes, const std::vector<value::NestedBlock>& block_types) {
    // Each level remembers the length of prefix on entry and cuts back to it after a child. Inside
    // block "net" the prefix is "net." with length 4; attribute "ip" makes it "net.ip." for its
    // children, and the resize restores "net.".
    const size_t len = prefix.size();
    // Reads prefix at the moment of the call, so a fault in an item itself must be raised before
    // its own name is appended. Otherwise "net.ip" would be reported as "net.ip.ip".
    auto error = [&](const std::string& name, std::string_view what) {
      errs.push_back(fmt::format("{}{}: {}", prefix, name, what));
    };
    for (const auto& a : attributes) {
      // Optional together with Computed passes all three tests; Required must stand alone.
      if (!a.required && !a.optional && !a.computed) error(a.name, "must set Optional, Required or Computed");
      if (a.required && a.optional) error(a.name, "cannot set both Optional and Required");
      if (a.required && a.computed) error(a.name, "cannot set both Computed and Required");
      if (a.nested) {
        // Set elements are hashed by their exact type and kept in state, so neither is allowed.
        if (a.nested->nesting == value::NestingMode::kSet) {
          // ImpliedType works on a block, so the nested attributes are copied into a temporary one
          // to get the type of a set element.
          value::Block inner;
          inner.attributes = a.nested->attributes;
          if (HasDynamic(value::ImpliedType(inner))) {
            error(a.name, "NestingSet attributes may not contain attributes of cty.DynamicPseudoType");
          }
          if (HasWriteOnly(inner.attributes, nullptr)) error(a.name, "NestingSet attributes may not contain WriteOnly attributes");
        }
        prefix += a.name;
        prefix += '.';
        block(a.nested->attributes, kNoBlocks);
        prefix.resize(len);
      }
    }
    for (const auto& nb : block_types) {
      const std::string& n = nb.type_name;
      // Capitals, hyphens and an empty name all fail here.
      bool valid_name = !n.empty() && std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
      });
      if (!valid_name) error(n, "name may contain only lowercase letters, digits and underscores");
      // Attributes and blocks become members of the same object value, so a shared name would be
      // ambiguous.
      if (std::any_of(attributes.begin(), attributes.end(), [&](const value::Attribute& a) { return a.name == n; })) {
        error(n, "name defined as both attribute and child block type");
      }
      switch (nb.nesting) {
        case value::NestingMode::kSingle:
          // Only 0/0 and 1/1 pass. A pair of 0 and 1 fails the match test, and 2/2 fails the range
          // test.
          if (nb.min_items != nb.max_items) {
            error(n, "MinItems and MaxItems must match in NestingSingle mode");
          } else if (nb.min_items > 1 || nb.min_items < 0) {
            error(n, "MinItems and MaxItems must be set to either 0 or 1 in NestingSingle mode");
          }
          break;
        case value::NestingMode::kGroup:
          if (nb.min_items != 0 || nb.max_items != 0) error(n, "MinItems and MaxItems cannot be used in NestingGroup mode");
          break;
        case value::NestingMode::kMap:
          if (nb.min_items != 0 || nb.max_items != 0) error(n, "MinItems and MaxItems must both be 0 in NestingMap mode");
          break;
        case value::NestingMode::kList:
        case value::NestingMode::kSet:
          // A MaxItems of 0 means no upper limit, so a minimum of 2 with a maximum of 0 passes,
          // while 3 with 2 fails. Negative numbers fail on either side and get the same message.
          if (nb.min_items < 0 || nb.max_items < 0 || (nb.max_items != 0 && nb.min_items > nb.max_items)) {
            error(n, fmt::format("MinItems must be less than or equal to MaxItems in {} mode",
                                 nb.nesting == value::NestingMode::kList ? "NestingList" : "NestingSet"));
          }
          if (nb.nesting == value::NestingMode::kSet && nb.block) {
            // The block's type is taken through the shared cache, because an enclosing set block
            // has already needed the types of the sets inside it.
            if (HasDynamic(types.Of(*nb.block))) {
              error(n, "NestingSet blocks may not contain attributes of cty.DynamicPseudoType");
            }
            if (HasWriteOnly(nb.block->attributes, &nb.block->block_types)) {
              error(n, "NestingSet blocks may not contain WriteOnly attributes");
            }
          }
          break;
        case value::NestingMode::kInvalid:
          error(n, "invalid nesting mode");
          break;
      }
      // Descends only after the block's own checks, which need the outer prefix. The content is
      // walked even when those checks failed, so faults further in are reported as well.
      if (nb.block) {
        prefix += n;
        prefix += '.';
        block(nb.block->attributes, nb.block->block_types);
        prefix.resize(len);
      }
    }
  };
  auto each = [&](const std::map<std::string, value::Schema>& m, std::string_view kind) {
    for (const auto& [name, sc] : m) {
      // Marks where this schema's messages start, so the loop below wraps only those and leaves
      // earlier schemas' finished messages alone.
      size_t before = errs.size();
      block(sc.block.attributes, sc.block.block_types);
      for (size_t i = before; i < errs.size(); ++i) {
        errs[i] = fmt::format("provider {} has invalid schema for {} {}, which is a bug in the provider: {}", Addr(), kind,
                              QuoteJson(name), QuoteJson(errs[i]));
      }
      // Added after the wrapping loop, since this message already names the provider and the type
      // and must not be wrapped a second time.
      if (sc.version < 0) {
        errs.push_back(fmt::format("provider {} has invalid negative schema version for {} {}, which is a bug in the "
                                   "provider", Addr(), kind, QuoteJson(name)));
      }
    }
  };
  each(s.resource_schemas, "managed resource type");
  each(s.data_source_schemas, "data resource type");
  // The provider's own configuration schema gets only this version check; its attributes and
  // blocks are not walked here.
  if (s.provider.version < 0) errs.push_back(fmt::format("provider {} has invalid negative schema version for its configuration blocks", Addr()));
  for (const auto& e : errs) {
    Error("Failed to load plugin schemas",
          fmt::format("Error while loading schemas for plugin components: Failed to obtain provider schema: Could not load "
                      "the schema for provider {}: {}..", Addr(), e));
  }
  return errs.empty();
}

// Succeeds exactly when a provider process starts. The process is closed at once, as nothing
// further is asked of it.
bool LoadSchemaWalk(Command& w) {
  auto p = w.Start();
  if (!p) return false;
  Command::Close(p);
  return true;
}

// Validates the configuration as a graph: one node for each provider block with content, each
// resource and each action. Processes must be up before the nodes are built, because nodes hold
// pointers to them, and must stay up until the graph has run. A node returns false when it fails,
// and the final result is read from the run's recorded problems.
bool ValidateWalk(Command& w) {
  if (!w.StartAll(w.Aliases(false))) return false;
  std::vector<Node> nodes;
  Scope scope = w.ValidateScope();
  for (const auto& [alias, proc] : w.procs) {
    const ProviderBlock* pb = w.cfg.Provider(alias);
    // A provider with no block, or an empty one, gets no node. Resources and actions still name
    // its label as a dependency, so a label without a node must not hold them back.
    if (!pb || pb->body.members.empty()) continue;
    Proc* p = proc.get();
    // The node runs after this loop has ended, so it captures its own copy of the alias and a
    // plain pointer to the process.
    std::string a = alias;
    nodes.push_back(Node{w.ProviderLabel(alias), {}, [&w, p, a, scope] {
                           auto config = w.ProviderConfig(a, scope);
                           if (!config) return false;
                           w.Record(*p, "ValidateProviderConfig");
                           auto v = p->p().ValidateProviderConfig(Context::Background(), {*config});
                           return w.Diags(v.diagnostics, w.ProviderLabel(a));
                         }});
  }
  for (const auto& r : w.cfg.resources) {
    Proc* p = w.ProcFor(r.provider_alias);
    const ResourceBlock* rb = &r;
    // As in Terraform's graph, a resource waits for its provider's node (and is skipped when that fails).
    nodes.push_back(Node{r.Address(), {w.ProviderLabel(r.provider_alias)}, [&w, p, rb, scope] {
                           // Data sources and managed resources share one node body. They differ
                           // in schema lookup, error text and request, and only the managed
                           // request carries the client capabilities.
                           bool data = rb->mode == ResourceBlock::Mode::kData;
                           const value::Schema* sc = data ? w.DataSchema(rb->type) : w.ResourceSchema(rb->type);
                           if (!sc) {
                             w.Error(data ? "Invalid data source" : "Invalid resource type",
                                     fmt::format("The provider {} does not support {} {}.", w.Addr(),
                                                 data ? "data source" : "resource type", QuoteJson(rb->type)),
                                     rb->Address());
                             return false;
                           }
                           // Evaluation needs the schema's block, so the type lookup comes first.
                           // A body that cannot be evaluated fails the node without a provider
                           // call.
                           auto config = w.Eval(rb->body, sc->block, scope, rb->Address());
                           if (!config) return false;
                           if (data) {
                             w.Record(*p, "ValidateDataResourceConfig", rb->type);
                             return w.Diags(p->p().ValidateDataResourceConfig(Context::Background(), {rb->type, *config}).diagnostics, rb->Address());
                           }
                           w.Record(*p, "ValidateResourceConfig", rb->type);
                           return w.Diags(p->p().ValidateResourceConfig(Context::Background(), {rb->type, *config, w.caps}).diagnostics, rb->Address());
                         }});
  }
  for (const auto& a : w.cfg.actions) {
    Proc* p = w.ProcFor(a.provider_alias);
    const ActionBlock* ab = &a;
    // Actions wait for their provider in the same way as resources, but do not depend on any
    // resource node.
    nodes.push_back(Node{a.Address(), {w.ProviderLabel(a.provider_alias)}, [&w, p, ab, scope] {
                           const value::Schema* sc = w.ActionSchema(ab->type);
                           if (!sc) {
                             w.Error("Invalid action type", fmt::format("The provider {} does not support action type {}.", w.Addr(), QuoteJson(ab->type)), ab->Address());
                             return false;
                           }
                           auto config = w.Eval(ab->config, sc->block, scope, ab->Address());
                           if (!config) return false;
                           w.Record(*p, "ValidateActionConfig", ab->type);
                           return w.Diags(p->p().ValidateActionConfig(Context::Background(), {ab->type, *config}).diagnostics, ab->Address());
                         }});
  }
  // The nodes point into the configuration and the processes, so CloseAll may come only after this
  // returns.
  RunGraph(nodes, w.d.options.parallelism);
  w.CloseAll();
  return w.run.ok();
}

}  // namespace tivrak::tfdriver
