resource "tivrak_cloudcertificates_lineage" "example" {
  contract_id    = "ctr_1-ABCDE"
  group_id       = 12345
  secure_network = "ENHANCED_TLS"
  sans           = ["www.example.com"]
  key_specs = {
    RSA = "2048"
  }
}

# Deletes the rollback candidate for good once the new production generation is settled:
# `terraform apply -invoke=action.tivrak_cloudcertificates_delete_generation.example`.
action "tivrak_cloudcertificates_delete_generation" "example" {
  config {
    lineage_id                             = tivrak_cloudcertificates_lineage.example.lineage_id
    generation_id                          = tivrak_cloudcertificates_lineage.example.previous_production.generation_id
    acknowledge_rollback_candidate_removal = true
  }
}
