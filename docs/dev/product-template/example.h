// The example product: the resource tivrak_example_widget and the data source
// tivrak_example_widgets. The types' files share what is declared here.
#pragma once

#include <string_view>
#include <tuple>

#include "apiclient/example/example.h"
#include "provider/core/subprovider/subprovider.h"
#include "provider/core/typed/attrs.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::example {

subprovider::Subprovider NewSubprovider();

tfplugin::framework::ResourceFactory WidgetResource();
tfplugin::framework::DataSourceFactory WidgetsDataSource();
tfplugin::framework::ActionFactory ResetWidgetAction();
// The schema-map kinds, for a product whose types are written that way.
tfplugin::sdk::Resource LabelResource();
tfplugin::sdk::Resource WidgetNamesDataSource();

inline constexpr std::string_view kContractPrefix = "ctr_";

// What the flags do not say: checks, plan rules, custom types (widget_resource.cpp).
tfplugin::framework::Attribute NameRules(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute ContractIDRules(tfplugin::framework::Attribute a);

// One widget, as the resource holds it and as the data source lists it. One row per attribute:
// the schema, the model's field list and the plain copies come from the rows.
struct WidgetModel {
  tfplugin::framework::Int64 widget_id;
  tfplugin::framework::String name, contract_id;
  tfplugin::framework::Set tags;
  static constexpr auto Fields() {
    using M = WidgetModel;
    using W = apiclient::example::Widget;
    return std::tuple{
        typed::Attr("widget_id", &M::widget_id)
            .Computed("The widget's number.")
            .KeepState()
            .Copy(&W::WidgetID),
        typed::Attr("name", &M::name).Required("The widget's name.").With(NameRules).Copy(&W::Name),
        // The API drops the prefix: copied by hand.
        // Written with or without "ctr_": the state keeps the form written (the stored form of a
        // configured ID in the typed style), and the custom type keeps it at refresh too.
        typed::Attr("contract_id", &M::contract_id)
            .Required("The contract.")
            .StoredAsWritten(kContractPrefix)
            .With(ContractIDRules),
        // No tags stays as configured (null or empty): copied by hand.
        typed::Attr("tags", &M::tags).Optional("Labels.").Of(&tfplugin::value::Type::String)};
  }
};

// The answer into the model; `contract_id` keeps the configured form (the API drops the prefix).
void FromAPI(const apiclient::example::Widget& w, WidgetModel& m);

}  // namespace tivrak::provider::products::example
