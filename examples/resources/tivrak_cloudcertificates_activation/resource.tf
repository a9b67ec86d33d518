resource "tivrak_cloudcertificates_lineage" "storefront" {
  contract_id    = "ctr_1-ABCDE"
  group_id       = 12345
  secure_network = "ENHANCED_TLS"
  sans           = ["www.example.com"]

  key_specs = {
    RSA = "2048"
  }
}

variable "rsa_certificate_pem" {
  type = string
}

resource "tivrak_cloudcertificates_upload" "storefront" {
  lineage_id = tivrak_cloudcertificates_lineage.storefront.lineage_id

  algorithms = {
    RSA = {
      signed_certificate_pem = var.rsa_certificate_pem
    }
  }
}

# Puts the uploaded generation on staging; each new upload is promoted there in turn.
resource "tivrak_cloudcertificates_activation" "example" {
  lineage_id            = tivrak_cloudcertificates_lineage.storefront.lineage_id
  staging_generation_id = tivrak_cloudcertificates_upload.storefront.generation_id

  timeouts {
    create = "45m"
  }
}
