# A lineage whose generations have been promoted to production twice: previous_production, the
# rollback candidate, is null until then.
data "tivrak_cloudcertificates_lineage" "storefront" {
  lineage_id         = 4321
  expand_generations = true
}

# Puts the previous production generation back on production:
# `terraform apply -invoke=action.tivrak_cloudcertificates_rollback.example`.
action "tivrak_cloudcertificates_rollback" "example" {
  config {
    lineage_id    = data.tivrak_cloudcertificates_lineage.storefront.lineage_id
    generation_id = data.tivrak_cloudcertificates_lineage.storefront.previous_production.generation_id
    timeouts = {
      invoke = "45m"
    }
  }
}
