resource "tivrak_apidefinitions_api" "storefront" {
  contract_id = "1-ABCDE"
  group_id    = 12345

  api = jsonencode({
    name      = "Storefront API"
    hostnames = ["api.example.com"]
    basePath  = "/store/v1"
  })
}

# Activates the API's latest version on staging; a new version of the API activates again.
resource "tivrak_apidefinitions_activation" "example" {
  api_id                  = tivrak_apidefinitions_api.storefront.id
  version                 = tivrak_apidefinitions_api.storefront.latest_version
  network                 = "STAGING"
  notes                   = "Storefront API for the spring release"
  notification_recipients = ["ops@example.com"]
}
