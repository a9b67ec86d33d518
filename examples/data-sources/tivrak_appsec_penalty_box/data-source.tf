data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# Whether the storefront's policy holds attacking clients in the penalty box, and what it does to
# them.
data "tivrak_appsec_penalty_box" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "penalty_box_action" {
  value = data.tivrak_appsec_penalty_box.example.action
}
