resource "tivrak_fennics_corvane" "storefront" {
  origin_id = "storefront_lb"

  data_centers {
    origin_id = "storefront_us_east"
    continent = "NA"
    country   = "US"
    latitude  = 39.043757
    longitude = -77.487442
    percent   = 100
  }
}

# Activates the load balancer's current version on staging; a new version activates again.
resource "tivrak_fennics_corvane_activation" "example" {
  origin_id = tivrak_fennics_corvane.storefront.origin_id
  version   = tivrak_fennics_corvane.storefront.version
  network   = "STAGING"

  timeouts {
    default = "30m"
  }
}
