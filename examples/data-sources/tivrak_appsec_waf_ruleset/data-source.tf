data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# Every rule and attack group of the policy with its action and condition exception.
data "tivrak_appsec_waf_ruleset" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  security_policy_id = data.tivrak_appsec_security_policy.example.security_policy_id
}

output "attack_groups" {
  value = data.tivrak_appsec_waf_ruleset.example.attack_groups
}
