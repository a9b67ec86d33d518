resource "tivrak_cloudcertificates_lineage" "example" {
  contract_id    = "ctr_1-ABCDE"
  group_id       = 12345
  secure_network = "ENHANCED_TLS"
  sans           = ["www.example.com"]
  key_specs = {
    RSA = "2048"
  }
}

# Serves the current production generation on staging again, in place of what staging serves now:
# `terraform apply -invoke=action.tivrak_cloudcertificates_replace_staging.example`.
action "tivrak_cloudcertificates_replace_staging" "example" {
  config {
    lineage_id    = tivrak_cloudcertificates_lineage.example.lineage_id
    generation_id = tivrak_cloudcertificates_lineage.example.current_production.generation_id
    timeouts = {
      invoke = "45m"
    }
  }
}
