# Every location with its traffic types.
data "tivrak_parvex_locations" "example" {}

output "locations" {
  value = data.tivrak_parvex_locations.example.locations
}
