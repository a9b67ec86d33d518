data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The conditions under which the storefront's policy puts a client in the penalty box.
data "tivrak_appsec_penalty_box_conditions" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "penalty_box_conditions" {
  value = data.tivrak_appsec_penalty_box_conditions.example.json
}
