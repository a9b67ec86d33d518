# The activations of a CA set on production that completed.
data "tivrak_mtlstruststore_ca_set_activations" "example" {
  ca_set_name = "storefront-api-clients"
  network     = "PRODUCTION"
  type        = "ACTIVATE"
  status      = "COMPLETE"
}

output "activations" {
  value = data.tivrak_mtlstruststore_ca_set_activations.example.activations
}
