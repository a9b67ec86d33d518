# The traffic type ID that a configuration's location takes for web traffic over enhanced TLS in
# one location.
data "tivrak_parvex_location" "example" {
  location_name = "US East"
  traffic_type  = "WEB_ENHANCED_TLS"
}

output "traffic_type_id" {
  value = data.tivrak_parvex_location.example.traffic_type_id
}
