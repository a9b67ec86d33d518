// Every mark a schema-map type's table puts on an attribute or block, at any depth, reaches the
// served schema at its path: a sensitive one is sensitive there (or inside something sensitive),
// so Terraform hides its value, and a deprecated one carries its message.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "main/entry.h"
#include "main/products.h"
#include "provider/core/registry/registry.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/server/provider.h"

namespace tivrak::entry {
namespace {

namespace sdk = tfplugin::sdk;
namespace value = tfplugin::value;

// The marks found at one path of the served schema. Sensitivity is inherited from whatever
// encloses the path; deprecation is the path's own.
struct Marks {
  bool sensitive = false;  // itself or something it is inside
  bool deprecated = false;
  std::string deprecation_message;
};

std::string Join(const std::string& at, const std::string& name) { return at.empty() ? name : at + "." + name; }

void Served(const std::string& at, const value::Block& b, bool sensitive, std::map<std::string, Marks>& out);

// Records each attribute under its dotted path and passes sensitivity down: if `a` is sensitive
// and holds an unmarked `b`, then `a.b` is recorded as sensitive too.
void ServedAttributes(const std::string& at, const std::vector<value::Attribute>& attrs, bool sensitive,
                      std::map<std::string, Marks>& out) {
  for (const value::Attribute& a : attrs) {
    const std::string path = Join(at, a.name);
    out[path] = {sensitive || a.sensitive, a.deprecated, a.deprecation_message};
    if (a.nested) ServedAttributes(path, a.nested->attributes, sensitive || a.sensitive, out);
  }
}

void Served(const std::string& at, const value::Block& b, bool sensitive, std::map<std::string, Marks>& out) {
  ServedAttributes(at, b.attributes, sensitive, out);
  for (const value::NestedBlock& nb : b.block_types) {
    const std::string path = Join(at, nb.type_name);
    // A nested block adds no sensitivity of its own here, so it takes the value passed in; its
    // deprecation is read from the block it wraps.
    out[path] = {sensitive, nb.block->deprecated, nb.block->deprecation_message};
    Served(path, *nb.block, sensitive, out);
  }
}

struct Declared {
  std::string path;
  // Points into the map given to Walk, which must outlive this entry.
  const sdk::Schema* schema;
};

// Collects the entries that carry a mark, with paths joined as in Served so that the two can be
// matched. It goes into unmarked blocks as well, since a mark may sit deeper.
void Walk(const std::string& at, const sdk::SchemaMap& m, std::vector<Declared>& out) {
  for (const auto& [name, s] : m) {
    const std::string path = Join(at, name);
    if (s.sensitive || !s.deprecated.empty()) out.push_back({path, &s});
    if (s.IsBlock()) Walk(path, s.elem_resource->schema, out);
  }
}

TEST(SchemaMarksTest, EveryMarkOfASchemaMapTableReachesTheServedSchema) {
  // Registration must come before Subproviders() is read.
  RegisterProducts();
  const auto subs = provider::registry::Subproviders();
  auto joined = NewProviderServer(subs);
  ASSERT_TRUE(joined.ok()) << joined.error().Message();
  const tfplugin::server::GetProviderSchemaResponse served =
      (*joined)->GetProviderSchema(Context::Background(), {});

  // Counts the marks compared, so that the test cannot pass by finding none.
  size_t checked = 0;
  const auto check = [&](const std::string& type, const sdk::Resource& r, const value::Schema& s) {
    std::map<std::string, Marks> marks;
    Served("", s.block, false, marks);
    std::vector<Declared> declared;
    // Held in a local because `declared` keeps pointers into it; a schema_func, when set, takes
    // precedence over the schema field.
    const sdk::SchemaMap table = r.schema_func ? r.schema_func() : r.schema;
    Walk("", table, declared);
    for (const Declared& d : declared) {
      ++checked;
      auto it = marks.find(d.path);
      // A failed assertion leaves only this lambda, so the remaining types are still checked.
      ASSERT_NE(it, marks.end()) << type << "." << d.path << " is not in the served schema with flags of its own";
      if (d.schema->sensitive) {
        EXPECT_TRUE(it->second.sensitive) << type << "." << d.path << " is served in the clear";
      }
      if (!d.schema->deprecated.empty()) {
        EXPECT_TRUE(it->second.deprecated) << type << "." << d.path;
        EXPECT_EQ(it->second.deprecation_message, d.schema->deprecated) << type << "." << d.path;
      }
    }
  };
  for (const auto& sub : subs) {
    // A type absent from the served schema makes at() throw, which fails the test.
    for (const auto& [name, r] : sub.sdk_resources) check(name, r, served.resource_schemas.at(name));
    for (const auto& [name, r] : sub.sdk_data_sources) check(name, r, served.data_source_schemas.at(name));
  }
  EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace tivrak::entry
