// The writes that reach the platform while a type plans or applies what it refuses, each
// "METHOD path" (RequestText): a walk that holds a refusal to coming before any write of the type
// plays on the plug-in wrapped so (RefusedWrites::Keeping), one call at a time (its driver plays
// with parallelism 1), so that a write of another block, a parent's, is not taken for the type's.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"
#include "tfplugin/server/provider.h"

namespace tivrak::docsgen::lifecycle {

class RefusedWrites {
 public:
  // A factory of `inner` (on `fp`) that keeps in `into` the writes of each call of `type` that
  // refused, as a driver takes it.
  static std::function<std::shared_ptr<tfplugin::server::ProviderServer>()> Keeping(
      std::shared_ptr<tfplugin::server::ProviderServer> inner, const testing::fakeplatform::FakePlatform& fp,
      std::string type, std::shared_ptr<RefusedWrites> into);

  // Those kept since the last Clear.
  std::vector<std::string> seen() const;
  void Clear();
  void Keep(std::vector<std::string> writes);

 private:
  mutable std::mutex mu_;
  std::vector<std::string> seen_;
};

}  // namespace tivrak::docsgen::lifecycle
