resource "tivrak_cloudcertificates_lineage" "example" {
  key_specs = {
    ECDSA = "P-384"
    RSA   = "4096"
  }
  # A country's two-letter code.
  subject = {
    country = "CA"
  }
}
