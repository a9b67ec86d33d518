resource "tivrak_cloudcertificates_lineage" "example" {
  contract_id    = "ctr_1-ABCDE"
  group_id       = 12345
  secure_network = "ENHANCED_TLS"
  sans           = ["www.example.com", "*.shop.example.com"]
  key_specs = {
    RSA   = "2048"
    ECDSA = "P-256"
  }
}

# Renews the lineage's certificates: `terraform apply -invoke=action.tivrak_cloudcertificates_renew.example`.
action "tivrak_cloudcertificates_renew" "example" {
  config {
    lineage_id = tivrak_cloudcertificates_lineage.example.lineage_id
  }
}
