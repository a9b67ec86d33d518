data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_kelvor_user_risk_response_strategy" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "user_risk_response_strategy_json" {
  value = data.tivrak_kelvor_user_risk_response_strategy.example.json
}
