data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# What the storefront's policy does when one URL protection policy's rate threshold is passed, and
# when it sheds load (tivrak_appsec_url_protection_policies lists their IDs).
data "tivrak_appsec_url_protection_policy_actions" "example" {
  config_id                = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id       = data.tivrak_appsec_security_policy.storefront.security_policy_id
  url_protection_policy_id = 5678
}

output "max_rate_threshold_action" {
  value = data.tivrak_appsec_url_protection_policy_actions.example.max_rate_threshold_action
}
