data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The API endpoint of that name among those the storefront's policy protects; its ID is what the
# policy's API request constraints name.
data "tivrak_appsec_api_endpoints" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  api_name           = "Storefront checkout API"
}

output "api_endpoint_ids" {
  value = data.tivrak_appsec_api_endpoints.example.id_list
}
