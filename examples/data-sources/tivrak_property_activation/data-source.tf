# The activation of the version that is active on production.
data "tivrak_property_activation" "example" {
  property_id = "prp_123456"
  network     = "PRODUCTION"
}

output "activation_status" {
  value = data.tivrak_property_activation.example.status
}
