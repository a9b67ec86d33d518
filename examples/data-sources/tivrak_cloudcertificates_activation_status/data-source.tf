# One activation of a lineage, for example the one a promotion reported.
data "tivrak_cloudcertificates_activation_status" "example" {
  lineage_id    = 4321
  activation_id = 24680
}

output "activation_status" {
  value = data.tivrak_cloudcertificates_activation_status.example.activation_status
}
