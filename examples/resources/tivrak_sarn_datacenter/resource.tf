resource "tivrak_sarn_domain" "storefront" {
  name     = "storefront.sarn.net"
  type     = "weighted"
  contract = "ctr_1-ABCDE"
  group    = "12345"
}

# A datacenter of the domain, where its properties can send traffic.
resource "tivrak_sarn_datacenter" "example" {
  domain            = tivrak_sarn_domain.storefront.name
  nickname          = "us-east"
  city              = "Ashburn"
  state_or_province = "VA"
  country           = "US"
  continent         = "NA"
  latitude          = 39.0438
  longitude         = -77.4874
}
