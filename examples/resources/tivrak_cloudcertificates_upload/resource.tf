resource "tivrak_cloudcertificates_lineage" "storefront" {
  contract_id    = "ctr_1-ABCDE"
  group_id       = 12345
  secure_network = "ENHANCED_TLS"
  sans           = ["www.example.com"]

  key_specs = {
    RSA = "2048"
  }
}

# The certificate your CA issued for the CSR in the lineage's
# signing_target.algorithms["RSA"].csr_pem.
variable "rsa_certificate_pem" {
  type = string
}

variable "ca_chain_pem" {
  type = string
}

resource "tivrak_cloudcertificates_upload" "example" {
  lineage_id = tivrak_cloudcertificates_lineage.storefront.lineage_id

  algorithms = {
    RSA = {
      signed_certificate_pem = var.rsa_certificate_pem
      trust_chain_pem        = var.ca_chain_pem
    }
  }

  timeouts = {
    create = "5m"
  }
}
