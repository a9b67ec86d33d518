// A product's fake as the tests that run every served type against its product's fake reach it,
// with no product header: how it is made on a FakePlatform, what it holds for the examples, and
// what it holds for a read of one of its data sources that is to find nothing, or to miss among
// other objects. Each product's test support makes its own, most as a ModelFake with a table;
// the one ordered list of them is main/product_fakes.cpp.
//
//   std::unique_ptr<ProductFake> fake = maker.make(fp);
//   fake->HoldExamples();                       // the objects the examples look up by name
//   fake->HoldExampleReads();                   // and those the data-source examples read by ID
//   fake->HoldOthers();                         // besides those, objects no read names
//   auto with = fake->Hold("tivrak_x", Holding::kNothing);  // a state of the read's own, if any
//   if (fake->HoldWork("tivrak_x_activation")) { ... fake->EndWork(); }  // its waits held open
//   fake->MoveCopied("tivrak_x_group");         // what its objects copy changed elsewhere
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  // Besides those, the objects the examples of its data sources and actions read by the IDs they
  // name (a lineage, a profile of a configuration). A read that is to find nothing must not meet
  // them, so only the runs of those examples hold them. Called once, after HoldExamples(kFirst).
  virtual void HoldExampleReads() {}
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
  // Holds open the platform's work that a create or update of `resource` waits on (an
  // activation, a deployment, a validation, a signing): from now on such work that the platform
  // accepts stays running, and its status reads say so, until EndWork. False where the fake
  // cannot hold it: the type waits on nothing of the fake's, or the fake ends that work at once.
  virtual bool HoldWork(const std::string& resource) {
    (void)resource;
    return false;
  }
  // The work held ends as the platform ends it (done, not failed), and new work runs as before.
  virtual void EndWork() {}
  // Readies the fake so that what a create of `resource` asks the platform for its rule whose
  // sentence is `sentence` (a rule the platform's answer decides: an API the user may not use, a
  // zone the account holds already) is answered as the platform answers when it refuses, and
  // returns the arguments the create writes then in place of its block's (`block`, Terraform's JSON
  // configuration of it), so that it asks: a null value leaves one out, none keeps the block as it
  // is. None: the fake cannot answer so, and is left as it was.
  virtual std::optional<Arguments> RefuseAsked(const std::string& resource, const std::string& sentence,
                                               const nlohmann::json& block) {
    (void)resource;
    (void)sentence;
    (void)block;
    return std::nullopt;
  }
  // Changes what objects of other APIs hold that the objects of `resource` copy (the name of a CP
  // code that a reporting group answers), as a change of those objects in the same apply does:
  // false where its objects copy nothing the fake changes.
  virtual bool MoveCopied(const std::string& resource) {
    (void)resource;
    return false;
  }

 protected:
  FakePlatform& fp() { return fp_; }

 private:
  FakePlatform& fp_;
};

// The state one read of a data source needs its product's model `F` to hold of its own.
template <typename F>
struct ReadState {
  std::string data_source;
  std::optional<Holding> holding;  // none: either
  // Readies the model (on the platform) and returns what ProductFake::Hold returns.
  std::function<Arguments(F& api, FakePlatform& fp)> hold;
};

// How many status reads (polls, deploy checks) a model's work stays running for while `hold` holds it
// open: more than any wait reads before its deadline.
inline constexpr int kHeldOpen = 1 << 30;

// The work of the platform's that the creates or updates of `types` wait on, held open by `hold`
// on the model `F` (kHeldOpen) and ended by `end` (ProductFake::HoldWork).
template <typename F>
struct HeldWork {
  std::vector<std::string> types;
  std::function<void(F& api)> hold, end;
};

// The answer of the platform's that refuses a rule of `type` whose sentence begins with `sentence`,
// readied on the model `F` for a create of the block `block` (ProductFake::RefuseAsked).
template <typename F>
struct AskedRefusal {
  std::string type;
  std::string sentence;
  std::function<Arguments(F& api, const nlohmann::json& block)> refuse;
};

// What the objects of `types` copy from objects of other APIs, changed by `move` on the model `F`
// (ProductFake::MoveCopied).
template <typename F>
struct Copied {
  std::vector<std::string> types;
  std::function<void(F& api)> move;
};

// A product's fake made of its model `F` (made on the platform) and a table: the objects the
// examples name, those their reads find, the objects it holds besides those, the reads' states
// of their own, the work its types wait on and the answers that refuse what their creates ask.
template <typename F>
class ModelFake : public ProductFake {
 public:
  struct Table {
    std::function<void(F& api, Seeds seeds)> examples{};
    std::function<void(F& api)> example_reads{};
    std::function<void(F& api)> others{};
    std::vector<ReadState<F>> reads{};
    std::vector<HeldWork<F>> work{};
    std::vector<AskedRefusal<F>> asked{};
    std::vector<Copied<F>> copied{};
  };
  explicit ModelFake(FakePlatform& fp, Table table = {})
      : ProductFake(fp), api(fp), table_(std::move(table)) {}
  void HoldExamples(Seeds seeds) override {
    if (table_.examples) table_.examples(api, seeds);
  }
  void HoldExampleReads() override {
    if (table_.example_reads) table_.example_reads(api);
  }
  void HoldOthers() override {
    if (table_.others) table_.others(api);
  }
  std::optional<Arguments> Hold(const std::string& data_source, Holding holding) override {
    for (const ReadState<F>& r : table_.reads) {
      if (r.data_source == data_source && (!r.holding || *r.holding == holding)) return r.hold(api, fp());
    }
    return std::nullopt;
  }
  bool HoldWork(const std::string& resource) override {
    for (const HeldWork<F>& w : table_.work) {
      if (std::find(w.types.begin(), w.types.end(), resource) == w.types.end()) continue;
      w.hold(api);
      held_ = &w;
      return true;
    }
    return false;
  }
  void EndWork() override {
    if (held_) held_->end(api);
    held_ = nullptr;
  }
  std::optional<Arguments> RefuseAsked(const std::string& resource, const std::string& sentence,
                                       const nlohmann::json& block) override {
    for (const AskedRefusal<F>& a : table_.asked) {
      if (a.type == resource && sentence.starts_with(a.sentence)) return a.refuse(api, block);
    }
    return std::nullopt;
  }
  bool MoveCopied(const std::string& resource) override {
    for (const Copied<F>& c : table_.copied) {
      if (std::find(c.types.begin(), c.types.end(), resource) == c.types.end()) continue;
      c.move(api);
      return true;
    }
    return false;
  }
  F api;

 private:
  Table table_;
  const HeldWork<F>* held_ = nullptr;
};

template <typename F>
std::unique_ptr<ProductFake> Modelled(FakePlatform& fp, typename ModelFake<F>::Table table = {}) {
  return std::make_unique<ModelFake<F>>(fp, std::move(table));
}

// A read's state: a fixed look-up that the fake answers alike for every query, GET of `path` (a
// pattern), now answers `body`, as it does when the platform holds none; the example is read.
struct Answering {
  std::string path;
  nlohmann::json body;
  template <typename F>
  Arguments operator()(F&, FakePlatform& fp) const {
    fp.ExpectMatching("GET", path).Reply(200, body.dump());
    return {};
  }
};

// A read's state: its block with `arguments`, which name what the fake holds already.
struct Naming {
  Arguments arguments;
  template <typename F>
  Arguments operator()(F&, FakePlatform&) const {
    return arguments;
  }
};

// A product's entry in the list.
struct ProductFakeMaker {
  const char* package;  // the folder under provider/products
  std::unique_ptr<ProductFake> (*make)(FakePlatform& fp);
  // The product whose model this fake holds inside its own (the security configurations), so a
  // configuration that reaches both is served by this one alone.
  const char* inside = nullptr;
};

}  // namespace tivrak::testing::fakeplatform
