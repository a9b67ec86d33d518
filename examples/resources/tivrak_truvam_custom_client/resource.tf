data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# The storefront's mobile apps, told apart from browsers by the SDK they carry.
resource "tivrak_truvam_custom_client" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  custom_client = jsonencode({
    customClientName = "Storefront apps"
    platforms        = ["IOS", "ANDROID"]
    hostnames        = ["api.shop.example.com"]
  })
}
