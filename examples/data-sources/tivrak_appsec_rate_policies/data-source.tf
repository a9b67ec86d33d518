data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# The rate policies of the configuration.
data "tivrak_appsec_rate_policies" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "rate_policies" {
  value = data.tivrak_appsec_rate_policies.example.output_text
}
