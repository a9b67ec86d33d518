# Configuration-wide limit

# Every policy of the configuration that does not override it inspects the first 16 KB of a
# request body.
data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

resource "tivrak_appsec_advanced_settings_request_body" "configuration" {
  config_id                     = data.tivrak_appsec_configuration.storefront.config_id
  request_body_inspection_limit = "16"
}
