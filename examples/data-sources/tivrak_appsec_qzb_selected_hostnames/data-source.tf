data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The hostnames the storefront's policy protects and those it only evaluates.
data "tivrak_appsec_qzb_selected_hostnames" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "protected_hosts" {
  value = data.tivrak_appsec_qzb_selected_hostnames.example.protected_hosts
}
