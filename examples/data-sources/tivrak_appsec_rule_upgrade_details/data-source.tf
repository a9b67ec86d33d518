data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The rules and attack groups that a rule set upgrade of the storefront's policy would add, change
# or remove.
data "tivrak_appsec_rule_upgrade_details" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "rule_upgrade_details" {
  value = data.tivrak_appsec_rule_upgrade_details.example.output_text
}
