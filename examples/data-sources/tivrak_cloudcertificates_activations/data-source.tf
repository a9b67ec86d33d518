# The ten most recent activations of a lineage, newest first.
data "tivrak_cloudcertificates_activations" "example" {
  lineage_id = 4321
  limit      = 10
}

output "latest_activation_status" {
  value = data.tivrak_cloudcertificates_activations.example.activations[0].activation_status
}
