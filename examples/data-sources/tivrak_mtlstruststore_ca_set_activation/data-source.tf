# One activation request of a CA set, found by its ID.
data "tivrak_mtlstruststore_ca_set_activation" "example" {
  ca_set_name = "storefront-api-clients"
  id          = 67890
}

output "activation_status" {
  value = data.tivrak_mtlstruststore_ca_set_activation.example.status
}
