data "tivrak_sarn_datacenters" "example" {
  domain = "storefront.sarn.net"
}

output "datacenters" {
  value = data.tivrak_sarn_datacenters.example.datacenters
}
