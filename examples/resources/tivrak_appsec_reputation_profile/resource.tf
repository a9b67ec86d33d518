data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# Scores clients known as web scrapers, leaving out addresses that many clients share.
resource "tivrak_appsec_reputation_profile" "example" {
  config_id = data.tivrak_appsec_configuration.example.config_id
  reputation_profile = jsonencode({
    name             = "Web scrapers"
    context          = "WEBSCRP"
    threshold        = 5
    sharedIpHandling = "NON_SHARED"
  })
}
