data "tivrak_sarn_geomap" "example" {
  domain   = "storefront.sarn.net"
  map_name = "regions"
}

output "assignments" {
  value = data.tivrak_sarn_geomap.example.assignments
}
