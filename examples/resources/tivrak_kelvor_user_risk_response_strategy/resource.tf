data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# What account protection does with a request by the risk it gives the user; deleting the resource
# leaves the strategy in the configuration.
resource "tivrak_kelvor_user_risk_response_strategy" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  user_risk_response_strategy = jsonencode({
    traffic = {
      highRisk   = "deny"
      mediumRisk = "monitor"
      lowRisk    = "monitor"
    }
  })
}
