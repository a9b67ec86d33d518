# A dual-stack lineage on the enhanced TLS network: the platform generates an RSA and an ECDSA key and
# a CSR for each, which signing_target exposes for signing.
resource "tivrak_cloudcertificates_lineage" "example" {
  contract_id    = "ctr_1-ABCDE"
  group_id       = 12345
  lineage_name   = "storefront-certificates"
  secure_network = "ENHANCED_TLS"
  sans           = ["www.example.com", "shop.example.com", "*.static.example.com"]

  key_specs = {
    RSA   = "2048"
    ECDSA = "P-256"
  }

  subject = {
    common_name  = "www.example.com"
    organization = "Example Corp"
    country      = "US"
    state        = "Massachusetts"
    locality     = "Cambridge"
  }
}
