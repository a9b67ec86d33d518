data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront"
}

# Every protected operation of the policy; `operation_id` narrows the answer to one.
data "tivrak_kelvor_protected_operations" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "protected_operations_json" {
  value = data.tivrak_kelvor_protected_operations.example.json
}
