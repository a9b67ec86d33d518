data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The actions of every URL protection policy in the storefront's policy.
data "tivrak_appsec_url_protection_policies_actions" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "url_protection_actions" {
  value = data.tivrak_appsec_url_protection_policies_actions.example.url_protection_policies_actions
}
