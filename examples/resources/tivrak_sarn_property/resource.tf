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

# Hands out the address of both datacenters, three parts of the traffic to the east, while the
# HTTPS liveness test finds their servers alive.
resource "tivrak_sarn_property" "example" {
  domain                 = tivrak_sarn_domain.storefront.name
  name                   = "www"
  type                   = "weighted-round-robin"
  score_aggregation_type = "median"
  handout_mode           = "normal"
  handout_limit          = 8
  dynamic_ttl            = 60

  traffic_target {
    datacenter_id = tivrak_sarn_datacenter.east.datacenter_id
    enabled       = true
    weight        = 75
    servers       = ["192.0.2.10"]
  }

  traffic_target {
    datacenter_id = tivrak_sarn_datacenter.west.datacenter_id
    enabled       = true
    weight        = 25
    servers       = ["198.51.100.10"]
  }

  liveness_test {
    name                 = "health"
    test_object_protocol = "HTTPS"
    test_object          = "/health"
    test_object_port     = 443
    test_interval        = 60
    test_timeout         = 10
    http_error5xx        = true
  }
}
