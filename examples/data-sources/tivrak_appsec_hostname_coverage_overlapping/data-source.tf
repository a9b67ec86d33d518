data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# The other configurations that also cover one of this configuration's hostnames.
data "tivrak_appsec_hostname_coverage_overlapping" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  hostname  = "www.example.com"
}

output "overlapping_configurations" {
  value = data.tivrak_appsec_hostname_coverage_overlapping.example.output_text
}
