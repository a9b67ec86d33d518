data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# One URL protection policy of the configuration, by its ID (tivrak_appsec_url_protection_policies
# lists them).
data "tivrak_appsec_url_protection_policy" "example" {
  config_id                = data.tivrak_appsec_configuration.storefront.config_id
  url_protection_policy_id = 5678
}

output "max_rate_threshold" {
  value = data.tivrak_appsec_url_protection_policy.example.max_rate_threshold
}
