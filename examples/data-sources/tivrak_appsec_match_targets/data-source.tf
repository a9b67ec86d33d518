data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# The match targets of the configuration, each with the policy it applies.
data "tivrak_appsec_match_targets" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "match_targets" {
  value = data.tivrak_appsec_match_targets.example.output_text
}
