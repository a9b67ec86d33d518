#include "docsgen/lifecycle/second_configuration.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "docsgen/example_plugins.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace fs = std::filesystem;

// Every second configuration is of a type the registry serves: the walk of that type then holds
// each of its entries to an argument the type serves.
TEST(SecondConfigurations, EachIsOfAServedType) {
  for (const fs::directory_entry& f : fs::directory_iterator(Root() / "docsgen" / "changes")) {
    const std::string type = f.path().stem().string();
    EXPECT_EQ(f.path().extension(), ".tf") << f.path();
    EXPECT_TRUE(TheOwners().count({Kind::kResource, type})) << f.path() << " is of no resource type served";
  }
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
