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

# Load feedback from an XML load object that each datacenter's servers publish.
resource "tivrak_sarn_resource" "example" {
  domain           = tivrak_sarn_domain.storefront.name
  name             = "origin-load"
  type             = "XML load object via HTTP"
  aggregation_type = "latest"
  host_header      = "load.example.com"

  resource_instance {
    datacenter_id    = tivrak_sarn_datacenter.east.datacenter_id
    load_object      = "/load.xml"
    load_object_port = 80
    load_servers     = ["192.0.2.10"]
  }

  resource_instance {
    datacenter_id    = tivrak_sarn_datacenter.west.datacenter_id
    load_object      = "/load.xml"
    load_object_port = 80
    load_servers     = ["198.51.100.10"]
  }
}
