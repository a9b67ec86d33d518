// The whole provider's schema answer as the plug-in serves it: the bytes the generated message
// gives for the same schemas, whose shared blocks the server encodes once and refers to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/crypto.h"
#include "bench/server/schema_call.h"
#include "main/entry.h"
#include "main/products.h"
#include "main/schema_answer_data.h"
#include "provider/core/registry/registry.h"
#include "tfplugin/server/carried_types.h"
#include "tfplugin/server/convert.h"
#include "tfplugin/server/inprocess.h"

namespace tivrak::entry {
namespace {

namespace server = tfplugin::server;

std::string ViaMessage(const server::GetProviderSchemaResponse& s) {
  tfplugin6::GetProviderSchema::Response p;
  server::ToProto(s, &p);
  return server::DeterministicBytes(p);
}

std::string Served(const std::shared_ptr<grpc::Channel>& channel) {
  std::string bytes;
  EXPECT_GE(bench::SchemaCall(channel, &bytes), 0);
  return bytes;
}

// The whole provider as the plug-in builds it, through the plug-in's own wiring, once per process
// (registering twice is refused).
std::shared_ptr<server::ProviderServer> Joined() {
  static const std::shared_ptr<server::ProviderServer> joined = [] {
    RegisterProducts();
    auto j = NewProviderServer(provider::registry::Subproviders());
    EXPECT_TRUE(j.ok()) << j.error().Message();
    return *j;
  }();
  return joined;
}

TEST(SchemaAnswerTest, ServedBytesAreThoseOfTheGeneratedMessage) {
  auto joined = Joined();
  auto srv = server::InProcessServer::Start(joined);
  ASSERT_TRUE(srv.ok());

  const std::string served = Served((*srv)->channel());
  const server::GetProviderSchemaResponse schema = joined->GetProviderSchema(Context::Background(), {});
  ASSERT_FALSE(schema.data_source_schemas.empty());
  EXPECT_TRUE(served == ViaMessage(schema)) << "served " << served.size() << " bytes";
  EXPECT_EQ(Served((*srv)->channel()), served);
  // The plug-in serves the answer made when it was built: it must be this build's.
  EXPECT_TRUE(BuiltSchemaAnswer() == served) << "carried " << BuiltSchemaAnswer().size() << " bytes";

  // The answer is pinned: a change of the code that builds or encodes schemas (start-up, the
  // bases products are written on) must leave these bytes alone, and a change of what a type
  // declares shows here and is recorded on purpose.
  const std::string pinned_file = std::string(MAIN_TESTDATA) + "/schema_answer.sha256";
  const std::string got = Sha256Hex(served) + " " + std::to_string(served.size()) + "\n";
  if (const char* out = std::getenv("TIVRAK_SCHEMA_ANSWER_OUT")) std::ofstream(out, std::ios::binary) << served;
  if (std::getenv("TIVRAK_UPDATE_SCHEMA_PIN") != nullptr) std::ofstream(pinned_file) << got;
  std::ifstream in(pinned_file);
  std::stringstream pinned;
  pinned << in.rdbuf();
  EXPECT_EQ(got, pinned.str())
      << "the schema answer changed; if that is meant, record it with\n"
         "  TIVRAK_UPDATE_SCHEMA_PIN=1 build/test/main/tivrak_main_schema_answer_test\n"
         "(TIVRAK_SCHEMA_ANSWER_OUT=<file> writes the answer's bytes, to compare two builds)";
}

// A plug-in types each call from the answer it carries, without building the schemas: every type
// read from those bytes is the type of the schema the products build.
TEST(SchemaAnswerTest, TypesReadFromTheCarriedAnswerAreThoseOfTheBuiltSchemas) {
  const server::GetProviderSchemaResponse schema = Joined()->GetProviderSchema(Context::Background(), {});
  auto carried = server::CarriedTypes::Index(BuiltSchemaAnswer());
  ASSERT_TRUE(carried.ok()) << carried.error().Message();

  using Kind = server::CarriedTypes::Kind;
  // The type `carried` gives, which must be readable.
  auto of = [&carried](Kind kind, const std::string& name) -> const tfplugin::value::Type* {
    Result<const tfplugin::value::Type*> t = (*carried)->Of(kind, name);
    EXPECT_TRUE(t.ok()) << name << ": " << t.error().Message();
    return t.ok() ? *t : nullptr;
  };
  const tfplugin::value::Type* provider = of(Kind::kProvider, "");
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(*provider, tfplugin::value::ImpliedType(schema.provider.block));
  EXPECT_EQ(of(Kind::kProviderMeta, "") != nullptr, schema.provider_meta.has_value());
  for (const auto& [kind, schemas] : {std::pair{Kind::kResource, &schema.resource_schemas},
                                      std::pair{Kind::kDataSource, &schema.data_source_schemas},
                                      std::pair{Kind::kAction, &schema.action_schemas}}) {
    ASSERT_FALSE(schemas->empty());
    for (const auto& [name, s] : *schemas) {
      const tfplugin::value::Type* t = of(kind, name);
      ASSERT_NE(t, nullptr) << name;
      EXPECT_EQ(*t, tfplugin::value::ImpliedType(s.block)) << name;
    }
  }
  EXPECT_EQ(of(Kind::kResource, "tivrak_no_such_type"), nullptr);
  for (const auto& [name, s] : schema.resource_schemas) {
    if (schema.data_source_schemas.count(name) == 0) {
      EXPECT_EQ(of(Kind::kDataSource, name), nullptr) << name << " is a resource only";
      break;
    }
  }
}

// How many of the whole pages in `bytes` are mapped in this process (the pagemap's present bit).
int MappedWholePages(std::string_view bytes) {
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t first = (reinterpret_cast<uintptr_t>(bytes.data()) + page - 1) / page;
  const uintptr_t end = (reinterpret_cast<uintptr_t>(bytes.data()) + bytes.size()) / page;
  const int fd = ::open("/proc/self/pagemap", O_RDONLY);
  EXPECT_GE(fd, 0);
  std::vector<uint64_t> entries(end > first ? end - first : 0);
  const auto want = static_cast<ssize_t>(entries.size() * sizeof(uint64_t));
  EXPECT_EQ(::pread(fd, entries.data(), static_cast<size_t>(want), static_cast<off_t>(first * sizeof(uint64_t))), want);
  ::close(fd);
  int mapped = 0;
  for (uint64_t e : entries) mapped += static_cast<int>(e >> 63);
  return mapped;
}

TEST(SchemaAnswerTest, DroppedPagesLeaveTheProcessAndReadTheSameBytesAgain) {
  const std::string_view carried = BuiltSchemaAnswer();
  const int whole_pages = static_cast<int>(carried.size() / static_cast<size_t>(::sysconf(_SC_PAGESIZE))) - 1;
  ASSERT_GT(whole_pages, 0);
  const std::string digest = Sha256Hex(carried);  // reads every page in
  EXPECT_GE(MappedWholePages(carried), whole_pages);

  DropBuiltSchemaAnswerPages();
  EXPECT_EQ(MappedWholePages(carried), 0);
  EXPECT_EQ(Sha256Hex(carried), digest);
  EXPECT_GE(MappedWholePages(carried), whole_pages);
}

}  // namespace
}  // namespace tivrak::entry
