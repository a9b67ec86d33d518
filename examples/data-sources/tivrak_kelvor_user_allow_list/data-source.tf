data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_kelvor_user_allow_list" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "user_allow_list_json" {
  value = data.tivrak_kelvor_user_allow_list.example.json
}
