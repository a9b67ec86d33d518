// A product's fake as the tests that run every served type against its product's fake reach it,
// with no product header: how it is made on a FakePlatform, what it holds for the examples, and
// what it holds for a read of one of its data sources that is to find nothing, or to miss among
// other objects. Each product's test support makes its own (or the plain one below); the one
// ordered list of them is main/product_fakes.cpp.
//
//   std::unique_ptr<ProductFake> fake = maker.make(fp);
//   fake->HoldExamples();                       // the objects the examples look up by name
//   fake->HoldOthers();                         // besides those, objects no read names
//   auto with = fake->Hold("tivrak_x", Holding::kNothing);  // a state of the read's own, if any
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::testing::fakeplatform {

// Where the objects the examples look up by name are put.
enum class Seeds {
  kFirst,     // under the IDs a fresh fake gives first
  kOtherIDs,  // the same objects under other IDs: what an example made against the first knows is gone
};

// The state a read of a data source is tried in.
enum class Holding {
  kNothing,  // nothing for the read: what it looks in (a zone, a lineage, a key) is there and empty
  kOthers,   // objects other than the ones the read's unmatched values name, and what the read names
};

// The arguments of a read, each a value of Terraform's JSON configuration; null leaves it out.
using Arguments = std::map<std::string, nlohmann::json>;

class ProductFake {
 public:
  explicit ProductFake(FakePlatform& fp) : fp_(fp) {}
  virtual ~ProductFake() = default;
  ProductFake(const ProductFake&) = delete;
  ProductFake& operator=(const ProductFake&) = delete;

  // The objects the examples look up by name and the fake does not hold from the start (the
  // security products' "Storefront" configurations with their policies). Called once, first.
  virtual void HoldExamples(Seeds seeds = Seeds::kFirst) { (void)seeds; }
  // Objects besides those, which no read names, where the fake takes objects from outside.
  virtual void HoldOthers() {}
  // Readies the fake, which holds the examples' objects (and for kOthers the others), with a state
  // a read of `data_source` needs of its own, and returns the arguments it is then read with in
  // place of the example's: its block alone with these (the IDs are the fake's; a null value is
  // an argument left out), or, when empty, the example as it stands. None: the read needs no state
  // of its own (the fake is left as it was), and the example is read on a fake shared with others.
  virtual std::optional<Arguments> Hold(const std::string& data_source, Holding holding) {
    (void)data_source;
    (void)holding;
    return std::nullopt;
  }

 protected:
  FakePlatform& fp() { return fp_; }
  // A fixed look-up that the fake answers alike for every query: GET of `path` (a pattern) now
  // answers `body`, as it does when the platform holds none.
  void Answer(std::string path, const nlohmann::json& body) {
    fp_.ExpectMatching("GET", std::move(path)).Reply(200, body.dump());
  }

 private:
  FakePlatform& fp_;
};

// A product's fake, `F` (the model of its API, made on the platform), that needs nothing more.
template <typename F>
class Plain : public ProductFake {
 public:
  explicit Plain(FakePlatform& fp) : ProductFake(fp), api(fp) {}
  F api;
};

// A product's entry in the list.
struct ProductFakeMaker {
  const char* package;  // the folder under provider/products
  std::unique_ptr<ProductFake> (*make)(FakePlatform& fp);
};

template <typename T>
std::unique_ptr<ProductFake> Make(FakePlatform& fp) {
  return std::make_unique<T>(fp);
}

}  // namespace tivrak::testing::fakeplatform
