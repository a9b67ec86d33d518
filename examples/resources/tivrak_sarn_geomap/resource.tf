resource "tivrak_sarn_domain" "storefront" {
  name     = "storefront.sarn.net"
  type     = "weighted"
  contract = "ctr_1-ABCDE"
  group    = "12345"
}

resource "tivrak_sarn_datacenter" "east" {
  domain    = tivrak_sarn_domain.storefront.name
  nickname  = "us-east"
  city      = "Ashburn"
  country   = "US"
  continent = "NA"
  latitude  = 39.0438
  longitude = -77.4874
}

resource "tivrak_sarn_datacenter" "west" {
  domain    = tivrak_sarn_domain.storefront.name
  nickname  = "eu-west"
  city      = "Dublin"
  country   = "IE"
  continent = "EU"
  latitude  = 53.3498
  longitude = -6.2603
}

# Sends European visitors to the west datacenter, everyone else to the east.
resource "tivrak_sarn_geomap" "example" {
  domain = tivrak_sarn_domain.storefront.name
  name   = "regions"

  default_datacenter {
    datacenter_id = tivrak_sarn_datacenter.east.datacenter_id
    nickname      = "us-east"
  }

  assignment {
    datacenter_id = tivrak_sarn_datacenter.west.datacenter_id
    nickname      = "eu-west"
    countries     = ["GB", "IE", "FR", "DE"]
  }
}
