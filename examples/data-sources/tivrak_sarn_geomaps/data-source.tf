data "tivrak_sarn_geomaps" "example" {
  domain = "storefront.sarn.net"
}

output "geo_maps" {
  value = data.tivrak_sarn_geomaps.example.geo_maps
}
