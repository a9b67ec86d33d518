data "tivrak_cloudcertificates_generation" "example" {
  lineage_id    = 4321
  generation_id = 8765
}

output "generation_status" {
  value = data.tivrak_cloudcertificates_generation.example.generation_status
}
