data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The action of the SQL injection attack group in the storefront's policy.
data "tivrak_appsec_attack_groups" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  attack_group       = "SQL"
}

output "sql_attack_group_action" {
  value = data.tivrak_appsec_attack_groups.example.attack_group_action
}
