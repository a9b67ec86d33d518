data "tivrak_sarn_asmap" "example" {
  domain   = "storefront.sarn.net"
  map_name = "carriers"
}

output "assignments" {
  value = data.tivrak_sarn_asmap.example.assignments
}
