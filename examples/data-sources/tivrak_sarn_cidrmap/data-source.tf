data "tivrak_sarn_cidrmap" "example" {
  domain   = "storefront.sarn.net"
  map_name = "offices"
}

output "assignments" {
  value = data.tivrak_sarn_cidrmap.example.assignments
}
