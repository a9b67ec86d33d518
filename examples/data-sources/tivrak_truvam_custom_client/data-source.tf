data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# Every custom client of the configuration; `custom_client_id` narrows the answer to one.
data "tivrak_truvam_custom_client" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "custom_clients_json" {
  value = data.tivrak_truvam_custom_client.example.json
}
