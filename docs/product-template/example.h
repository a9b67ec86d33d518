// The example product: the resource tivrak_example_widget and the data source
// tivrak_example_widgets. The types' files share what is declared here.
#pragma once

#include <string_view>

#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/framework/model.h"

namespace tivrak::apiclient::example {
struct Widget;
}

namespace tivrak::provider::products::example {

subprovider::Subprovider NewSubprovider();

tfplugin::framework::ResourceFactory WidgetResource();
tfplugin::framework::DataSourceFactory WidgetsDataSource();

inline constexpr std::string_view kContractPrefix = "ctr_";

// One widget, as the resource holds it and as the data source lists it.
struct WidgetModel {
  tfplugin::framework::Int64 widget_id;
  tfplugin::framework::String name, contract_id;
  tfplugin::framework::Set tags;
  TIVRAK_MODEL(WidgetModel, widget_id, name, contract_id, tags)
};

// The answer into the model; `contract_id` keeps the configured form (the API drops the prefix).
void FromAPI(const apiclient::example::Widget& w, WidgetModel& m);

}  // namespace tivrak::provider::products::example
