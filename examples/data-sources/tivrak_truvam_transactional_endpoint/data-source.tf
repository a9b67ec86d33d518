data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront"
}

# The policy's protection of one transactional endpoint, by its operation ID; without `operation_id`,
# of every endpoint.
data "tivrak_truvam_transactional_endpoint" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  operation_id       = "e7c1f0d2-9a4b-4c3e-8f5d-2b6a1c9e7d40"
}

output "transactional_endpoint_json" {
  value = data.tivrak_truvam_transactional_endpoint.example.json
}
