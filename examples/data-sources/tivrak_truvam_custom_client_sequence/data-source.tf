data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# The configuration's custom clients in the order they are matched.
data "tivrak_truvam_custom_client_sequence" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "custom_client_ids" {
  value = data.tivrak_truvam_custom_client_sequence.example.custom_client_ids
}
