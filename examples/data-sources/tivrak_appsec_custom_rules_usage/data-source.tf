data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# The security policies that use each of two custom rules (tivrak_appsec_custom_rules lists their
# IDs).
data "tivrak_appsec_custom_rules_usage" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  rule_ids  = [60036378, 60036379]
}

output "custom_rule_policies" {
  value = data.tivrak_appsec_custom_rules_usage.example.rules
}
