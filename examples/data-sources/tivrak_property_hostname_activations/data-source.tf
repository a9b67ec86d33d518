# The hostname activations of a property on staging.
data "tivrak_property_hostname_activations" "example" {
  property_id = "prp_123456"
  network     = "STAGING"
}

output "hostname_activations" {
  value = data.tivrak_property_hostname_activations.example.hostname_activations
}
