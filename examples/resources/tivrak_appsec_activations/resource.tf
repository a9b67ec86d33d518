data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# Puts the configuration's latest version live on staging; destroying the resource deactivates it.
resource "tivrak_appsec_activations" "example" {
  config_id           = data.tivrak_appsec_configuration.example.config_id
  version             = data.tivrak_appsec_configuration.example.latest_version
  network             = "STAGING"
  note                = "Storefront rules for the spring sale"
  notification_emails = ["security@example.com"]
}
