# A load-balancing origin that splits traffic 60/40 between two data centers, each tested over HTTPS.
resource "tivrak_fennics_corvane" "example" {
  origin_id          = "storefront_lb"
  origin_description = "Storefront load balancer"
  description        = "Two data centers, east weighted"
  balancing_type     = "WEIGHTED"

  data_centers {
    origin_id         = "storefront_us_east"
    hostname          = "us-east.origin.example.com"
    continent         = "NA"
    country           = "US"
    state_or_province = "VA"
    city              = "Ashburn"
    latitude          = 39.043757
    longitude         = -77.487442
    percent           = 60
  }

  data_centers {
    origin_id = "storefront_eu_west"
    hostname  = "eu-west.origin.example.com"
    continent = "EU"
    country   = "IE"
    city      = "Dublin"
    latitude  = 53.349805
    longitude = -6.26031
    percent   = 40
  }

  liveness_settings {
    protocol           = "HTTPS"
    port               = 443
    path               = "/health"
    host_header        = "origin.example.com"
    interval           = 60
    status_5xx_failure = true
  }
}
