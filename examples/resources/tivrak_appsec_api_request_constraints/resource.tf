data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

data "tivrak_appsec_api_endpoints" "orders" {
  config_id = data.tivrak_appsec_configuration.example.config_id
  api_name  = "Orders API"
}

# Denies requests that break the constraints of the orders endpoint.
resource "tivrak_appsec_api_request_constraints" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  security_policy_id = data.tivrak_appsec_security_policy.example.security_policy_id
  api_endpoint_id    = data.tivrak_appsec_api_endpoints.orders.id_list[0]
  action             = "deny"
}
