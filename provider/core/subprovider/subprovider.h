// What every product package offers the two providers: its typed data sources and resources, its
// schema-map data sources and resources and, optionally, typed actions.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::subprovider {

namespace framework = tfplugin::framework;
namespace sdk = tfplugin::sdk;

class Subprovider {
 public:
  virtual ~Subprovider() = default;
  virtual std::vector<framework::DataSourceFactory> FrameworkDataSources() = 0;
  virtual std::vector<framework::ResourceFactory> FrameworkResources() = 0;
  // Type name ("tivrak_...") to definition.
  virtual std::map<std::string, sdk::Resource> SDKDataSources() = 0;
  virtual std::map<std::string, sdk::Resource> SDKResources() = 0;
};

// A sub-provider that also offers typed actions; readers find it with dynamic_cast.
class WithActions : public Subprovider {
 public:
  virtual std::vector<framework::ActionFactory> FrameworkActions() = 0;
};

}  // namespace tivrak::provider::subprovider
