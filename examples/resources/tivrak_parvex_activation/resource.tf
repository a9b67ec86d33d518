resource "tivrak_parvex_configuration" "storefront" {
  config_name  = "storefront-wrapper"
  contract_id  = "ctr_1-ABCDE"
  comments     = "Origin cache for the storefront"
  property_ids = ["prp_123456"]

  notification_emails = ["ops@example.com"]

  location {
    traffic_type_id = 1
    comments        = "North America"
    capacity {
      value = 2
      unit  = "TB"
    }
  }
}

# Activates the configuration; each change of the configuration changes its revision and activates
# again. The platform has no deactivation: destroying this only forgets it.
resource "tivrak_parvex_activation" "example" {
  config_id = tivrak_parvex_configuration.storefront.id
  revision  = tivrak_parvex_configuration.storefront.revision

  timeouts {
    create = "3h"
  }
}
