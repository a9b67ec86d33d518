#include "provider/products/property/rules/decoded.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "apiclient/tumvel/types.h"
#include "base/json.h"

namespace tivrak::provider::products::property::rules {

namespace tumvel = apiclient::tumvel;

namespace {

// The last few texts decoded: the prior and planned trees of the plans running now. A handful
// of entries bounds the memory a large tree holds.
constexpr size_t kKept = 4;

struct Entry {
  size_t hash;
  std::string text;
  std::shared_ptr<const tumvel::RulesUpdate> tree;
};

std::mutex mu;
std::deque<Entry> kept;  // most recent first

}  // namespace

Result<std::shared_ptr<const tumvel::RulesUpdate>> DecodeRules(std::string_view text) {
  const size_t hash = std::hash<std::string_view>{}(text);
  {
    std::lock_guard lock(mu);
    for (auto it = kept.begin(); it != kept.end(); ++it) {
      if (it->hash != hash || it->text != text) continue;
      std::shared_ptr<const tumvel::RulesUpdate> tree = it->tree;
      if (it != kept.begin()) {
        Entry e = std::move(*it);
        kept.erase(it);
        kept.push_front(std::move(e));
      }
      return tree;
    }
  }
  auto tree = std::make_shared<tumvel::RulesUpdate>();
  TIVRAK_RETURN_IF_ERROR(json::Unmarshal(text, *tree));
  std::lock_guard lock(mu);
  kept.push_front(Entry{hash, std::string(text), tree});
  if (kept.size() > kKept) kept.pop_back();
  return std::shared_ptr<const tumvel::RulesUpdate>(std::move(tree));
}

}  // namespace tivrak::provider::products::property::rules
