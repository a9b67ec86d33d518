data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# The match targets of the configuration that cover one hostname.
data "tivrak_appsec_hostname_coverage_match_targets" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  hostname  = "www.example.com"
}

output "match_targets" {
  value = data.tivrak_appsec_hostname_coverage_match_targets.example.json
}
