data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The action the storefront's policy takes on requests that break an API's constraints, per
# endpoint.
data "tivrak_appsec_api_request_constraints" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "api_request_constraints" {
  value = data.tivrak_appsec_api_request_constraints.example.output_text
}
