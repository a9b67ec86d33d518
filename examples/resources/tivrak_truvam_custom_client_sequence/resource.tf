data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

resource "tivrak_truvam_custom_client" "apps" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  custom_client = jsonencode({
    customClientName = "Storefront apps"
    platforms        = ["IOS", "ANDROID"]
  })
}

resource "tivrak_truvam_custom_client" "kiosks" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  custom_client = jsonencode({
    customClientName = "In-store kiosks"
    platforms        = ["ANDROID"]
  })
}

# The order in which the custom clients are matched; deleting the resource leaves the order as it is.
resource "tivrak_truvam_custom_client_sequence" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  custom_client_ids = [
    tivrak_truvam_custom_client.apps.custom_client_id,
    tivrak_truvam_custom_client.kiosks.custom_client_id,
  ]
}
