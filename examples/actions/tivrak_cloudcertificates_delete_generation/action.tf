# A lineage whose generations have been promoted to production twice: previous_production, the
# rollback candidate, is null until then.
data "tivrak_cloudcertificates_lineage" "storefront" {
  lineage_id         = 4321
  expand_generations = true
}

# Deletes the rollback candidate for good once the new production generation is settled:
# `terraform apply -invoke=action.tivrak_cloudcertificates_delete_generation.example`.
action "tivrak_cloudcertificates_delete_generation" "example" {
  config {
    lineage_id                             = data.tivrak_cloudcertificates_lineage.storefront.lineage_id
    generation_id                          = data.tivrak_cloudcertificates_lineage.storefront.previous_production.generation_id
    acknowledge_rollback_candidate_removal = true
  }
}
