# A lineage with a generation on production, its generations expanded.
data "tivrak_cloudcertificates_lineage" "storefront" {
  lineage_id         = 4321
  expand_generations = true
}

# Serves the current production generation on staging again, in place of what staging serves now:
# `terraform apply -invoke=action.tivrak_cloudcertificates_replace_staging.example`.
action "tivrak_cloudcertificates_replace_staging" "example" {
  config {
    lineage_id    = data.tivrak_cloudcertificates_lineage.storefront.lineage_id
    generation_id = data.tivrak_cloudcertificates_lineage.storefront.current_production.generation_id
    timeouts = {
      invoke = "45m"
    }
  }
}
