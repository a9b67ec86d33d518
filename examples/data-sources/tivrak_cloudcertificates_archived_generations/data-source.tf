data "tivrak_cloudcertificates_archived_generations" "example" {
  lineage_id = 4321
}

output "archived_generations" {
  value = data.tivrak_cloudcertificates_archived_generations.example.generations
}
