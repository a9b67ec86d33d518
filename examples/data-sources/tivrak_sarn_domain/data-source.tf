# A domain with its datacenters, properties, resources and maps.
data "tivrak_sarn_domain" "example" {
  name = "storefront.sarn.net"
}

output "datacenters" {
  value = data.tivrak_sarn_domain.example.datacenters
}
